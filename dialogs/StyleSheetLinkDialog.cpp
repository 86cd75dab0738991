/*
 * Builds the "加入已有的css" dialog and writes one self-closing link element from its file field. The
 * browse button fills that field from a file dialog built with the filter below.
 */
#include "dialogs/StyleSheetLinkDialog.h"

#include <QLineEdit>

namespace {
// Label and pattern pairs separated by |: style sheets first, then every file.
constexpr auto kFilter = "css文件|*.css|所有文件|*.*";
}

// One piece with no line break: a.css gives <link rel="stylesheet" href="a.css" type="text/css"
// />.
QStringList composeStyleSheetLink(const QString &file)
{
    return {QStringLiteral("<link rel=\"stylesheet\" href=\"") + file +
            QStringLiteral("\" type=\"text/css\" />")};
}

namespace {

using enum ControlKind;

constexpr ControlRow kDesign[] = {
    {GroupBox, "分组框1", "", {8, 0, 352, 56}},
    {Label, "标签1", "css:", {32, 18, 24, 24}, "分组框1"},
    {LineEdit, "编辑框1", "", {60, 20, 251, 20}, "分组框1"},
    {Button, "超级按钮3", "...", {318, 18, 24, 24}, "分组框1"},
    {OkButton, "超级按钮1", "确定", {239, 64, 50, 25}},
    {CancelButton, "超级按钮2", "取消", {303, 62, 56, 32}},
};

} // namespace

StyleSheetLinkDialog::StyleSheetLinkDialog(SourceEditor &editor)
    : ElementDialog("StyleSheetLinkDialog", "加入已有的css", {380, 120}, editor),
      m_fileDialog(QString::fromUtf8(kFilter))
{
    buildControls(kDesign);
    m_file = control<QLineEdit>("编辑框1");
    browseWith("超级按钮3", m_fileDialog, m_file);
}

QStringList StyleSheetLinkDialog::compose() const
{
    return composeStyleSheetLink(m_file->text());
}
