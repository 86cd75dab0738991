#pragma once

#include <QUrl>
#include <QWebEnginePage>

#include <functional>

// The preview's page: it shows the document and nothing else. A link followed opens in the
// system's browser (an address of the document's folder as the local file it names); the engine
// tells a script setting the location from a link, so that goes there too. A form sent goes
// nowhere.
class PreviewWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    // localFile gives the local file an address of the preview's scheme stands for, if any.
    PreviewWebPage(QWebEngineProfile *profile, std::function<QString(const QUrl &)> localFile,
                   QObject *parent);

    // The address the preview loads next: the only one the page may go to.
    void setDocumentUrl(const QUrl &url) { m_documentUrl = url; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    void openOutside(const QUrl &url);

    std::function<QString(const QUrl &)> m_localFile;
    QUrl m_documentUrl;
};
