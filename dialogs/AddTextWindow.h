#pragma once

#include "platform/DesignedDialog.h"

class QLineEdit;
class QListWidget;

// "添加文本": adds initial lines to the text area's list beside the text-field dialog.
class AddTextWindow : public DesignedDialog
{
    Q_OBJECT

public:
    AddTextWindow(QListWidget &lines, QWidget *dialog);

private:
    void addLine();

    QListWidget &m_lines;
    QLineEdit *m_text;
};
