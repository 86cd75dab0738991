#pragma once

class FileDialog;
class SourceEditor;

// "字体设置": the whole text takes the font chosen in the common dialog's font kind.
void ApplyEditorFont(SourceEditor &editor, FileDialog &fileDialog);

// "背景设置": the background dialog, whose OK colours the editor and stays open.
void openBackgroundDialog(SourceEditor &editor);
