#include "webpreview/module/PreviewScheme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <filesystem>

namespace {
constexpr const char *kHost = "page";
// The name a new document's page goes by.
constexpr const char *kNewPageName = "新文档.html";

// The reply's device lives as long as the job that reads it, on the engine's threads.
void reply(QWebEngineUrlRequestJob *job, const QByteArray &contentType, QIODevice *device)
{
    QObject::connect(job, &QObject::destroyed, device, &QObject::deleteLater);
    job->reply(contentType, device);
}
} // namespace

void registerPreviewScheme()
{
    if (QWebEngineUrlScheme::schemeByName(kPreviewScheme).name() == kPreviewScheme)
        return;
    QWebEngineUrlScheme scheme(kPreviewScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // A local scheme: pages from the network cannot link to it.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl previewPageUrl(const QString &fileName)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kPreviewScheme));
    url.setHost(QString::fromLatin1(kHost));
    url.setPath(QLatin1Char('/') +
                (fileName.isEmpty() ? QString::fromUtf8(kNewPageName) : fileName));
    return url;
}

QString previewLocalFile(const QUrl &url, const QString &folder)
{
    if (folder.isEmpty() || url.scheme() != QLatin1String(kPreviewScheme) ||
        url.host() != QLatin1String(kHost))
        return {};
    // The address's own dot segments are resolved already; what is left must name a file below
    // the folder once every link on the way is followed.
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString target =
        QFileInfo(QDir(folder).filePath(url.path(QUrl::FullyDecoded).mid(1))).canonicalFilePath();
    if (root.isEmpty() || target.isEmpty())
        return {};
    const QString inside = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (!target.startsWith(inside))
        return {};
    return target;
}

void PreviewSchemeHandler::setPage(const QByteArray &bytes, const QString &fileName,
                                   const QString &folder, const QByteArray &charset)
{
    m_bytes = bytes;
    m_fileName = fileName;
    m_folder = folder;
    m_charset = charset;
}

void PreviewSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    if (url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == previewPageUrl(m_fileName)) {
        auto *buffer = new QBuffer;
        buffer->setData(m_bytes);
        buffer->open(QIODevice::ReadOnly);
        reply(job,
              m_charset.isEmpty() ? QByteArray("text/html")
                                  : QByteArray("text/html; charset=") + m_charset,
              buffer);
        return;
    }
    const QString path = previewLocalFile(url, m_folder);
    // Only regular files: a pipe or a device would hold the reader forever.
    std::error_code error;
    if (path.isEmpty() ||
        !std::filesystem::is_regular_file(QFile::encodeName(path).toStdString(), error)) {
        job->fail(path.isEmpty() ? QWebEngineUrlRequestJob::RequestDenied
                                 : QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto *file = new QFile(path);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    static const QMimeDatabase mimeTypes;
    reply(job, mimeTypes.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toUtf8(),
          file);
}
