#pragma once

#include "dialogs/DialogKind.h"

class FileDialog;
class QWidget;
class SourceEditor;

// Opens an element dialog modally; returns when it has closed. The image dialog browses
// with the main window's shared file dialog.
void openElementDialog(DialogKind kind, SourceEditor &editor, FileDialog &sharedFileDialog);

// "时间标签": inserts the time stamp at the caret.
void insertTimeStamp(SourceEditor &editor);

// "关于": the About dialog, over the window of over when one is given.
void openAboutDialog(const QWidget *over = nullptr);
