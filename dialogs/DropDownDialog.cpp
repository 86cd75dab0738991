/*
 * Drop-down dialog: a name, a multiple-choice check box and two parallel lists, options and
 * values, become a select element. The 添加 button opens an AddOptionWindow that appends a row to
 * each list. The 删除 button removes the selected row of each list separately. compose reads both
 * lists' row texts and pairs them by index.
 */
#include "dialogs/DropDownDialog.h"

#include "dialogs/AddOptionWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

QStringList composeDropDown(const QString &name, bool multiple, const QStringList &options,
                            const QStringList &values)
{
    // Multiple selection shows 8 rows and adds the multiple attribute; single selection shows 1
    // row.
    QStringList pieces{multiple ? QStringLiteral("<select size=\"8\" name=\"") + name +
                                      QStringLiteral("\" multiple>\r\n")
                                : QStringLiteral("<select size=\"1\" name=\"") + name +
                                      QStringLiteral("\">\r\n")};
    // The loop runs over options only. values.value(i) yields an empty string past the end. So
    // options [Red, Blue] with values [r] give <option value="r">"Red"</option> and <option
    // value="">"Blue"</option>.
    for (qsizetype i = 0; i < options.size(); ++i)
        pieces << QStringLiteral("<option value=\"") + values.value(i) + QStringLiteral("\">\"") +
                      options[i] + QStringLiteral("\"</option>\r\n");
    // The closing tag is the only piece without a trailing line break.
    pieces << QStringLiteral("</select>");
    return pieces;
}

namespace {

using enum ControlKind;

// The name box starts filled with "Combo1".
constexpr ControlRow kDesign[] = {
    {GroupBox, "分组框1", "", {1, -2, 368, 266}},
    {Label, "标签1", "名称：", {23, 18, 48, 24}, "分组框1"},
    {LineEdit, "编辑框1", "Combo1", {66, 21, 229, 20}, "分组框1"},
    {Label, "标签2", "下拉框选项：", {11, 50, 76, 16}, "分组框1"},
    {ListBox, "列表框1", "", {7, 74, 136, 184}, "分组框1"},
    {Label, "标签3", "指定值：", {151, 50, 56, 16}, "分组框1"},
    {ListBox, "列表框2", "", {151, 74, 144, 184}, "分组框1"},
    {Button, "超级按钮1", "添加", {307, 82, 50, 25}, "分组框1"},
    {Button, "超级按钮2", "删除", {308, 129, 50, 25}, "分组框1"},
    {CheckBox, "选择框1", "是否多选项", {8, 268, 80, 24}},
    {OkButton, "超级按钮3", "确定", {215, 269, 50, 25}},
    {CancelButton, "超级按钮4", "取消", {291, 272, 50, 25}},
};

} // namespace

DropDownDialog::DropDownDialog(SourceEditor &editor)
    : ElementDialog("DropDownDialog", "下拉框", {380, 326}, editor)
{
    buildControls(kDesign);
    m_name = control<QLineEdit>("编辑框1");
    m_options = control<QListWidget>("列表框1");
    m_values = control<QListWidget>("列表框2");
    m_multiple = control<QCheckBox>("选择框1");
    connect(control<QPushButton>("超级按钮1"), &QPushButton::clicked, this,
            &DropDownDialog::openAddOptionWindow);
    connect(control<QPushButton>("超级按钮2"), &QPushButton::clicked, this,
            &DropDownDialog::deleteSelectedRows);
}

QStringList DropDownDialog::compose() const
{
    return composeDropDown(m_name->text(), m_multiple->isChecked(), rowTexts(*m_options),
                           rowTexts(*m_values));
}

// The window is kept in a QPointer member and is given the two lists it appends to.
void DropDownDialog::openAddOptionWindow()
{
    showCompanion(m_addOptionWindow, *m_options, *m_values);
}

void DropDownDialog::deleteSelectedRows()
{
    // Each list loses its own selected row, so the two may lose different rows.
    removeSelectedRow(*m_options);
    removeSelectedRow(*m_values);
}
