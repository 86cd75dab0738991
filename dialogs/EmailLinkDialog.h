#pragma once

#include "dialogs/ElementDialog.h"

class QLineEdit;

// <a href="mailto:address?subject=subject"></a> as one piece; the subject part is always there.
QStringList composeEmailLink(const QString &address, const QString &subject);

// "E-mail连接": a mailto link carrying a subject.
class EmailLinkDialog : public ElementDialog
{
    Q_OBJECT

public:
    explicit EmailLinkDialog(SourceEditor &editor);

    QStringList compose() const override;

private:
    QLineEdit *m_subject = nullptr;
    QLineEdit *m_address = nullptr;
};
