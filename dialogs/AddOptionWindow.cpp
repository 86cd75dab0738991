/*
 * Small companion window of the drop-down dialog: its 添加 button appends the option box's text to
 * the options list and the value box's text to the values list.
 */
#include "dialogs/AddOptionWindow.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

using enum ControlKind;

constexpr ControlRow kDesign[] = {
    {GroupBox, "分组框1", "", {1, -1, 300, 128}},
    {Label, "标签1", "选项：", {23, 17, 40, 32}, "分组框1"},
    {LineEdit, "编辑框1", "", {66, 22, 216, 20}, "分组框1"},
    {Label, "标签2", "指定值：", {12, 65, 43, 24}, "分组框1"},
    {LineEdit, "编辑框2", "", {65, 68, 216, 20}, "分组框1"},
    {Button, "超级按钮1", "添加", {180, 136, 50, 25}},
    {CancelButton, "超级按钮2", "取消", {238, 136, 50, 25}},
};

} // namespace

AddOptionWindow::AddOptionWindow(QListWidget &options, QListWidget &values, QWidget *dialog)
    : DesignedDialog("AddOptionWindow", "添加", {309, 197}, dialog), m_options(options),
      m_values(values)
{
    buildControls(kDesign);
    m_option = control<QLineEdit>("编辑框1");
    m_value = control<QLineEdit>("编辑框2");
    connect(control<QPushButton>("超级按钮1"), &QPushButton::clicked, this,
            &AddOptionWindow::addOption);
}

// Appending to both lists together keeps option row i and value row i paired. Each new row is made
// current, and both boxes are emptied for the next pair.
void AddOptionWindow::addOption()
{
    m_options.addItem(m_option->text());
    m_values.addItem(m_value->text());
    // count()-1 is the row just appended.
    m_values.setCurrentRow(m_values.count() - 1);
    m_options.setCurrentRow(m_options.count() - 1);
    m_value->clear();
    m_option->clear();
}
