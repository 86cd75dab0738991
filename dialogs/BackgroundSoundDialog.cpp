/*
 * Background-sound dialog: a path, chosen in the box or through the "..." browse button, and a
 * play count are joined into one bgsound tag.
 */
#include "dialogs/BackgroundSoundDialog.h"

#include <QLineEdit>

QStringList composeBackgroundSound(const QString &path, const QString &loop)
{
    // The loop value is written without quotes. For example path "a.mid" and loop "-1" give
    // <bgsound src="a.mid" loop=-1>.
    return {QStringLiteral("<bgsound src=\"") + path + QStringLiteral("\" loop=") + loop +
            QStringLiteral(">")};
}

namespace {

using enum ControlKind;

constexpr ControlRow kDesign[] = {
    {GroupBox, "分组框1", "", {2, 0, 368, 136}},
    {Label, "标签1", "媒体路径：", {15, 25, 64, 16}, "分组框1"},
    {LineEdit, "编辑框1", "", {78, 23, 232, 20}, "分组框1"},
    {Button, "超级按钮3", "...", {316, 22, 24, 24}, "分组框1"},
    {Label, "标签2", "播放次数：", {14, 51, 56, 16}, "分组框1"},
    {LineEdit, "编辑框2", "", {78, 50, 264, 20}, "分组框1"},
    {Label, "标签3", "提示：", {86, 72, 64, 24}, "分组框1"},
    {Label, "标签4", "循环播放请输入 -1", {113, 95, 133, 32}, "分组框1"},
    {OkButton, "超级按钮1", "确定", {216, 144, 50, 25}},
    {CancelButton, "超级按钮2", "取消", {284, 144, 50, 25}},
};

} // namespace

BackgroundSoundDialog::BackgroundSoundDialog(SourceEditor &editor)
    : ElementDialog("BackgroundSoundDialog", "背景音乐", {380, 208}, editor)
{
    buildControls(kDesign);
    m_path = control<QLineEdit>("编辑框1");
    m_loop = control<QLineEdit>("编辑框2");
    // Ties the "..." button to this dialog's own file dialog and to the path box.
    browseWith("超级按钮3", m_fileDialog, m_path);
}

QStringList BackgroundSoundDialog::compose() const
{
    return composeBackgroundSound(m_path->text(), m_loop->text());
}
