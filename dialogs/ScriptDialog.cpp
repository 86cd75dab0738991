/*
 * Builds the "脚本设置" dialog, whose language list and multi-line content become a script block.
 * compose() turns the editor's line separators into CR LF and passes the result to
 * composeScript(), which gives nothing for a language outside the four listed.
 */
#include "dialogs/ScriptDialog.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>
#include <array>

namespace {

constexpr std::array<const char *, 4> kLanguages{"JavaScript", "JavaScript1.1", "JavaScript1.2",
                                                 "VBScript"};
// %1 appears twice, so "JavaScript" gives <script language="JavaScript" type="text/JavaScript">
// followed by CR LF.
constexpr const char *kOpeningLine = "<script language=\"%1\" type=\"text/%1\">\r\n";
constexpr const char *kClosingTag = "</script>";

using enum ControlKind;

// The builder selects the first language, "JavaScript": this dialog's window-created step.
constexpr ControlRow kDesign[] = {
    {GroupBox, "分组框1", "", {2, -3, 368, 248}},
    {Label, "标签1", "语言：", {14, 19, 40, 24}, "分组框1"},
    {ComboBox, "组合框1", "", {62, 22, 160, 25}, "分组框1", kLanguages},
    {Label, "标签2", "内容：", {14, 51, 40, 32}, "分组框1"},
    {TextArea, "编辑框1", "", {4, 77, 360, 166}, "分组框1"},
    {OkButton, "超级按钮1", "确定", {241, 256, 50, 25}},
    {CancelButton, "超级按钮2", "取消", {304, 256, 50, 25}},
};

} // namespace

QStringList composeScript(const QString &language, const QString &content)
{
    // Compares whole strings against each decoded table entry, so "javascript" or a name with a
    // trailing blank matches nothing.
    const bool known = std::any_of(kLanguages.begin(), kLanguages.end(), [&](const char *name) {
        return language == QString::fromUtf8(name);
    });
    if (!known)
        return {};
    // The content stays one piece whatever its line count; the CR LF added after it puts the
    // closing tag on its own line.
    return {QString::fromUtf8(kOpeningLine).arg(language), content + QStringLiteral("\r\n"),
            QString::fromUtf8(kClosingTag)};
}

ScriptDialog::ScriptDialog(SourceEditor &editor)
    : ElementDialog("ScriptDialog", "脚本设置", {380, 316}, editor)
{
    buildControls(kDesign);
    m_language = control<QComboBox>("组合框1");
    m_content = control<QPlainTextEdit>("编辑框1");
    // Both scroll bars stay visible even when the text fits.
    m_content->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_content->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

QStringList ScriptDialog::compose() const
{
    // The raw text keeps every character as typed (the plain text would turn no-break spaces
    // into blanks); its line separators become the document's CR LF.
    QString content = m_content->document()->toRawText();
    for (const QChar separator : {QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator)})
        content.replace(separator, QStringLiteral("\r\n"));
    return composeScript(m_language->currentText(), content);
}
