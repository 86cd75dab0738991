#pragma once

#include "platform/DesignedDialog.h"

class QLineEdit;
class QListWidget;

// "添加": adds one option text and its value to the drop-down list dialog's two lists.
class AddOptionWindow : public DesignedDialog
{
    Q_OBJECT

public:
    AddOptionWindow(QListWidget &options, QListWidget &values, QWidget *dialog);

private:
    void addOption();

    QListWidget &m_options;
    QListWidget &m_values;
    QLineEdit *m_option;
    QLineEdit *m_value;
};
