#include "editing/EditCommands.h"

namespace EditCommands {
void undo(SourceEditor &) {}
void cut(SourceEditor &) {}
void copy(SourceEditor &) {}
void paste(SourceEditor &) {}
void deleteSelection(SourceEditor &) {}
void selectAll(SourceEditor &) {}
void contextSelectAll(SourceEditor &) {}
} // namespace EditCommands
