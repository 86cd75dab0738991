/*
 * Button dialog: a type picked from a fixed list plus a name and an initial value become one input
 * tag.
 */
#include "dialogs/ButtonDialog.h"

#include <QComboBox>
#include <QLineEdit>

QStringList composeButton(const QString &type, const QString &name, const QString &value)
{
    // Each part is put between quotes as given. For example "submit", "ok", "OK" give <input
    // type="submit" name="ok" value="OK">, and the empty fourth type gives type="".
    return {QStringLiteral("<input type=\"") + type + QStringLiteral("\" name=\"") + name +
            QStringLiteral("\" value=\"") + value + QStringLiteral("\">")};
}

namespace {

using enum ControlKind;

// The last type is empty on purpose.
constexpr const char *kTypes[] = {"button", "submit", "reset", ""};

// The builder makes the first type, "button", the current one before the user acts.
constexpr ControlRow kDesign[] = {
    {GroupBox, "分组框1", "", {1, 0, 370, 120}},
    {Label, "标签1", "类型：", {30, 16, 64, 24}, "分组框1"},
    {ComboBox, "组合框1", "", {79, 16, 248, 20}, "分组框1", kTypes},
    {Label, "标签2", "名称：", {26, 50, 39, 24}, "分组框1"},
    {LineEdit, "编辑框1", "", {79, 48, 248, 20}, "分组框1"},
    {Label, "标签3", "初始值：", {15, 82, 56, 24}, "分组框1"},
    {LineEdit, "编辑框2", "", {78, 83, 248, 20}, "分组框1"},
    {OkButton, "超级按钮1", "确定", {224, 128, 50, 25}},
    {CancelButton, "超级按钮2", "取消", {296, 128, 50, 25}},
};

} // namespace

ButtonDialog::ButtonDialog(SourceEditor &editor)
    : ElementDialog("ButtonDialog", "按钮", {380, 188}, editor)
{
    buildControls(kDesign);
    m_type = control<QComboBox>("组合框1");
    m_name = control<QLineEdit>("编辑框1");
    m_value = control<QLineEdit>("编辑框2");
}

QStringList ButtonDialog::compose() const
{
    // currentText is the chosen list entry, which is "button" if the user changed nothing.
    return composeButton(m_type->currentText(), m_name->text(), m_value->text());
}
