#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

// The scheme the preview serves the page and its folder through: tivelle-preview://page/ is
// the document's folder, the page itself stands in it under the document's file name.
inline constexpr const char *kPreviewScheme = "tivelle-preview";

// Registers the scheme with the engine; once, before the engine's first object is made.
void registerPreviewScheme();

// The document's own address in the scheme.
QUrl previewPageUrl(const QString &fileName);

// The local file an address of the scheme stands for, when it lies inside folder (links and
// symbolic links leading outside it are not); empty otherwise, and for the page itself.
QString previewLocalFile(const QUrl &url, const QString &folder);

// Serves the page from memory and the files of its folder, nothing else.
class PreviewSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // charset: sent with the page when it declares none of its own; empty to send none.
    void setPage(const QByteArray &bytes, const QString &fileName, const QString &folder,
                 const QByteArray &charset);
    const QString &folder() const { return m_folder; }
    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    QByteArray m_bytes;
    QString m_fileName;
    QString m_folder;
    QByteArray m_charset;
};
