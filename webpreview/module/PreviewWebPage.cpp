#include "webpreview/module/PreviewWebPage.h"

#include "webpreview/module/PreviewScheme.h"

#include <QDesktopServices>

namespace {
// A page asked for by a link with a target of its own (target="_blank", window.open from a
// click): it never shows; the address it would load goes to the opener's system browser.
class OutsidePage : public QWebEnginePage
{
public:
    OutsidePage(QWebEngineProfile *profile, std::function<void(const QUrl &)> open, QObject *parent)
        : QWebEnginePage(profile, parent), m_open(std::move(open))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        m_open(url);
        deleteLater();
        return false;
    }

private:
    std::function<void(const QUrl &)> m_open;
};
} // namespace

PreviewWebPage::PreviewWebPage(QWebEngineProfile *profile,
                               std::function<QString(const QUrl &)> localFile, QObject *parent)
    : QWebEnginePage(profile, parent), m_localFile(std::move(localFile))
{
}

bool PreviewWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return true;
    const bool document = url.adjusted(QUrl::RemoveFragment) == m_documentUrl;
    if (type == NavigationTypeLinkClicked) {
        // A link within the page (#section) scrolls it, as in a browser.
        if (document)
            return true;
        openOutside(url);
        return false;
    }
    return document && type != NavigationTypeFormSubmitted;
}

QWebEnginePage *PreviewWebPage::createWindow(WebWindowType)
{
    return new OutsidePage(
        profile(), [this](const QUrl &url) { openOutside(url); }, this);
}

void PreviewWebPage::openOutside(const QUrl &url)
{
    QUrl outside = url;
    if (url.scheme() == QLatin1String(kPreviewScheme)) {
        const QString file = m_localFile(url);
        if (file.isEmpty())
            return;
        outside = QUrl::fromLocalFile(file);
        outside.setFragment(url.fragment());
    }
    QDesktopServices::openUrl(outside);
}
