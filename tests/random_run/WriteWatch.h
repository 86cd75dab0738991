#pragma once

#include <string>
#include <vector>

// Sees every file this process creates, opens for writing, renames, links or removes, on any
// thread, by standing in for the C library's functions that do so. Writes outside the
// allowed folders are kept for the caller to report.
namespace WriteWatch {

// Folders are absolute, without a trailing slash. Watching starts with the call.
void start(std::vector<std::string> allowedFolders);
void stop();

// The paths written outside the allowed folders since the last call, each with the call
// that wrote it.
std::vector<std::string> takeViolations();

} // namespace WriteWatch
