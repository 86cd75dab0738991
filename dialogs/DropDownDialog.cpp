#include "dialogs/DropDownDialog.h"

#include "dialogs/AddOptionWindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

QStringList composeDropDown(const QString &name, bool multiple, const QStringList &options,
                            const QStringList &values)
{
    QStringList pieces{multiple ? QStringLiteral("<select size=\"8\" name=\"") + name +
                                      QStringLiteral("\" multiple>\r\n")
                                : QStringLiteral("<select size=\"1\" name=\"") + name +
                                      QStringLiteral("\">\r\n")};
    for (qsizetype i = 0; i < options.size(); ++i)
        pieces << QStringLiteral("<option value=\"") + values.value(i) + QStringLiteral("\">\"") +
                      options[i] + QStringLiteral("\"</option>\r\n");
    pieces << QStringLiteral("</select>");
    return pieces;
}

DropDownDialog::DropDownDialog(SourceEditor &editor)
    : ElementDialog("DropDownDialog", "下拉框", {380, 326}, editor)
{
    QGroupBox *box = addGroupBox("分组框1", {1, -2, 368, 266});
    addLabel(box, "标签1", "名称：", {23, 18, 48, 24});
    m_name = addLineEdit(box, "编辑框1", {66, 21, 229, 20}, "Combo1");
    addLabel(box, "标签2", "下拉框选项：", {11, 50, 76, 16});
    m_options = addListBox(box, "列表框1", {7, 74, 136, 184});
    addLabel(box, "标签3", "指定值：", {151, 50, 56, 16});
    m_values = addListBox(box, "列表框2", {151, 74, 144, 184});
    connect(addButton(box, "超级按钮1", "添加", {307, 82, 50, 25}), &QPushButton::clicked, this,
            &DropDownDialog::openAddOptionWindow);
    connect(addButton(box, "超级按钮2", "删除", {308, 129, 50, 25}), &QPushButton::clicked, this,
            &DropDownDialog::deleteSelectedRows);
    m_multiple = addCheckBox(this, "选择框1", "是否多选项", {8, 268, 80, 24});
    addOkButton("超级按钮3", {215, 269, 50, 25});
    addCancelButton("超级按钮4", {291, 272, 50, 25});
}

QStringList DropDownDialog::compose() const
{
    return composeDropDown(m_name->text(), m_multiple->isChecked(), rowTexts(*m_options),
                           rowTexts(*m_values));
}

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
