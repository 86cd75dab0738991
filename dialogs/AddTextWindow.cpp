/*
 * Companion window whose 确定 button appends the box's text as a new row of the list it was given,
 * leaving the window open for further rows.
 */
#include "dialogs/AddTextWindow.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

using enum ControlKind;

constexpr ControlRow kDesign[] = {
    {GroupBox, "分组框1", "", {1, -1, 368, 89}},
    {Label, "标签1", "加入的文本：", {7, 33, 72, 35}, "分组框1"},
    {LineEdit, "编辑框1", "", {88, 40, 256, 20}, "分组框1"},
    {Button, "超级按钮1", "确定", {230, 96, 50, 25}},
    {CancelButton, "超级按钮2", "取消", {296, 96, 50, 25}},
};

} // namespace

AddTextWindow::AddTextWindow(QListWidget &lines, QWidget *dialog)
    : DesignedDialog("AddTextWindow", "添加文本", {380, 155}, dialog), m_lines(lines)
{
    buildControls(kDesign);
    m_text = control<QLineEdit>("编辑框1");
    connect(control<QPushButton>("超级按钮1"), &QPushButton::clicked, this,
            &AddTextWindow::addLine);
}

void AddTextWindow::addLine()
{
    // The text stays in the box so that similar lines are quick to add.
    m_lines.addItem(m_text->text());
    // Selects the new last row, so the list shows what was just added.
    m_lines.setCurrentRow(m_lines.count() - 1);
}
