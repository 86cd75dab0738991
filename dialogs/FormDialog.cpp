#include "dialogs/FormDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

QStringList composeForm(const QString &method, const QString &action)
{
    return {QStringLiteral("<Form method=\"") + method + QStringLiteral("\" action=\"") + action +
                QStringLiteral("\">\r\n\r\n"),
            QStringLiteral("</Form>")};
}

FormDialog::FormDialog(SourceEditor &editor)
    : ElementDialog("FormDialog", "表域", {380, 171}, editor)
{
    QGroupBox *box = addGroupBox("分组框1", {2, 0, 368, 104});
    addLabel(box, "标签1", "发送到方法：", {16, 16, 78, 32});
    m_method = addComboBox(box, "组合框1", {96, 20, 240, 20},
                           {QStringLiteral("POST"), QStringLiteral("GET")});
    addLabel(box, "标签2", "发  送  到：", {15, 53, 80, 16});
    m_action = addLineEdit(box, "编辑框1", {94, 52, 192, 20});
    addBrowseButton(box, "超级按钮1", {302, 50, 35, 25}, m_fileDialog, m_action);
    addOkButton("超级按钮2", {237, 112, 50, 25});
    addCancelButton("超级按钮3", {304, 112, 50, 25});
}

QStringList FormDialog::compose() const
{
    return composeForm(m_method->currentText(), m_action->text());
}
