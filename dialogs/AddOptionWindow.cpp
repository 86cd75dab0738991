#include "dialogs/AddOptionWindow.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

AddOptionWindow::AddOptionWindow(QListWidget &options, QListWidget &values, QWidget *dialog)
    : DesignedDialog("AddOptionWindow", "添加", {309, 197}, dialog), m_options(options),
      m_values(values)
{
    QGroupBox *box = addGroupBox("分组框1", {1, -1, 300, 128});
    addLabel(box, "标签1", "选项：", {23, 17, 40, 32});
    m_option = addLineEdit(box, "编辑框1", {66, 22, 216, 20});
    addLabel(box, "标签2", "指定值：", {12, 65, 43, 24});
    m_value = addLineEdit(box, "编辑框2", {65, 68, 216, 20});
    connect(addButton(this, "超级按钮1", "添加", {180, 136, 50, 25}), &QPushButton::clicked, this,
            &AddOptionWindow::addOption);
    addCancelButton("超级按钮2", {238, 136, 50, 25});
}

void AddOptionWindow::addOption()
{
    m_options.addItem(m_option->text());
    m_values.addItem(m_value->text());
    m_values.setCurrentRow(m_values.count() - 1);
    m_options.setCurrentRow(m_options.count() - 1);
    m_value->clear();
    m_option->clear();
}
