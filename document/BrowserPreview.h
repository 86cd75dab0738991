#pragma once

#include "text/TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QWidget;

// The page as the browser receives it: the text, with a <base href> to documentFolder placed
// after the head's start tag (or at the very start), in the document's encoding as its file
// is written. A page that names its own base keeps it; without a folder nothing is added.
QByteArray previewPage(const QString &text, const QString &documentFolder,
                       FileEncoding encoding = {});

// "在浏览器中预览": shows the editor's text in the system's browser through a temporary file,
// saved or not. The files live in a temporary folder removed with this object, at exit.
class BrowserPreview
{
public:
    BrowserPreview();
    ~BrowserPreview();

    // documentPath: the file the document was opened from or saved to; empty when it never
    // was. Failures are reported in a message over parent.
    void show(const QString &text, const QString &documentPath, FileEncoding encoding,
              QWidget *parent);

    // The folder holding the temporary files; empty before the first preview.
    QString folder() const;

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    int m_count = 0;
};
