/*
 * Builds the "插入的mp媒体" dialog and writes one embed element from the video path, width and height.
 * The path can also be picked through the dialog's own file dialog.
 */
#include "dialogs/VideoDialog.h"

#include <QLineEdit>

QStringList composeVideo(const QString &path, const QString &width, const QString &height)
{
    // Width and height are written without quotes: v.wmv, 320 and 240 give <embed src="v.wmv"
    // width=320 height=240></embed>.
    return {QStringLiteral("<embed src=\"") + path + QStringLiteral("\" width=") + width +
            QStringLiteral(" height=") + height + QStringLiteral("></embed>")};
}

namespace {

using enum ControlKind;

constexpr ControlRow kDesign[] = {
    {GroupBox, "分组框1", "", {2, -3, 368, 131}},
    {Label, "标签1", "视频文件路径：", {14, 19, 80, 32}, "分组框1"},
    {LineEdit, "编辑框1", "", {103, 23, 191, 20}, "分组框1"},
    {Button, "超级按钮1", "...", {302, 27, 32, 16}, "分组框1"},
    {Label, "标签2", "高度：", {61, 58, 32, 24}, "分组框1"},
    {LineEdit, "编辑框2", "", {103, 58, 64, 20}, "分组框1"},
    {Label, "标签3", "宽度：", {60, 98, 32, 16}, "分组框1"},
    {LineEdit, "编辑框3", "", {103, 95, 64, 20}, "分组框1"},
    {OkButton, "超级按钮2", "确定", {234, 143, 50, 25}},
    {CancelButton, "超级按钮3", "取消", {296, 144, 50, 25}},
};

} // namespace

VideoDialog::VideoDialog(SourceEditor &editor)
    : ElementDialog("VideoDialog", "插入的mp媒体", {380, 202}, editor)
{
    buildControls(kDesign);
    m_path = control<QLineEdit>("编辑框1");
    // The second field, under the 高度 label, is the height and the third the width, while compose()
    // passes width before height.
    m_height = control<QLineEdit>("编辑框2");
    m_width = control<QLineEdit>("编辑框3");
    browseWith("超级按钮1", m_fileDialog, m_path);
}

QStringList VideoDialog::compose() const
{
    return composeVideo(m_path->text(), m_width->text(), m_height->text());
}
