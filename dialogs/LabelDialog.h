#pragma once

#include "dialogs/ElementDialog.h"

class QLineEdit;

// "标签": a label element around the typed text.
QStringList composeLabel(const QString &text);

class LabelDialog : public ElementDialog
{
    Q_OBJECT

public:
    explicit LabelDialog(SourceEditor &editor);

    QStringList compose() const override;

private:
    QLineEdit *m_text;
};
