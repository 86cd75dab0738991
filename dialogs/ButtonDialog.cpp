#include "dialogs/ButtonDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

QStringList composeButton(const QString &type, const QString &name, const QString &value)
{
    return {QStringLiteral("<input type=\"") + type + QStringLiteral("\" name=\"") + name +
            QStringLiteral("\" value=\"") + value + QStringLiteral("\">")};
}

ButtonDialog::ButtonDialog(SourceEditor &editor)
    : ElementDialog("ButtonDialog", "按钮", {380, 188}, editor)
{
    QGroupBox *box = addGroupBox("分组框1", {1, 0, 370, 120});
    addLabel(box, "标签1", "类型：", {30, 16, 64, 24});
    // The builder makes the first type, "button", the current one before the user acts.
    m_type = addComboBox(
        box, "组合框1", {79, 16, 248, 20},
        {QStringLiteral("button"), QStringLiteral("submit"), QStringLiteral("reset"), QString()});
    addLabel(box, "标签2", "名称：", {26, 50, 39, 24});
    m_name = addLineEdit(box, "编辑框1", {79, 48, 248, 20});
    addLabel(box, "标签3", "初始值：", {15, 82, 56, 24});
    m_value = addLineEdit(box, "编辑框2", {78, 83, 248, 20});
    addOkButton("超级按钮1", {224, 128, 50, 25});
    addCancelButton("超级按钮2", {296, 128, 50, 25});
}

QStringList ButtonDialog::compose() const
{
    return composeButton(m_type->currentText(), m_name->text(), m_value->text());
}
