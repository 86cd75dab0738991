/*
 * Writes the editor's text to a numbered file in a temporary folder and opens it in the system's
 * browser. previewPage() prepares the bytes, adding a base element so the page's relative
 * addresses resolve against the document's own folder. show() creates the folder on first use and
 * names each file from a running count that grows before use, so the first is preview-1.html.
 * Every failure is reported in a warning box.
 */
#include "document/BrowserPreview.h"

#include "document/PageHead.h"
#include "editor/DocumentFile.h"
#include "text/DocumentCodec.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include <algorithm>

namespace {
constexpr const char *kTitle = "预览";
constexpr const char *kNoFolderText = "无法建立预览用的临时文件夹。";
constexpr const char *kWriteFailedText = "无法写入预览文件“%1”：\n%2";
constexpr const char *kNoBrowserText = "无法启动浏览器打开“%1”。";
constexpr const char *kFileName = "preview-%1.html";
constexpr const char *kBaseElement = "<base href=\"%1\">";

void reportFailure(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, QString::fromUtf8(kTitle), text);
}
} // namespace

QByteArray previewPage(const QString &text, const QString &documentFolder, FileEncoding encoding)
{
    if (documentFolder.isEmpty())
        return encodeDocument(text, encoding);
    const PageHead head = findPageHead(text);
    if (head.ownBase)
        return encodeDocument(text, encoding);
    // The folder's URL ends in a slash, so relative addresses resolve inside it; quotes and
    // blanks are percent-encoded and cannot end the attribute.
    const QUrl url = QUrl::fromLocalFile(QDir(documentFolder).absolutePath() + QLatin1Char('/'));
    const QString base = QString::fromUtf8(kBaseElement).arg(QString::fromUtf8(url.toEncoded()));
    // A headEnd below 0 is clamped to 0, which puts the base at the very start of the text.
    return encodeDocument(QString(text).insert(std::max<qsizetype>(head.headEnd, 0), base),
                          encoding);
}

BrowserPreview::BrowserPreview() = default;
BrowserPreview::~BrowserPreview() = default;

QString BrowserPreview::folder() const
{
    return m_folder ? m_folder->path() : QString();
}

void BrowserPreview::show(const QString &text, const QString &documentPath, FileEncoding encoding,
                          QWidget *parent)
{
    if (!m_folder)
        m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid()) {
        // Dropping the unusable folder lets the next preview try to create a new one.
        m_folder.reset();
        reportFailure(parent, QString::fromUtf8(kNoFolderText));
        return;
    }
    // A new file each time: a browser may show a file it has seen before from its cache.
    const QString path = m_folder->filePath(QString::fromUtf8(kFileName).arg(++m_count));
    // An empty documentPath gives no folder, so the page is written without a base element.
    const QString documentFolder =
        documentPath.isEmpty() ? QString() : QFileInfo(documentPath).absolutePath();
    const FileResult written = writeDocumentFile(path, previewPage(text, documentFolder, encoding));
    if (!written.ok()) {
        reportFailure(parent,
                      QString::fromUtf8(kWriteFailedText)
                          .arg(QDir::toNativeSeparators(path), written.message(FileWork::Saving)));
        return;
    }
    // The file stays in the temporary folder after the browser opens it, so later previews do not
    // disturb it.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        reportFailure(parent,
                      QString::fromUtf8(kNoBrowserText).arg(QDir::toNativeSeparators(path)));
}
