#include "dialogs/HyperlinkDialog.h"

#include "dialogs/TextTable.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace {

constexpr const char *kHyperlink = "<a href=\"%1\" title=\"%2\" target=\"%3\"></a> ";

constexpr std::array<const char *, 4> kTargets{"_top", "_self", "_blank", "_parent"};

// Each scheme button replaces the whole address with its prefix.
struct SchemeButton
{
    const char *name;
    const char *caption;
    const char *address;
    QRect rect;
};

constexpr std::array kSchemeButtons{
    SchemeButton{"超级按钮1", "http", "http://", {57, 48, 45, 25}},
    SchemeButton{"超级按钮2", "https", "https://", {126, 48, 45, 25}},
    SchemeButton{"超级按钮3", "ftp", "ftp://", {186, 48, 45, 25}},
    SchemeButton{"超级按钮4", "mailto", "mailto:", {248, 48, 45, 25}},
};

} // namespace

QStringList composeHyperlink(const QString &address, const QString &title, const QString &target)
{
    return {QString::fromUtf8(kHyperlink).arg(address, title, target)};
}

HyperlinkDialog::HyperlinkDialog(SourceEditor &editor)
    : ElementDialog("HyperlinkDialog", "超连接", {380, 250}, editor)
{
    QGroupBox *addressBox = addGroupBox("分组框1", {7, 1, 360, 88});
    addLabel(addressBox, "标签1", "URL：", {16, 19, 33, 24});
    m_address = addLineEdit(addressBox, "编辑框1", {49, 20, 248, 20});
    addBrowseButton(addressBox, "超级按钮5", {302, 19, 32, 24}, m_fileDialog, m_address);
    for (const SchemeButton &scheme : kSchemeButtons) {
        QPushButton *button = addButton(addressBox, scheme.name, scheme.caption, scheme.rect);
        const QString address = QString::fromUtf8(scheme.address);
        connect(button, &QPushButton::clicked, m_address,
                [this, address] { m_address->setText(address); });
    }

    QGroupBox *titleBox = addGroupBox("分组框2", {8, 96, 360, 88});
    addLabel(titleBox, "标签2", "标题：", {16, 16, 48, 32});
    m_title = addLineEdit(titleBox, "编辑框2", {49, 24, 247, 20});
    addLabel(titleBox, "标签3", "目标：", {16, 48, 64, 32});
    // The builder selects the first item, "_top": this dialog's window-created step.
    m_target = addComboBox(titleBox, "组合框1", {49, 56, 263, 20}, textList(kTargets));

    addOkButton("超级按钮6", {247, 192, 50, 25});
    addCancelButton("超级按钮7", {308, 192, 50, 25});
}

QStringList HyperlinkDialog::compose() const
{
    return composeHyperlink(m_address->text(), m_title->text(), m_target->currentText());
}
