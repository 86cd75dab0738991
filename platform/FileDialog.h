#pragma once

#include <QColor>
#include <QString>

class QWidget;

// The common dialog object: open-file, save-file or font. It keeps its kind, file name and
// font fields between uses; each user sets the kind it needs before showing it.
class FileDialog
{
public:
    enum class Kind { Open, Save, Font };

    // filter: "description|pattern|description|pattern|…"; empty means no file-type filter.
    explicit FileDialog(QString filter = {});

    Kind kind = Kind::Open;
    QString fileName;

    // Font kind: preset before showing, read after a confirmed choice.
    QString fontName;
    int fontSize = 0;
    QColor fontColor;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    const QString &filter() const { return m_filter; }

    // Shows the dialog of the current kind modally; true when the user confirmed.
    bool show(QWidget *parent = nullptr);

    // "web文件|*.html|所有文件|*.*" becomes "web文件 (*.html);;所有文件 (*.*)".
    static QString toQtFilter(const QString &filter);

private:
    QString m_filter;
};
