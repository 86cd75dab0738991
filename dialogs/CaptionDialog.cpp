/*
 * Caption dialog: the box's text becomes one caption element.
 */
#include "dialogs/CaptionDialog.h"

#include <QLineEdit>

QStringList composeCaption(const QString &text)
{
    // The quotes are part of the output. For example "Sales" gives <caption>"Sales"</caption>.
    return {QStringLiteral("<caption>\"") + text + QStringLiteral("\"</caption>")};
}

namespace {

using enum ControlKind;

constexpr ControlRow kDesign[] = {
    {GroupBox, "分组框1", "", {3, -2, 366, 82}},
    {Label, "标签1", "标题：", {13, 26, 40, 24}, "分组框1"},
    {LineEdit, "编辑框1", "", {59, 27, 272, 20}, "分组框1"},
    {OkButton, "超级按钮1", "确定", {246, 86, 50, 25}},
    {CancelButton, "超级按钮2", "取消", {305, 86, 50, 25}},
};

} // namespace

CaptionDialog::CaptionDialog(SourceEditor &editor)
    : ElementDialog("CaptionDialog", "标题", {380, 141}, editor)
{
    buildControls(kDesign);
    m_text = control<QLineEdit>("编辑框1");
}

QStringList CaptionDialog::compose() const
{
    return composeCaption(m_text->text());
}
