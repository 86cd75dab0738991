#pragma once

#include <span>

// The items of the four reference lists in the order they are shown (UTF-8). An empty
// item is a blank row.
std::span<const char *const> vbWords();
std::span<const char *const> htmlTags();
std::span<const char *const> ihtmlTags();
std::span<const char *const> serverVariables();
