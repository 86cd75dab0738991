/*
 * Builds the "表域" dialog from a table of control rows and turns its method choice and action
 * address into a form element; the browse button fills the action field from a file dialog owned
 * by this dialog.
 */
#include "dialogs/FormDialog.h"

#include <QComboBox>
#include <QLineEdit>

// Two pieces: the start tag followed by an empty line, then the closing tag; POST and a.asp give
// <Form method="POST" action="a.asp"> with CR LF CR LF, then </Form>.
QStringList composeForm(const QString &method, const QString &action)
{
    return {QStringLiteral("<Form method=\"") + method + QStringLiteral("\" action=\"") + action +
                QStringLiteral("\">\r\n\r\n"),
            QStringLiteral("</Form>")};
}

namespace {

using enum ControlKind;

constexpr const char *kMethods[] = {"POST", "GET"};

constexpr ControlRow kDesign[] = {
    {GroupBox, "分组框1", "", {2, 0, 368, 104}},
    {Label, "标签1", "发送到方法：", {16, 16, 78, 32}, "分组框1"},
    {ComboBox, "组合框1", "", {96, 20, 240, 20}, "分组框1", kMethods},
    {Label, "标签2", "发  送  到：", {15, 53, 80, 16}, "分组框1"},
    {LineEdit, "编辑框1", "", {94, 52, 192, 20}, "分组框1"},
    {Button, "超级按钮1", "...", {302, 50, 35, 25}, "分组框1"},
    {OkButton, "超级按钮2", "确定", {237, 112, 50, 25}},
    {CancelButton, "超级按钮3", "取消", {304, 112, 50, 25}},
};

} // namespace

FormDialog::FormDialog(SourceEditor &editor)
    : ElementDialog("FormDialog", "表域", {380, 171}, editor)
{
    buildControls(kDesign);
    m_method = control<QComboBox>("组合框1");
    m_action = control<QLineEdit>("编辑框1");
    browseWith("超级按钮1", m_fileDialog, m_action);
}

QStringList FormDialog::compose() const
{
    return composeForm(m_method->currentText(), m_action->text());
}
