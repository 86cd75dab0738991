#pragma once

#include "dialogs/ElementDialog.h"
#include "platform/FileDialog.h"

class QLineEdit;

// "插入的mp媒体": an embed element for a video file with its width and height.
QStringList composeVideo(const QString &path, const QString &width, const QString &height);

class VideoDialog : public ElementDialog
{
    Q_OBJECT

public:
    explicit VideoDialog(SourceEditor &editor);

    QStringList compose() const override;

private:
    FileDialog m_fileDialog;
    QLineEdit *m_path;
    QLineEdit *m_height;
    QLineEdit *m_width;
};
