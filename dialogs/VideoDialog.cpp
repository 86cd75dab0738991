#include "dialogs/VideoDialog.h"

#include <QGroupBox>
#include <QLineEdit>

QStringList composeVideo(const QString &path, const QString &width, const QString &height)
{
    return {QStringLiteral("<embed src=\"") + path + QStringLiteral("\" width=") + width +
            QStringLiteral(" height=") + height + QStringLiteral("></embed>")};
}

VideoDialog::VideoDialog(SourceEditor &editor)
    : ElementDialog("VideoDialog", "插入的mp媒体", {380, 202}, editor)
{
    QGroupBox *box = addGroupBox("分组框1", {2, -3, 368, 131});
    addLabel(box, "标签1", "视频文件路径：", {14, 19, 80, 32});
    m_path = addLineEdit(box, "编辑框1", {103, 23, 191, 20});
    addBrowseButton(box, "超级按钮1", {302, 27, 32, 16}, m_fileDialog, m_path);
    addLabel(box, "标签2", "高度：", {61, 58, 32, 24});
    m_height = addLineEdit(box, "编辑框2", {103, 58, 64, 20});
    addLabel(box, "标签3", "宽度：", {60, 98, 32, 16});
    m_width = addLineEdit(box, "编辑框3", {103, 95, 64, 20});
    addOkButton("超级按钮2", {234, 143, 50, 25});
    addCancelButton("超级按钮3", {296, 144, 50, 25});
}

QStringList VideoDialog::compose() const
{
    return composeVideo(m_path->text(), m_width->text(), m_height->text());
}
