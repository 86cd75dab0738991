/*
 * Builds the "超连接" dialog from a control table and writes one link element from its address, title
 * and target. The address can be typed, picked through the dialog's own file dialog, or replaced
 * by one of four scheme buttons with a bare prefix. compose() reads the three controls as they
 * stand when it is called.
 */
#include "dialogs/HyperlinkDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace {

// The three arguments fill href, title and target in that order, and the single piece ends with
// one blank after </a>.
constexpr const char *kHyperlink = "<a href=\"%1\" title=\"%2\" target=\"%3\"></a> ";

// Listed in this order, so "_top" is the first item and the one the builder selects.
constexpr std::array<const char *, 4> kTargets{"_top", "_self", "_blank", "_parent"};

using enum ControlKind;

// Each scheme button replaces the whole address with its prefix.
struct SchemeButton
{
    const char *name;
    const char *address;
};

constexpr std::array kSchemeButtons{
    SchemeButton{"超级按钮1", "http://"},
    SchemeButton{"超级按钮2", "https://"},
    SchemeButton{"超级按钮3", "ftp://"},
    SchemeButton{"超级按钮4", "mailto:"},
};

// The builder selects the first target, "_top": this dialog's window-created step.
constexpr ControlRow kDesign[] = {
    {GroupBox, "分组框1", "", {7, 1, 360, 88}},
    {Label, "标签1", "URL：", {16, 19, 33, 24}, "分组框1"},
    {LineEdit, "编辑框1", "", {49, 20, 248, 20}, "分组框1"},
    {Button, "超级按钮5", "...", {302, 19, 32, 24}, "分组框1"},
    {Button, "超级按钮1", "http", {57, 48, 45, 25}, "分组框1"},
    {Button, "超级按钮2", "https", {126, 48, 45, 25}, "分组框1"},
    {Button, "超级按钮3", "ftp", {186, 48, 45, 25}, "分组框1"},
    {Button, "超级按钮4", "mailto", {248, 48, 45, 25}, "分组框1"},
    {GroupBox, "分组框2", "", {8, 96, 360, 88}},
    {Label, "标签2", "标题：", {16, 16, 48, 32}, "分组框2"},
    {LineEdit, "编辑框2", "", {49, 24, 247, 20}, "分组框2"},
    {Label, "标签3", "目标：", {16, 48, 64, 32}, "分组框2"},
    {ComboBox, "组合框1", "", {49, 56, 263, 20}, "分组框2", kTargets},
    {OkButton, "超级按钮6", "确定", {247, 192, 50, 25}},
    {CancelButton, "超级按钮7", "取消", {308, 192, 50, 25}},
};

} // namespace

QStringList composeHyperlink(const QString &address, const QString &title, const QString &target)
{
    return {QString::fromUtf8(kHyperlink).arg(address, title, target)};
}

HyperlinkDialog::HyperlinkDialog(SourceEditor &editor)
    : ElementDialog("HyperlinkDialog", "超连接", {380, 250}, editor)
{
    buildControls(kDesign);
    m_address = control<QLineEdit>("编辑框1");
    m_title = control<QLineEdit>("编辑框2");
    m_target = control<QComboBox>("组合框1");
    browseWith("超级按钮5", m_fileDialog, m_address);
    for (const SchemeButton &scheme : kSchemeButtons) {
        const QString address = QString::fromUtf8(scheme.address);
        connect(control<QPushButton>(scheme.name), &QPushButton::clicked, m_address,
                [this, address] { m_address->setText(address); });
    }
}

QStringList HyperlinkDialog::compose() const
{
    return composeHyperlink(m_address->text(), m_title->text(), m_target->currentText());
}
