#pragma once

#include <array>

// The page a new HTML document starts with: one piece per line, each ending in CR LF.
inline constexpr std::array<const char *, 12> kPageSkeleton = {
    "<html>\r\n",
    "<head>\r\n",
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n",
    "<meta name=\"GENERATOR\" content=\"Vantor\">\r\n",
    "<meta http-equiv=\"ProgId\" content=\"Vantor.Editor.Document\">\r\n",
    "<title>New Page 1</title>\r\n",
    "</head>\r\n",
    "\r\n",
    "<body>\r\n",
    "\r\n",
    "</body>\r\n",
    "</html>\r\n",
};
