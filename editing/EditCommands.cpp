#include "editing/EditCommands.h"

#include "editor/SourceEditor.h"

// Each command acts on the editor itself, so it does not matter which control has the focus.
namespace EditCommands {

void undo(SourceEditor &editor)
{
    editor.undo();
}

void cut(SourceEditor &editor)
{
    editor.cut();
}

void copy(SourceEditor &editor)
{
    editor.copy();
}

void paste(SourceEditor &editor)
{
    editor.paste();
}

void deleteSelection(SourceEditor &editor)
{
    // Removed in place rather than cut: the clipboard keeps every format it held.
    if (editor.hasSelectedText())
        editor.removeSelectedText();
}

void selectAll(SourceEditor &editor)
{
    editor.setSelectionLength(-1);
}

void contextSelectAll(SourceEditor &editor)
{
    // A caret position of -1 stands for the end of the text.
    editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, -1L);
}

} // namespace EditCommands
