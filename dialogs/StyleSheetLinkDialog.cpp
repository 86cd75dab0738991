#include "dialogs/StyleSheetLinkDialog.h"

#include <QGroupBox>
#include <QLineEdit>

namespace {
constexpr auto kFilter = "css文件|*.css|所有文件|*.*";
}

QStringList composeStyleSheetLink(const QString &file)
{
    return {QStringLiteral("<link rel=\"stylesheet\" href=\"") + file +
            QStringLiteral("\" type=\"text/css\" />")};
}

StyleSheetLinkDialog::StyleSheetLinkDialog(SourceEditor &editor)
    : ElementDialog("StyleSheetLinkDialog", "加入已有的css", {380, 120}, editor),
      m_fileDialog(QString::fromUtf8(kFilter))
{
    QGroupBox *box = addGroupBox("分组框1", {8, 0, 352, 56});
    addLabel(box, "标签1", "css:", {32, 18, 24, 24});
    m_file = addLineEdit(box, "编辑框1", {60, 20, 251, 20});
    addBrowseButton(box, "超级按钮3", {318, 18, 24, 24}, m_fileDialog, m_file);
    addOkButton("超级按钮1", {239, 64, 50, 25});
    addCancelButton("超级按钮2", {303, 62, 56, 32});
}

QStringList StyleSheetLinkDialog::compose() const
{
    return composeStyleSheetLink(m_file->text());
}
