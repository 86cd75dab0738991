#pragma once

#include "dialogs/ElementDialog.h"

class QComboBox;
class QLineEdit;

// "按钮": an input element of the chosen button type.
QStringList composeButton(const QString &type, const QString &name, const QString &value);

class ButtonDialog : public ElementDialog
{
    Q_OBJECT

public:
    explicit ButtonDialog(SourceEditor &editor);

    QStringList compose() const override;

private:
    QComboBox *m_type;
    QLineEdit *m_name;
    QLineEdit *m_value;
};
