#pragma once

#include "dialogs/ElementDialog.h"
#include "platform/FileDialog.h"

class QComboBox;
class QLineEdit;

// <a href="address" title="title" target="target"></a> and one blank, as one piece.
QStringList composeHyperlink(const QString &address, const QString &title, const QString &target);

// "超连接": a link with an address, a title and a target frame.
class HyperlinkDialog : public ElementDialog
{
    Q_OBJECT

public:
    explicit HyperlinkDialog(SourceEditor &editor);

    QStringList compose() const override;

private:
    FileDialog m_fileDialog; // 通用对话框1: no file-type filter, empty file name
    QLineEdit *m_address = nullptr;
    QLineEdit *m_title = nullptr;
    QComboBox *m_target = nullptr;
};
