#pragma once

#include "dialogs/ElementDialog.h"

class FileDialog;
class QComboBox;
class QLineEdit;

struct ImageFields
{
    QString location;
    QString width;
    QString height;
    QString align;
    QString border;
    QString alt;
    QString mapName;
};

// Four pieces: the img line, the map's start tag, one placeholder area, "</map>".
QStringList composeImage(const ImageFields &fields);

// "图片设置": a picture with size, alignment, border, alternative text and an image map.
// Its browse button uses the main window's shared file dialog.
class ImageDialog : public ElementDialog
{
    Q_OBJECT

public:
    ImageDialog(SourceEditor &editor, FileDialog &sharedFileDialog);

    QStringList compose() const override;

private:
    QLineEdit *m_location = nullptr;
    QLineEdit *m_width = nullptr;
    QLineEdit *m_height = nullptr;
    QComboBox *m_align = nullptr;
    QLineEdit *m_border = nullptr;
    QLineEdit *m_alt = nullptr;
    QLineEdit *m_mapName = nullptr;
};
