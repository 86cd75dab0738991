/*
 * Builds the one-field "标签" dialog and wraps the typed text in a label element, as a single piece
 * with no line break after it.
 */
#include "dialogs/LabelDialog.h"

#include <QLineEdit>

// The text goes in exactly as typed: Name gives <label>Name</label>.
QStringList composeLabel(const QString &text)
{
    return {QStringLiteral("<label>") + text + QStringLiteral("</label>")};
}

namespace {

using enum ControlKind;

constexpr ControlRow kDesign[] = {
    {GroupBox, "分组框1", "", {2, 0, 334, 72}},
    {Label, "标签1", "标签：", {22, 24, 40, 32}, "分组框1"},
    {LineEdit, "编辑框1", "", {63, 30, 248, 20}, "分组框1"},
    {OkButton, "超级按钮1", "确定", {214, 79, 50, 25}},
    {CancelButton, "超级按钮2", "取消", {273, 77, 50, 25}},
};

} // namespace

LabelDialog::LabelDialog(SourceEditor &editor)
    : ElementDialog("LabelDialog", "标签", {344, 134}, editor)
{
    buildControls(kDesign);
    m_text = control<QLineEdit>("编辑框1");
}

QStringList LabelDialog::compose() const
{
    return composeLabel(m_text->text());
}
