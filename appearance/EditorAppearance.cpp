#include "appearance/EditorAppearance.h"

#include "appearance/BackgroundDialog.h"
#include "editor/SourceEditor.h"
#include "platform/FileDialog.h"
#include "platform/WindowPlacement.h"

void ApplyEditorFont(SourceEditor &editor, FileDialog &fileDialog)
{
    // The font read and the font applied cover the whole text, which stays selected.
    editor.setSelectionLength(-1);
    QFont font = editor.editorFont();

    fileDialog.kind = FileDialog::Kind::Font;
    fileDialog.fontName = font.family();
    fileDialog.fontSize = font.pointSize();
    fileDialog.fontColor = editor.editorTextColor();
    if (!fileDialog.show(&editor))
        return;

    font.setFamily(fileDialog.fontName);
    font.setPointSize(fileDialog.fontSize);
    // The style is exactly what the user chose; strikeout and the rest pass through.
    font.setBold(fileDialog.bold);
    font.setItalic(fileDialog.italic);
    font.setUnderline(fileDialog.underline);
    editor.setEditorFont(font, fileDialog.fontColor);
}

void openBackgroundDialog(SourceEditor &editor)
{
    BackgroundDialog dialog(editor);
    placeOver(dialog, &editor);
    dialog.exec();
}
