#include "dialogs/TextFieldDialog.h"

#include "dialogs/AddTextWindow.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {
constexpr auto kSingleLinePage = "         单行文本框      ";
constexpr auto kTextAreaPage = "         多行文本框      ";
} // namespace

QStringList composeTextField(const QString &name, const QString &value, PasswordChoice choice)
{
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
    QStringList pieces{QStringLiteral("<textarea rows=\"") + height + QStringLiteral("\" name=\"") +
                       name + QStringLiteral("\" cols=\"") + width + QStringLiteral("\">\r\n")};
    for (const QString &line : lines)
        pieces << line + QStringLiteral("\r\n");
    pieces << QStringLiteral("</textarea>");
    return pieces;
}

TextFieldDialog::TextFieldDialog(SourceEditor &editor)
    : ElementDialog("TextFieldDialog", "文本框", {326, 261}, editor), m_tabs(new QTabWidget(this))
{
    m_tabs->setObjectName(QStringLiteral("新选择夹1"));
    m_tabs->setGeometry(-1, 0, 370, 313);
    auto *singleLine = new QWidget;
    auto *textArea = new QWidget;
    m_tabs->addTab(singleLine, QString::fromUtf8(kSingleLinePage));
    m_tabs->addTab(textArea, QString::fromUtf8(kTextAreaPage));
    buildSingleLinePage(singleLine);
    buildTextAreaPage(textArea);
}

void TextFieldDialog::buildSingleLinePage(QWidget *page)
{
    QGroupBox *box = addGroupBox(page, "分组框1", {1, 22, 320, 170});
    addLabel(box, "标签1", "名称：", {19, 19, 40, 32});
    m_name = addLineEdit(box, "编辑框1", {65, 25, 216, 20}, "text1");
    addLabel(box, "标签2", "初始值：", {8, 67, 56, 32});
    m_value = addLineEdit(box, "编辑框2", {64, 75, 216, 20});
    addLabel(box, "标签3", "是否为密码域：", {16, 115, 88, 24});
    m_password = addRadioButton(box, "单选框1", "是", {120, 115, 64, 24});
    m_plain = addRadioButton(box, "单选框2", "否", {200, 115, 56, 24});
    auto *group = new QButtonGroup(box);
    group->addButton(m_password);
    group->addButton(m_plain);

    addOkButton(page, "超级按钮1", {191, 200, 50, 25});
    addCancelButton(page, "超级按钮2", {259, 199, 50, 25});
}

void TextFieldDialog::buildTextAreaPage(QWidget *page)
{
    QGroupBox *box = addGroupBox(page, "分组框2", {1, 21, 320, 179});
    addLabel(box, "标签4", "名称：", {25, 21, 32, 24});
    m_areaName = addLineEdit(box, "编辑框3", {65, 23, 232, 20}, "S1");
    addLabel(box, "标签5", "初始值：", {13, 48, 48, 16});
    m_lines = addListBox(box, "列表框1", {24, 67, 232, 72});
    connect(addButton(box, "超级按钮5", "添加", {264, 72, 50, 25}), &QPushButton::clicked, this,
            &TextFieldDialog::openAddTextWindow);
    connect(addButton(box, "超级按钮6", "删除", {264, 108, 50, 25}), &QPushButton::clicked, this,
            &TextFieldDialog::deleteSelectedLine);
    addLabel(box, "标签6", "宽度：", {8, 147, 40, 24});
    m_width = addLineEdit(box, "编辑框4", {50, 147, 102, 20}, "40");
    addLabel(box, "标签7", "高度：", {168, 150, 40, 21});
    m_height = addLineEdit(box, "编辑框5", {208, 147, 104, 20}, "10");

    connect(addButton(page, "超级按钮3", "确定", {196, 207, 50, 25}), &QPushButton::clicked, this,
            &TextFieldDialog::insertTextArea);
    addCancelButton(page, "超级按钮4", {260, 208, 50, 25});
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
    showCompanion(m_addTextWindow, *m_lines);
}

void TextFieldDialog::deleteSelectedLine()
{
    removeSelectedRow(*m_lines);
}

void TextFieldDialog::showEvent(QShowEvent *event)
{
    ElementDialog::showEvent(event);
    if (m_pagesPlaced)
        return;
    // Page controls are designed relative to the tab control, its header included; the
    // pages only exist below the header once the tab control has laid itself out.
    m_pagesPlaced = true;
    const QPoint pageOrigin = m_tabs->currentWidget()->mapTo(m_tabs, QPoint());
    for (int i = 0; i < m_tabs->count(); ++i) {
        const auto controls =
            m_tabs->widget(i)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *control : controls)
            control->move(control->pos() - pageOrigin);
    }
}
