#pragma once

#include "dialogs/ElementDialog.h"
#include "platform/FileDialog.h"

class QLineEdit;

// "加入已有的css": a link element attaching an existing style sheet file.
QStringList composeStyleSheetLink(const QString &file);

class StyleSheetLinkDialog : public ElementDialog
{
    Q_OBJECT

public:
    explicit StyleSheetLinkDialog(SourceEditor &editor);

    QStringList compose() const override;

private:
    FileDialog m_fileDialog;
    QLineEdit *m_file;
};
