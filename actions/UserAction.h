#pragma once

#include "actions/Command.h"
#include "dialogs/DialogKind.h"
#include "document/EncodingChoice.h"
#include "reference/ReferencePage.h"
#include "snippets/SnippetId.h"
#include "text/TextEncoding.h"

#include <variant>

// What choosing a menu item or clicking a toolbar button does: run a command, insert a
// snippet, open an element dialog, bring a reference page to the front, or convert the
// document to an encoding or a line-break style. Menu rows and toolbar rows hold the same
// type; the main window runs it.
using UserAction =
    std::variant<Command, SnippetId, DialogKind, ReferencePage, EncodingChoice, LineBreak>;
