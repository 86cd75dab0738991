/*
 * Named-anchor dialog: the single box's text is placed into a fixed anchor template as one piece.
 */
#include "dialogs/AnchorDialog.h"

#include <QLineEdit>

namespace {

constexpr const char *kAnchor = "<a name=\"%1\"></a>";

using enum ControlKind;

constexpr ControlRow kDesign[] = {
    {GroupBox, "分组框1", "", {2, -1, 368, 48}},
    {Label, "标签1", "标记：", {14, 17, 40, 24}, "分组框1"},
    {LineEdit, "编辑框1", "", {54, 17, 296, 20}, "分组框1"},
    {OkButton, "超级按钮1", "确定", {232, 54, 50, 25}},
    {CancelButton, "超级按钮2", "取消", {303, 55, 50, 25}},
};

} // namespace

QStringList composeAnchor(const QString &name)
{
    // arg fills %1 with the name as typed. For example "top" gives <a name="top"></a>, and an
    // empty name gives name="".
    return {QString::fromUtf8(kAnchor).arg(name)};
}

AnchorDialog::AnchorDialog(SourceEditor &editor)
    : ElementDialog("AnchorDialog", "命名标记", {380, 107}, editor)
{
    buildControls(kDesign);
    m_name = control<QLineEdit>("编辑框1");
}

QStringList AnchorDialog::compose() const
{
    return composeAnchor(m_name->text());
}
