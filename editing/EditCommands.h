#pragma once

class SourceEditor;

// Undo and the clipboard commands of the Edit menu and the context menu.
namespace EditCommands {
void undo(SourceEditor &editor);
void cut(SourceEditor &editor);
void copy(SourceEditor &editor);
void paste(SourceEditor &editor);
void deleteSelection(SourceEditor &editor);
void selectAll(SourceEditor &editor);
void contextSelectAll(SourceEditor &editor);
} // namespace EditCommands
