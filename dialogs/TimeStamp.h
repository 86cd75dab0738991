#pragma once

// "时间标签": a marked comment, the sample date and time, and an empty comment.
inline constexpr const char *kTimeStampText = "<!--%TimeStamp%-->2005-05-31 21:31<!---->";
