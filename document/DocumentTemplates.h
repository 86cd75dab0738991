#pragma once

#include <array>

// The texts New ASP and New CSS start a document with, one piece per insertion: three
// lines, the middle one empty, and no line break after the last (8 and 33 bytes).
inline constexpr std::array<const char *, 3> kAspSkeleton = {"<%\r\n", "\r\n", "%>"};
inline constexpr std::array<const char *, 3> kCssSkeleton = {"<Style Type=text/css>\r\n", "\r\n",
                                                             "</Style>"};
