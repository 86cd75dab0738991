#pragma once

#include "platform/DesignedDialog.h"

class ColorPicker;
class SourceEditor;

// "背景设置": OK colours the editor's background and keeps the dialog open, so the user can
// try several colours; Cancel closes it.
class BackgroundDialog : public DesignedDialog
{
    Q_OBJECT

public:
    explicit BackgroundDialog(SourceEditor &editor);

private:
    void applyColor();

    SourceEditor &m_editor;
    ColorPicker *m_picker;
};
