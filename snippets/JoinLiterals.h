#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

// Joins string literals into one NUL-terminated constant at compile time, so a fixed text
// can carry a value defined once elsewhere (a sample address) and still be table data.
template <std::size_t... N> constexpr auto joinLiterals(const char (&...parts)[N])
{
    std::array<char, (N + ...) - sizeof...(N) + 1> joined{};
    auto out = joined.begin();
    ((out = std::copy_n(parts, N - 1, out)), ...);
    return joined;
}
