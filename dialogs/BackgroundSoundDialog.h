#pragma once

#include "dialogs/ElementDialog.h"
#include "platform/FileDialog.h"

class QLineEdit;

// "背景音乐": a bgsound element with its play count (-1 repeats endlessly).
QStringList composeBackgroundSound(const QString &path, const QString &loop);

class BackgroundSoundDialog : public ElementDialog
{
    Q_OBJECT

public:
    explicit BackgroundSoundDialog(SourceEditor &editor);

    QStringList compose() const override;

private:
    FileDialog m_fileDialog;
    QLineEdit *m_path;
    QLineEdit *m_loop;
};
