#pragma once

// "时间标签": a marked comment, the sample date and time, and an empty comment. The date is a
// fixed sample like those of the date dialog, never read from the clock: the marked comment
// is where a publishing tool puts the real time.
inline constexpr const char *kTimeStampText = "<!--%TimeStamp%-->2005-05-31 21:31<!---->";
