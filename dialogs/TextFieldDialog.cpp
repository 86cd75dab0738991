/*
 * Builds the two-page "文本框" dialog. The first page yields a single-line input through compose().
 * The second page's own plain button is wired to insertTextArea(), which inserts a text area while
 * the dialog stays open. That page's initial lines live in a list widget, filled through the
 * companion AddTextWindow and trimmed by the delete button. Each control pointer is fetched once
 * by name, right after the controls are built.
 */
#include "dialogs/TextFieldDialog.h"

#include "dialogs/AddTextWindow.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

using enum ControlKind;

// Page controls are designed relative to the tab control, its header included.
constexpr ControlRow kDesign[] = {
    {TabControl, "新选择夹1", "", {-1, 0, 370, 313}},
    {TabPage, "单行文本框", "         单行文本框      ", {}, "新选择夹1"},
    {TabPage, "多行文本框", "         多行文本框      ", {}, "新选择夹1"},

    {GroupBox, "分组框1", "", {1, 22, 320, 170}, "单行文本框"},
    {Label, "标签1", "名称：", {19, 19, 40, 32}, "分组框1"},
    {LineEdit, "编辑框1", "text1", {65, 25, 216, 20}, "分组框1"},
    {Label, "标签2", "初始值：", {8, 67, 56, 32}, "分组框1"},
    {LineEdit, "编辑框2", "", {64, 75, 216, 20}, "分组框1"},
    {Label, "标签3", "是否为密码域：", {16, 115, 88, 24}, "分组框1"},
    {RadioButton, "单选框1", "是", {120, 115, 64, 24}, "分组框1"},
    {RadioButton, "单选框2", "否", {200, 115, 56, 24}, "分组框1"},
    {OkButton, "超级按钮1", "确定", {191, 200, 50, 25}, "单行文本框"},
    {CancelButton, "超级按钮2", "取消", {259, 199, 50, 25}, "单行文本框"},

    {GroupBox, "分组框2", "", {1, 21, 320, 179}, "多行文本框"},
    {Label, "标签4", "名称：", {25, 21, 32, 24}, "分组框2"},
    {LineEdit, "编辑框3", "S1", {65, 23, 232, 20}, "分组框2"},
    {Label, "标签5", "初始值：", {13, 48, 48, 16}, "分组框2"},
    {ListBox, "列表框1", "", {24, 67, 232, 72}, "分组框2"},
    {Button, "超级按钮5", "添加", {264, 72, 50, 25}, "分组框2"},
    {Button, "超级按钮6", "删除", {264, 108, 50, 25}, "分组框2"},
    {Label, "标签6", "宽度：", {8, 147, 40, 24}, "分组框2"},
    {LineEdit, "编辑框4", "40", {50, 147, 102, 20}, "分组框2"},
    {Label, "标签7", "高度：", {168, 150, 40, 21}, "分组框2"},
    {LineEdit, "编辑框5", "10", {208, 147, 104, 20}, "分组框2"},
    {Button, "超级按钮3", "确定", {196, 207, 50, 25}, "多行文本框"},
    {CancelButton, "超级按钮4", "取消", {260, 208, 50, 25}, "多行文本框"},
};

} // namespace

QStringList composeTextField(const QString &name, const QString &value, PasswordChoice choice)
{
    // With neither radio button checked there are no pieces at all. With the defaults, "text1", an
    // empty value and "否" give <input name="text1" size="20" value="">; "是" adds type="password"
    // before the closing bracket.
    if (choice == PasswordChoice::Unanswered)
        return {};
    const QString start =
        QStringLiteral("<input name=\"") + name + QStringLiteral("\" size=\"20\" value=\"") + value;
    return {start + (choice == PasswordChoice::Password ? QStringLiteral("\" type=\"password\">")
                                                        : QStringLiteral("\">"))};
}

QStringList composeTextArea(const QString &name, const QString &width, const QString &height,
                            const QStringList &lines)
{
    // Height goes to rows and width to cols. The defaults give <textarea rows="10" name="S1"
    // cols="40"> with CR LF, then one piece per list line each ending in CR LF, and </textarea>
    // last. An empty list gives just the two tags.
    QStringList pieces{QStringLiteral("<textarea rows=\"") + height + QStringLiteral("\" name=\"") +
                       name + QStringLiteral("\" cols=\"") + width + QStringLiteral("\">\r\n")};
    for (const QString &line : lines)
        pieces << line + QStringLiteral("\r\n");
    pieces << QStringLiteral("</textarea>");
    return pieces;
}

TextFieldDialog::TextFieldDialog(SourceEditor &editor)
    : ElementDialog("TextFieldDialog", "文本框", {326, 261}, editor)
{
    buildControls(kDesign);
    m_name = control<QLineEdit>("编辑框1");
    m_value = control<QLineEdit>("编辑框2");
    m_password = control<QRadioButton>("单选框1");
    m_plain = control<QRadioButton>("单选框2");
    m_areaName = control<QLineEdit>("编辑框3");
    m_lines = control<QListWidget>("列表框1");
    m_width = control<QLineEdit>("编辑框4");
    m_height = control<QLineEdit>("编辑框5");
    // The second page's OK is an ordinary button, so only the connection to insertTextArea acts on
    // it.
    connect(control<QPushButton>("超级按钮5"), &QPushButton::clicked, this,
            &TextFieldDialog::openAddTextWindow);
    connect(control<QPushButton>("超级按钮6"), &QPushButton::clicked, this,
            &TextFieldDialog::deleteSelectedLine);
    connect(control<QPushButton>("超级按钮3"), &QPushButton::clicked, this,
            &TextFieldDialog::insertTextArea);
}

QStringList TextFieldDialog::compose() const
{
    const PasswordChoice choice = m_password->isChecked() ? PasswordChoice::Password
                                  : m_plain->isChecked()  ? PasswordChoice::Plain
                                                          : PasswordChoice::Unanswered;
    return composeTextField(m_name->text(), m_value->text(), choice);
}

void TextFieldDialog::insertTextArea()
{
    insertPieces(
        composeTextArea(m_areaName->text(), m_width->text(), m_height->text(), rowTexts(*m_lines)));
}

void TextFieldDialog::openAddTextWindow()
{
    // The window is held through a QPointer, which reads as null once that window has been
    // deleted; the list widget passed along is where its lines go.
    showCompanion(m_addTextWindow, *m_lines);
}

void TextFieldDialog::deleteSelectedLine()
{
    removeSelectedRow(*m_lines);
}
