#include "dialogs/AddTextWindow.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

AddTextWindow::AddTextWindow(QListWidget &lines, QWidget *dialog)
    : DesignedDialog("AddTextWindow", "添加文本", {380, 155}, dialog), m_lines(lines)
{
    QGroupBox *box = addGroupBox("分组框1", {1, -1, 368, 89});
    addLabel(box, "标签1", "加入的文本：", {7, 33, 72, 35});
    m_text = addLineEdit(box, "编辑框1", {88, 40, 256, 20});
    connect(addButton(this, "超级按钮1", "确定", {230, 96, 50, 25}), &QPushButton::clicked, this,
            &AddTextWindow::addLine);
    addCancelButton("超级按钮2", {296, 96, 50, 25});
}

void AddTextWindow::addLine()
{
    // The text stays in the box so that similar lines are quick to add.
    m_lines.addItem(m_text->text());
    m_lines.setCurrentRow(m_lines.count() - 1);
}
