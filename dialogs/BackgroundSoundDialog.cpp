#include "dialogs/BackgroundSoundDialog.h"

#include <QGroupBox>
#include <QLineEdit>

QStringList composeBackgroundSound(const QString &path, const QString &loop)
{
    return {QStringLiteral("<bgsound src=\"") + path + QStringLiteral("\" loop=") + loop +
            QStringLiteral(">")};
}

BackgroundSoundDialog::BackgroundSoundDialog(SourceEditor &editor)
    : ElementDialog("BackgroundSoundDialog", "背景音乐", {380, 208}, editor)
{
    QGroupBox *box = addGroupBox("分组框1", {2, 0, 368, 136});
    addLabel(box, "标签1", "媒体路径：", {15, 25, 64, 16});
    m_path = addLineEdit(box, "编辑框1", {78, 23, 232, 20});
    addBrowseButton(box, "超级按钮3", {316, 22, 24, 24}, m_fileDialog, m_path);
    addLabel(box, "标签2", "播放次数：", {14, 51, 56, 16});
    m_loop = addLineEdit(box, "编辑框2", {78, 50, 264, 20});
    addLabel(box, "标签3", "提示：", {86, 72, 64, 24});
    addLabel(box, "标签4", "循环播放请输入 -1", {113, 95, 133, 32});
    addOkButton("超级按钮1", {216, 144, 50, 25});
    addCancelButton("超级按钮2", {284, 144, 50, 25});
}

QStringList BackgroundSoundDialog::compose() const
{
    return composeBackgroundSound(m_path->text(), m_loop->text());
}
