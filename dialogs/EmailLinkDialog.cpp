#include "dialogs/EmailLinkDialog.h"

#include <QGroupBox>
#include <QLineEdit>

namespace {

constexpr const char *kEmailLink = "<a href=\"mailto:%1?subject=%2\"></a>";

} // namespace

QStringList composeEmailLink(const QString &address, const QString &subject)
{
    return {QString::fromUtf8(kEmailLink).arg(address, subject)};
}

EmailLinkDialog::EmailLinkDialog(SourceEditor &editor)
    : ElementDialog("EmailLinkDialog", "E-mail连接", {380, 161}, editor)
{
    QGroupBox *box = addGroupBox("分组框1", {8, 8, 352, 80});
    addLabel(box, "标签1", "文本：", {21, 16, 40, 24});
    m_subject = addLineEdit(box, "编辑框1", {66, 16, 272, 20});
    addLabel(box, "标签2", "E-mail：", {8, 48, 48, 16});
    m_address = addLineEdit(box, "编辑框2", {66, 46, 272, 20});

    addOkButton("超级按钮1", {242, 102, 50, 25});
    addCancelButton("超级按钮2", {310, 102, 50, 25});
}

QStringList EmailLinkDialog::compose() const
{
    return composeEmailLink(m_address->text(), m_subject->text());
}
