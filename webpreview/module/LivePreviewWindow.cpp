/*
 * Shows preview pages in a QWebEngineView on a private profile with no cache, whose scheme handler
 * serves the bytes of the current page. showPage() gives the bytes to the handler. It then either
 * loads a new URL, or asks the loaded page where it is scrolled and reloads it. When loading
 * finishes, the page scrolls back to that place or to the caret's share of the text. During loads,
 * a ping timer checks the renderer and kills it when it stops answering. A renderer that ends
 * abnormally brings up a bar with the reason and a reload button.
 */
#include "webpreview/module/LivePreviewWindow.h"

#include "webpreview/module/PreviewScheme.h"
#include "webpreview/module/PreviewWebPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <csignal>

namespace {
constexpr const char *kTitle = "实时预览";
constexpr const char *kFollowCaretText = "跟随光标";
constexpr const char *kReloadText = "重新加载";
constexpr const char *kStoppedText = "预览已停止：%1";
constexpr const char *kHungReason = "网页没有响应";
constexpr const char *kCrashedReason = "网页的渲染进程崩溃了";
constexpr const char *kKilledReason = "网页的渲染进程被终止";
constexpr const char *kExitedReason = "网页的渲染进程异常退出（代码 %1）";
constexpr int kWatchMs = 500;
constexpr int kWidth = 640;
} // namespace

LivePreviewWindow::LivePreviewWindow(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window), m_profile(new QWebEngineProfile(this)),
      m_handler(new PreviewSchemeHandler(this)), m_watch(new QTimer(this)),
      m_scrollWait(new QTimer(this))
{
    setObjectName(QStringLiteral("LivePreviewWindow"));
    setWindowTitle(QString::fromUtf8(kTitle));
    // Nothing of the preview is kept: edited pictures and style sheets are read afresh.
    m_profile->setHttpCacheType(QWebEngineProfile::NoCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // Requests for kPreviewScheme URLs on this profile are answered by m_handler, from whatever
    // setPage last gave it.
    m_profile->installUrlSchemeHandler(kPreviewScheme, m_handler);
    // The lambda reads the handler's folder each time it is called, so local files follow the
    // folder of the latest page.
    m_page = new PreviewWebPage(
        m_profile, [this](const QUrl &url) { return previewLocalFile(url, m_handler->folder()); },
        this);

    m_followCaret = new QCheckBox(QString::fromUtf8(kFollowCaretText), this);
    m_followCaret->setObjectName(QStringLiteral("followCaret"));
    m_stoppedBar = new QWidget(this);
    m_stoppedBar->setObjectName(QStringLiteral("previewStopped"));
    m_stoppedLabel = new QLabel(m_stoppedBar);
    m_stoppedLabel->setObjectName(QStringLiteral("previewStoppedText"));
    auto *reload = new QPushButton(QString::fromUtf8(kReloadText), m_stoppedBar);
    reload->setObjectName(QStringLiteral("previewReload"));
    auto *barLayout = new QHBoxLayout(m_stoppedBar);
    barLayout->addWidget(m_stoppedLabel, 1);
    barLayout->addWidget(reload);
    // The bar stays hidden until a renderer ends abnormally, and load() hides it again.
    m_stoppedBar->hide();
    m_view = new QWebEngineView(this);
    m_view->setPage(m_page);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_followCaret);
    layout->addWidget(m_stoppedBar);
    layout->addWidget(m_view, 1);

    connect(reload, &QPushButton::clicked, this, &LivePreviewWindow::load);
    // A question sent while the page changes may go with the old page unanswered: each load's
    // start and end forget the questions before them.
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_loaded = false;
        forgetQuestions();
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, &LivePreviewWindow::onLoadFinished);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            &LivePreviewWindow::onRendererEnded);
    connect(m_watch, &QTimer::timeout, this, &LivePreviewWindow::checkRenderer);
    m_watch->setInterval(kWatchMs);
    m_scrollWait->setSingleShot(true);
    // If a scroll question is not answered within kHangMs, this timer reloads the page anyway.
    m_scrollWait->setInterval(kHangMs);
    connect(m_scrollWait, &QTimer::timeout, this, &LivePreviewWindow::load);
    placeBeside(mainWindow);
}

// The page goes before its profile, as the engine requires.
LivePreviewWindow::~LivePreviewWindow()
{
    // Stopped first so that no ping is sent while the view and page are being destroyed.
    m_watch->stop();
    delete m_view;
    delete m_page;
}

void LivePreviewWindow::placeBeside(QWidget *mainWindow)
{
    const QRect main = mainWindow->frameGeometry();
    const QRect screen = mainWindow->screen()->availableGeometry();
    const int width = std::min(kWidth, screen.width());
    // Example: with a 1920-pixel screen and a main window spanning 0 to 999, the preview goes at
    // 1000. If the main window spans 0 to 1599, the preview fits on neither side and goes at 1280,
    // over the main window's right part.
    int left = main.right() + 1;
    if (left + width > screen.right() + 1)
        left =
            main.left() - width >= screen.left() ? main.left() - width : screen.right() + 1 - width;
    resize(width, std::min(main.height(), screen.height()));
    // The top is held inside the screen's free area.
    move(left, std::max(main.top(), screen.top()));
}

void LivePreviewWindow::showPage(const PreviewPage &page)
{
    const QUrl url = previewPageUrl(page.fileName);
    // Only a successfully loaded page with the same URL keeps its scroll; any other page starts at
    // the top with a fresh load.
    const bool samePage = url == m_url && m_loaded;
    m_url = url;
    m_caretPlace = page.lineCount > 1 ? double(page.caretLine - 1) / (page.lineCount - 1) : 0;
    // The handler takes the new bytes before any load starts, so the load below reads them.
    m_handler->setPage(page.bytes, page.fileName, page.folder, page.charset);
    if (!samePage) {
        m_scroll = {};
        load();
        return;
    }
    // The page tells where it stands, after whatever its scripts and the user did before; one
    // that does not answer while it is not taken as hung is loaded again from where the engine
    // last saw it.
    m_scroll = m_page->scrollPosition();
    // Each question gets a new number, so an answer to an earlier question is ignored.
    const quint64 asked = ++m_scrollQuestion;
    m_scrollWait->start();
    m_page->runJavaScript(QStringLiteral("[window.scrollX, window.scrollY]"),
                          [window = QPointer(this), asked](const QVariant &answer) {
                              // An answer is dropped when the window is gone, a newer question was
                              // asked, or the wait already ran out and reloaded.
                              if (!window || window->m_scrollQuestion != asked ||
                                  !window->m_scrollWait->isActive())
                                  return;
                              const QVariantList place = answer.toList();
                              if (place.size() == 2)
                                  window->m_scroll = {place[0].toDouble(), place[1].toDouble()};
                              // load() stops m_scrollWait, so the timeout does not reload a second
                              // time.
                              window->load();
                          });
}

void LivePreviewWindow::load()
{
    // Stopping the wait also makes any late scroll answer fail its isActive check.
    m_scrollWait->stop();
    // Nothing is loaded before the first showPage sets a URL.
    if (m_url.isEmpty())
        return;
    m_stoppedBar->hide();
    // Cleared so that a later kill is reported as hung only when the watch itself did it.
    m_endedAsHung = false;
    m_page->setDocumentUrl(m_url);
    m_page->load(m_url);
    // Pings run from here until the renderer ends or is killed as hung.
    m_watch->start();
}

void LivePreviewWindow::forgetQuestions()
{
    // Counts every ping sent so far as answered, so a ping lost with the old page does not add up
    // to a hang.
    m_answered = m_ping;
    m_unansweredMs = 0;
}

void LivePreviewWindow::onLoadFinished(bool ok)
{
    // A failed load counts as not loaded, so the next showPage loads afresh.
    m_loaded = ok;
    forgetQuestions();
    if (!ok)
        return;
    // The caret's place in the text stands for its place in the page: the page has no lines.
    const QString script =
        m_followCaret->isChecked()
            ? QStringLiteral("window.scrollTo(0, Math.max(0, (document.documentElement."
                             "scrollHeight - window.innerHeight) * %1));")
                  .arg(m_caretPlace)
            : QStringLiteral("window.scrollTo(%1, %2);").arg(m_scroll.x()).arg(m_scroll.y());
    m_page->runJavaScript(script);
}

// A page that loops holds its renderer, never the editor: the renderer is asked a question
// now and then, and one that leaves it unanswered too long is ended.
void LivePreviewWindow::checkRenderer()
{
    // The previous ping is still unanswered: another 500 ms is added, and once the total reaches
    // kHangMs the renderer is killed.
    if (m_answered != m_ping) {
        m_unansweredMs += kWatchMs;
        // A pid above 0 means a renderer process exists to kill.
        if (m_unansweredMs >= kHangMs && m_page->renderProcessPid() > 0) {
            // Set before the kill, so onRendererEnded reports it as a hang rather than a plain
            // kill.
            m_endedAsHung = true;
            ::kill(pid_t(m_page->renderProcessPid()), SIGKILL);
            m_watch->stop();
        }
        return;
    }
    m_unansweredMs = 0;
    // A new ping is sent only once the last one is answered, so at most one is ever waiting.
    const quint64 ping = ++m_ping;
    m_page->runJavaScript(QStringLiteral("0"), [window = QPointer(this), ping](const QVariant &) {
        // max keeps an answer to an older ping from lowering the count.
        if (window)
            window->m_answered = std::max(window->m_answered, ping);
    });
}

void LivePreviewWindow::onRendererEnded(QWebEnginePage::RenderProcessTerminationStatus status,
                                        int exitCode)
{
    // The page is gone, so the next showPage does a full load; the watch stays off until load()
    // restarts it.
    m_loaded = false;
    m_watch->stop();
    forgetQuestions();
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
        // A normal end shows no bar.
        return;
    case QWebEnginePage::AbnormalTerminationStatus:
        showStopped(QString::fromUtf8(kExitedReason).arg(exitCode));
        return;
    case QWebEnginePage::CrashedTerminationStatus:
        showStopped(QString::fromUtf8(kCrashedReason));
        return;
    case QWebEnginePage::KilledTerminationStatus:
        // A kill by checkRenderer is reported as an unresponsive page, any other kill as killed.
        showStopped(QString::fromUtf8(m_endedAsHung ? kHungReason : kKilledReason));
        return;
    }
}

void LivePreviewWindow::showStopped(const QString &reason)
{
    // The bar stays up until the reload button or the next new load calls load().
    m_stoppedLabel->setText(QString::fromUtf8(kStoppedText).arg(reason));
    m_stoppedBar->show();
}
