/*
 * Tests the editor's live preview, a web view window that shows the current document: its text in
 * the right encoding with its picture and style sheet, unsaved edits after a reload while keeping
 * the scroll, scrolling to the caret, refusing files outside the document's folder, handing links
 * to the system's browser, and recovering from a hung or crashed renderer. initTestCase opens one
 * EditorWindow and its preview, shared by every test in declared order; closedWindowOpensAgain
 * closes the window and comes last. URL handlers for file, http and https are pointed at
 * BrowserStandIn, so followed links are recorded rather than opened. m_loads counts finished
 * loads; waitForReload and the page file names depend on it.
 */
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "document/DocumentController.h"
#include "editor/SourceEditor.h"
#include "text/DocumentCodec.h"
#include "webpreview/LivePreview.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <csignal>

#include <sys/stat.h>

using namespace TestSupport;

// Stands in for the system's browser: records what it was asked to open.
class BrowserStandIn : public QObject
{
    Q_OBJECT

public:
    // Each URL in the order handed over; init clears it so each test counts from zero.
    QList<QUrl> opened;

public Q_SLOTS:
    // QDesktopServices calls this slot by the name "open" given to setUrlHandler, so the name and
    // signature must stay as they are.
    void open(const QUrl &url) { opened << url; }
};

namespace {
// Only a picture that really loaded reports this naturalWidth; a blocked picture reports 0.
constexpr int kPictureWidth = 37;
// Loading a page in a fresh engine under a loaded machine: generous, never a measure.
constexpr int kWaitMs = 60000;

// QVERIFY and QCOMPARE return only from this helper on failure; the test that called it goes on
// running.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}
} // namespace

class LivePreviewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void showsThePageInItsEncoding_data();
    void showsThePageInItsEncoding();
    void typingFollowsAndKeepsTheScroll();
    void followCaretScrollsToTheCaretsPlace();
    void nothingOutsideTheFolder();
    void linksOpenOutside();
    void hungAndCrashedRenderersStopThePreviewOnly();
    void closedWindowOpensAgain();

private:
    QWebEnginePage *page() const;
    // What script evaluates to in the page, once the page answers.
    QVariant evaluate(const QString &script);
    // Opens path in the editor and waits until the preview shows it.
    void openAndShow(const QString &path);
    void waitForReload();

    std::unique_ptr<EditorWindow> m_window;
    BrowserStandIn m_browser;
    QTemporaryDir m_dir;
    QTemporaryDir m_outside;
    int m_loads = 0;
};

void LivePreviewTest::initTestCase()
{
    // m_dir is the document's folder; m_outside holds a picture the preview must never reach.
    QVERIFY(m_dir.isValid() && m_outside.isValid());
    for (const char *scheme : {"file", "http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_browser, "open");
    QImage picture(kPictureWidth, 23, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(m_dir.filePath(QStringLiteral("pic.png"))));
    QVERIFY(picture.save(m_outside.filePath(QStringLiteral("pic.png"))));
    writeFile(m_dir.filePath(QStringLiteral("style.css")), "p { color: rgb(1, 2, 3) }");
    // link.png sits inside the folder but is a symbolic link to the picture outside it.
    QVERIFY(QFile::link(m_outside.filePath(QStringLiteral("pic.png")),
                        m_dir.filePath(QStringLiteral("link.png"))));
    // A pipe nobody writes to: opening it to read would wait forever.
    QCOMPARE(
        ::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("pipe.png"))).constData(), 0600),
        0);
    m_window = std::make_unique<EditorWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Opening the preview here keeps it open for all later tests; the checks that follow fix its
    // name, title and that it is not modal.
    menuAction(*m_window, QStringLiteral("实时预览"))->trigger();
    QWidget *preview = m_window->livePreview().window();
    QVERIFY(preview);
    QCOMPARE(preview->objectName(), QStringLiteral("LivePreviewWindow"));
    QCOMPARE(preview->windowTitle(), QStringLiteral("实时预览"));
    QVERIFY(preview->isVisible());
    QVERIFY(!preview->isModal());
    // ok is a bool, so only successful loads raise the count, and a failed load never satisfies
    // waitForReload.
    connect(page(), &QWebEnginePage::loadFinished, this, [this](bool ok) { m_loads += ok; });
}

void LivePreviewTest::cleanupTestCase()
{
    m_window.reset();
    for (const char *scheme : {"file", "http", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void LivePreviewTest::init()
{
    m_browser.opened.clear();
}

QWebEnginePage *LivePreviewTest::page() const
{
    return m_window->livePreview().window()->findChild<QWebEngineView *>()->page();
}

QVariant LivePreviewTest::evaluate(const QString &script)
{
    // Shared: a page that does not answer in time may still answer after the test moved on.
    auto result = std::make_shared<std::optional<QVariant>>();
    page()->runJavaScript(script, [result](const QVariant &value) { *result = value; });
    // QTRY_VERIFY returns from the function it is in, so it is wrapped in a lambda; on timeout
    // evaluate still returns, with an invalid QVariant.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(result->has_value(), kWaitMs); }();
    return result->value_or(QVariant());
}

void LivePreviewTest::waitForReload()
{
    LivePreview &preview = m_window->livePreview();
    // Precondition: opening or editing must already have started the reload timer. reloadNow skips
    // the pause, and the load count rising shows a new page finished loading.
    QVERIFY(preview.reloadTimer().isActive());
    const int loads = m_loads;
    preview.reloadNow();
    QTRY_VERIFY_WITH_TIMEOUT(m_loads > loads, kWaitMs);
}

void LivePreviewTest::openAndShow(const QString &path)
{
    m_window->documents().openFile(path);
    // The path must match exactly, so a failed open shows here rather than as a timeout.
    QCOMPARE(m_window->documents().documentPath(), path);
    waitForReload();
}

void LivePreviewTest::showsThePageInItsEncoding_data()
{
    QTest::addColumn<QByteArray>("head"); // between <head> and the title
    QTest::addColumn<QString>("encoding");

    // head is placed before the title; encoding is what document.characterSet must report. An
    // undeclared GBK file is expected to report GB18030, a declared one GBK.
    QTest::newRow("GBK, no declaration: the document's encoding") << QByteArray() << "GB18030";
    QTest::newRow("GBK, declared") << QByteArray("<meta charset=\"gbk\">") << "GBK";
    QTest::newRow("UTF-8, no declaration: the document's encoding") << QByteArray() << "UTF-8";
    QTest::newRow("UTF-8, declared in http-equiv")
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">")
        << "UTF-8";
}

// The page as a browser shows the file: its Chinese, its picture and its style sheet.
void LivePreviewTest::showsThePageInItsEncoding()
{
    QFETCH(QByteArray, head);
    QFETCH(QString, encoding);
    const QString text = QStringLiteral("<html><head>%1<title>中文标题</title>"
                                        "<link rel=\"stylesheet\" href=\"style.css\"></head>"
                                        "<body><p id=\"t\">你好，世界</p><img id=\"pic\" "
                                        "src=\"pic.png\"></body></html>")
                             .arg(QString::fromLatin1(head));
    // m_loads grows with every load, so each row writes a file under a different name.
    const QString path = m_dir.filePath(QStringLiteral("page-%1.html").arg(m_loads));
    // Only "UTF-8" maps to Utf8, so both GBK rows write GBK bytes.
    const FileEncoding fileEncoding{encoding == QLatin1String("UTF-8") ? Encoding::Utf8
                                                                       : Encoding::Gbk};
    writeFile(path, encodeDocument(text, fileEncoding));
    openAndShow(path);
    // The editor must have detected the encoding the file was written in.
    QCOMPARE(m_window->editor()->fileEncoding(), fileEncoding);
    QCOMPARE(evaluate(QStringLiteral("document.title")).toString(), QStringLiteral("中文标题"));
    QCOMPARE(evaluate(QStringLiteral("document.getElementById('t').textContent")).toString(),
             QStringLiteral("你好，世界"));
    QCOMPARE(evaluate(QStringLiteral("document.characterSet")).toString(), encoding);
    const QString width = QStringLiteral("document.getElementById('pic').complete ? "
                                         "document.getElementById('pic').naturalWidth : -1");
    // The script yields -1 while the picture is loading and 0 if it failed, so the retry waits
    // until it reads the generated width.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(width).toInt(), kPictureWidth, kWaitMs);
    // This colour comes only from style.css next to the page, so it shows the style sheet was
    // found.
    QCOMPARE(
        evaluate(QStringLiteral("getComputedStyle(document.getElementById('t')).color")).toString(),
        QStringLiteral("rgb(1, 2, 3)"));
}

// Unsaved edits show after the pause, the page scrolled where it was.
void LivePreviewTest::typingFollowsAndKeepsTheScroll()
{
    const QString path = m_dir.filePath(QStringLiteral("long.html"));
    writeFile(path, encodeDocument(QStringLiteral("<html><body><p id=\"t\">第一</p>"
                                                  "<div style=\"height: 5000px\"></div>"
                                                  "</body></html>"),
                                   FileEncoding{}));
    openAndShow(path);
    evaluate(QStringLiteral("window.scrollTo(0, 700)"));
    // Scrolling may take effect later, so the position is polled before the edit.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("window.scrollY")).toInt(), 700, kWaitMs);

    SourceEditor &editor = *m_window->editor();
    // findFirst selects the word; the text expected after the reload shows the insertion replaced
    // the selection.
    QVERIFY(editor.findFirst(QStringLiteral("第一"), false, true, false, false));
    editor.InsertAtCaret(QStringLiteral("第二"));
    QVERIFY(editor.isModified());
    waitForReload();
    QCOMPARE(evaluate(QStringLiteral("document.getElementById('t').textContent")).toString(),
             QStringLiteral("第二"));
    // After the reload the page must be back at the same scroll position.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("window.scrollY")).toInt(), 700, kWaitMs);
    // Nothing was written to the document's file.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains(encodeDocument(QStringLiteral("第一"), FileEncoding{})));
}

// With 跟随光标 the page scrolls to the caret's place in the text rather than staying put.
void LivePreviewTest::followCaretScrollsToTheCaretsPlace()
{
    const QString path = m_dir.filePath(QStringLiteral("follow.html"));
    writeFile(path, "<html><body><p>top</p>\r\n<div style=\"height: 5000px\"></div>\r\n"
                    "<p>bottom</p></body></html>");
    openAndShow(path);
    // The page starts at the top, so any later scroll comes from following the caret.
    QCOMPARE(evaluate(QStringLiteral("window.scrollY")).toInt(), 0);
    auto *follow =
        named<QCheckBox>(m_window->livePreview().window(), QStringLiteral("followCaret"));
    QVERIFY(follow);
    QCOMPARE(follow->text(), QStringLiteral("跟随光标"));
    QVERIFY(!follow->isChecked());
    follow->setChecked(true);
    SourceEditor &editor = *m_window->editor();
    // SCI_DOCUMENTEND puts the caret after the last paragraph; the line break typed there is an
    // edit, which starts the reload timer.
    editor.SendScintilla(SourceEditor::SCI_DOCUMENTEND);
    editor.InsertAtCaret(QStringLiteral("\r\n"));
    waitForReload();
    const QString bottom =
        QStringLiteral("document.documentElement.scrollHeight - window.innerHeight");
    // At the text's end the page must be scrolled to its bottom, where scrollY equals scrollHeight
    // minus innerHeight.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("window.scrollY")).toInt(),
                              evaluate(bottom).toInt(), kWaitMs);
    // A bottom over 4000 shows the page is long, so the equality above is not met trivially at 0.
    QVERIFY(evaluate(bottom).toInt() > 4000);
    // Turned off again so later tests start with the page staying put.
    follow->setChecked(false);
}

// Through the preview's scheme the page reaches its folder and nothing else: no links leading
// out, no dot segments climbing out, however they are written; and no pipe holds it.
void LivePreviewTest::nothingOutsideTheFolder()
{
    // A relative path climbing out of the document's folder with dot segments to the outside
    // picture.
    const QString outside = QDir(m_dir.path()).relativeFilePath(m_outside.filePath("pic.png"));
    const QString text =
        QStringLiteral("<html><body><img id=\"in\" src=\"pic.png\"><img id=\"link\" "
                       "src=\"link.png\"><img id=\"up\" src=\"%1\"><img id=\"coded\" "
                       "src=\"%2\"><img id=\"rooted\" src=\"%3\"><img id=\"pipe\" "
                       "src=\"pipe.png\"></body></html>")
            .arg(outside, QString(outside).replace(QStringLiteral(".."), QStringLiteral("%2E%2E")),
                 m_outside.filePath("pic.png"));
    const QString path = m_dir.filePath(QStringLiteral("escape.html"));
    writeFile(path, encodeDocument(text, FileEncoding{}));
    openAndShow(path);
    // Reads -1 while loading, 0 when the picture failed and its width when it loaded.
    const auto width = [this](const char *id) {
        return evaluate(QStringLiteral("(function(i){return i.complete ? i.naturalWidth : -1})"
                                       "(document.getElementById('%1'))")
                            .arg(QLatin1String(id)))
            .toInt();
    };
    // The picture in the folder must load, which shows the others fail for their path and not
    // because pictures never load.
    QTRY_COMPARE_WITH_TIMEOUT(width("in"), kPictureWidth, kWaitMs);
    // Each escaping source, the symbolic link and the pipe must end as a failed picture; the pipe
    // must not stall the page waiting for data.
    for (const char *id : {"link", "up", "coded", "rooted", "pipe"}) {
        QTRY_COMPARE_WITH_TIMEOUT(width(id), 0, kWaitMs);
    }
}

// A link followed goes to the system's browser; the preview stays on the document.
void LivePreviewTest::linksOpenOutside()
{
    const QString path = m_dir.filePath(QStringLiteral("links.html"));
    writeFile(path, encodeDocument(QStringLiteral("<html><body><p id=\"t\">链接</p>"
                                                  "<a id=\"near\" href=\"other.html#x\">近</a>"
                                                  "<a id=\"far\" href=\"http://example.invalid/"
                                                  "\">远</a><a id=\"blank\" target=\"_blank\" "
                                                  "href=\"https://example.invalid/b\">新</a>"
                                                  "</body></html>"),
                                   FileEncoding{}));
    writeFile(m_dir.filePath(QStringLiteral("other.html")), "<p>other</p>");
    openAndShow(path);
    // Kept so the end of the test can show the preview never navigated away.
    const QUrl shown = page()->url();
    for (const char *id : {"near", "far", "blank"})
        evaluate(QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(id)));
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.opened.size(), 3, kWaitMs);
    // The relative link arrives as a file URL of the canonical path, with its fragment kept.
    QUrl other = QUrl::fromLocalFile(QFileInfo(m_dir.filePath("other.html")).canonicalFilePath());
    other.setFragment(QStringLiteral("x"));
    QCOMPARE(m_browser.opened.value(0), other);
    QCOMPARE(m_browser.opened.value(1), QUrl(QStringLiteral("http://example.invalid/")));
    QCOMPARE(m_browser.opened.value(2), QUrl(QStringLiteral("https://example.invalid/b")));
    // A script sending the page elsewhere is a link followed to the engine: the same happens.
    evaluate(QStringLiteral("location.href = 'other.html'"));
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.opened.size(), 4, kWaitMs);
    QCOMPARE(m_browser.opened.value(3).fileName(), QStringLiteral("other.html"));
    // The page still shows the document, since no link replaced it.
    QCOMPARE(evaluate(QStringLiteral("document.getElementById('t').textContent")).toString(),
             QStringLiteral("链接"));
    QCOMPARE(page()->url(), shown);
}

// A page that never stops and a renderer that crashes stop the preview with a message; the
// editor goes on answering meanwhile, and 重新加载 brings the page back.
void LivePreviewTest::hungAndCrashedRenderersStopThePreviewOnly()
{
    QWidget *preview = m_window->livePreview().window();
    auto *bar = named(preview, QStringLiteral("previewStopped"));
    auto *message = named<QLabel>(preview, QStringLiteral("previewStoppedText"));
    auto *reload = named<QPushButton>(preview, QStringLiteral("previewReload"));
    QVERIFY(bar && message && reload);
    QCOMPARE(reload->text(), QStringLiteral("重新加载"));

    const QString path = m_dir.filePath(QStringLiteral("loop.html"));
    writeFile(path, "<html><body><p id=\"t\">loop</p><script>while (true) {}</script>"
                    "</body></html>");
    m_window->documents().openFile(path);
    // Only reloadNow here, without waitForReload, because this page never finishes loading.
    m_window->livePreview().reloadNow();
    // The editor takes keys while the page spins.
    SourceEditor &editor = *m_window->editor();
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), kWaitMs);
    // The bar's text must name a hang, not a crash.
    QCOMPARE(message->text(), QStringLiteral("预览已停止：网页没有响应"));
    QTest::keyClicks(&editor, QStringLiteral("abc"));
    QVERIFY(editor.text().startsWith(QStringLiteral("abc")));

    // Without the loop the page shows again on 重新加载.
    editor.setText(QStringLiteral("<html><body><p id=\"t\">恢复</p></body></html>"));
    m_window->livePreview().reloadNow();
    QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(QStringLiteral("document.getElementById('t') ? "
                                "document.getElementById('t').textContent : ''"))
            .toString(),
        QStringLiteral("恢复"), kWaitMs);

    // The renderer is a separate process; killing it with SIGSEGV stands for a crash.
    const qint64 renderer = page()->renderProcessPid();
    QVERIFY(renderer > 0);
    QCOMPARE(::kill(pid_t(renderer), SIGSEGV), 0);
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), kWaitMs);
    QCOMPARE(message->text(), QStringLiteral("预览已停止：网页的渲染进程崩溃了"));

    const int loads = m_loads;
    // Clicking reload hides the bar at once, before the new load finishes, which is then awaited.
    reload->click();
    QVERIFY(!bar->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(m_loads > loads, kWaitMs);
    // The text shown comes from the editor's buffer, not from the looping file on disk.
    QCOMPARE(evaluate(QStringLiteral("document.getElementById('t').textContent")).toString(),
             QStringLiteral("恢复"));
}

// The item opens the window again after it was closed, and brings it up when it is open,
// showing the text as it is then.
void LivePreviewTest::closedWindowOpensAgain()
{
    QWidget *preview = m_window->livePreview().window();
    QVERIFY(preview->close());
    QVERIFY(!preview->isVisible());
    m_window->editor()->setText(QStringLiteral("<p id=\"t\">再来</p>"));
    // With the window closed, the edit must not start the reload timer.
    QVERIFY(!m_window->livePreview().reloadTimer().isActive());
    const int loads = m_loads;
    menuAction(*m_window, QStringLiteral("实时预览"))->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(preview->isVisible(), kWaitMs);
    // The same window object comes back rather than a new one.
    QCOMPARE(m_window->livePreview().window(), preview);
    QTRY_VERIFY_WITH_TIMEOUT(m_loads > loads, kWaitMs);
    QCOMPARE(evaluate(QStringLiteral("document.getElementById('t').textContent")).toString(),
             QStringLiteral("再来"));
    // Triggering the item while the window is open keeps it visible instead of closing it.
    menuAction(*m_window, QStringLiteral("实时预览"))->trigger();
    QVERIFY(preview->isVisible());
}

QTEST_MAIN(LivePreviewTest)
#include "tst_live_preview.moc"
