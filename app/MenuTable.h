#pragma once

#include "app/Command.h"

#include <span>

// One row of the menu definition: level 0 opens a menu, level 1 is its item, level 2 an
// item of the submenu above it. The caption "-" is a separator.
struct MenuRow
{
    const char *caption; // UTF-8, shown exactly, blanks included
    int level;
    Command command = Command::None;
    int argument = 0;
    const char *shortcut = nullptr; // a QKeySequence text; only items added after the design's
};

// The caption of the top-level menu that is never shown in the bar.
inline constexpr const char *kContextMenuCaption = "鼠标菜单";

std::span<const MenuRow> menuTable();
