#pragma once

#include "dialogs/ElementDialog.h"

class QLineEdit;

// "标题": a table caption whose text stands in double quotes.
QStringList composeCaption(const QString &text);

class CaptionDialog : public ElementDialog
{
    Q_OBJECT

public:
    explicit CaptionDialog(SourceEditor &editor);

    QStringList compose() const override;

private:
    QLineEdit *m_text;
};
