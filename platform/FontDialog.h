#pragma once

class FileDialog;
class QWidget;

// The font kind of the common dialog: shows face, size, colour and style choices preset
// from the dialog's font fields; true when the user confirmed.
bool showFontDialog(FileDialog &dialog, QWidget *parent);
