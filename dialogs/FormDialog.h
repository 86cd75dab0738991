#pragma once

#include "dialogs/ElementDialog.h"
#include "platform/FileDialog.h"

class QComboBox;
class QLineEdit;

// "表域": a form element with an empty line inside, as two pieces.
QStringList composeForm(const QString &method, const QString &action);

class FormDialog : public ElementDialog
{
    Q_OBJECT

public:
    explicit FormDialog(SourceEditor &editor);

    QStringList compose() const override;

private:
    FileDialog m_fileDialog;
    QComboBox *m_method;
    QLineEdit *m_action;
};
