#pragma once

#include "reference/ReferencePage.h"

#include <span>

// What a double-click in a page's list inserts: the current item wherever the list is
// double-clicked, only when an item is double-clicked, or nothing.
enum class DoubleClickInsertion { Anywhere, OnItem, Never };

// One page of the reference panel: its tab caption, the number N of its list 列表框N, the
// list's items in the order shown (UTF-8; an empty item is a blank row) and what a
// double-click inserts.
struct ReferencePageRow
{
    ReferencePage page;
    const char *caption;
    int listNumber;
    std::span<const char *const> items;
    DoubleClickInsertion insertion;
};

// The pages in tab order.
std::span<const ReferencePageRow> referencePages();
