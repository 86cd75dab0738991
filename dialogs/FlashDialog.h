#pragma once

#include "dialogs/ElementDialog.h"
#include "platform/FileDialog.h"

class QLineEdit;

// The settings of the Flash image slide-show component, written twice in the block.
QString flashSettingsText();

// "flash元素": the seven-line object/embed block playing the movie at path.
QStringList composeFlash(const QString &path);

class FlashDialog : public ElementDialog
{
    Q_OBJECT

public:
    explicit FlashDialog(SourceEditor &editor);

    QStringList compose() const override;

private:
    FileDialog m_fileDialog;
    QLineEdit *m_path;
};
