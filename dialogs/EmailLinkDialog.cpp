/*
 * E-mail link dialog: an address and a subject are placed into a fixed mailto template as one
 * piece.
 */
#include "dialogs/EmailLinkDialog.h"

#include <QLineEdit>

namespace {

constexpr const char *kEmailLink = "<a href=\"mailto:%1?subject=%2\"></a>";

using enum ControlKind;

constexpr ControlRow kDesign[] = {
    {GroupBox, "分组框1", "", {8, 8, 352, 80}},
    {Label, "标签1", "文本：", {21, 16, 40, 24}, "分组框1"},
    {LineEdit, "编辑框1", "", {66, 16, 272, 20}, "分组框1"},
    {Label, "标签2", "E-mail：", {8, 48, 48, 16}, "分组框1"},
    {LineEdit, "编辑框2", "", {66, 46, 272, 20}, "分组框1"},
    {OkButton, "超级按钮1", "确定", {242, 102, 50, 25}},
    {CancelButton, "超级按钮2", "取消", {310, 102, 50, 25}},
};

} // namespace

QStringList composeEmailLink(const QString &address, const QString &subject)
{
    // arg puts address into %1 and subject into %2. For example "a@b" and "Hi" give <a
    // href="mailto:a@b?subject=Hi"></a>, and an empty subject still leaves "?subject=".
    return {QString::fromUtf8(kEmailLink).arg(address, subject)};
}

EmailLinkDialog::EmailLinkDialog(SourceEditor &editor)
    : ElementDialog("EmailLinkDialog", "E-mail连接", {380, 161}, editor)
{
    buildControls(kDesign);
    // The box beside the "文本：" label is the one that supplies the subject.
    m_subject = control<QLineEdit>("编辑框1");
    m_address = control<QLineEdit>("编辑框2");
}

QStringList EmailLinkDialog::compose() const
{
    return composeEmailLink(m_address->text(), m_subject->text());
}
