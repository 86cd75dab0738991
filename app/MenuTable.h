#pragma once

#include "actions/UserAction.h"

#include <optional>
#include <span>

// The menus other code looks up: the Edit menu, whose items the context menu's opening
// enables or disables, and the context menu, which never shows in the bar.
enum class MenuRole { Plain, Edit, Context };

// One row of the menu definition: level 0 opens a menu, level 1 is its item, level 2 an
// item of the submenu above it. The caption "-" is a separator; a row without an action
// opens a menu or a submenu.
struct MenuRow
{
    const char *caption; // UTF-8, shown exactly, blanks included
    int level;
    std::optional<UserAction> action;
    MenuRole role = MenuRole::Plain; // level-0 rows only
    const char *shortcut = nullptr; // a QKeySequence text; only items added after the design's
};

std::span<const MenuRow> menuTable();
