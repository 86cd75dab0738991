/*
 * Tests the editor window's browser-preview command without starting a real browser. init
 * registers BrowserStandIn as the handler for file URLs, so each preview's address lands in its
 * list, and cleanup removes the handler and checks that no top-level window is left open. The
 * data-driven test checks where a base element is put into the written preview file, with rows for
 * comments, scripts and ASP blocks. Other tests cover documents that were never saved, one file
 * per preview, removal of the preview folder and the warning shown when opening fails.
 */
#include "DialogDriver.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "document/BrowserPreview.h"
#include "document/DocumentController.h"
#include "editor/DocumentFile.h"
#include "editor/SourceEditor.h"

#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QtTest>

using namespace TestSupport;

// Stands in for the system's browser: records what it was asked to open.
class BrowserStandIn : public QObject
{
    Q_OBJECT

public:
    // URLs in the order they arrived; init clears it because the same object serves every test
    // function.
    QList<QUrl> opened;

public Q_SLOTS:
    // Found by name, because init registers the handler with the string "open", so it must stay a
    // slot with this signature.
    void open(const QUrl &url) { opened << url; }
};

namespace {

// Returns an empty array when the file cannot be read, so a missing preview file fails the byte
// comparisons rather than stopping the test.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class PreviewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pageCarriesTheTextAndABase_data();
    void pageCarriesTheTextAndABase();
    void neverSavedPageHasNoBase();
    void filesGoWithTheProgram();
    void failureIsReported();

private:
    BrowserStandIn m_browser;
    // Shared by every row and test function; it is deleted only when the test object is destroyed.
    QTemporaryDir m_dir;
};

void PreviewTest::init()
{
    m_browser.opened.clear();
    // From here on, opening a file URL through QDesktopServices calls m_browser.open instead of
    // launching a program.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_browser, "open");
}

void PreviewTest::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Any dialog still showing after a test fails it here.
    QVERIFY(visibleTopLevels().isEmpty());
}

void PreviewTest::pageCarriesTheTextAndABase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("baseAt"); // where the base element goes; -1: none is added

    const QString head = QStringLiteral("<HTML><HEAD>");
    // Tags in capitals still count, so the base goes right after the 12 characters of
    // "<HTML><HEAD>".
    QTest::newRow("after the head tag")
        << head + "<title>t</title></HEAD><body>中文<img src=\"a.png\"></body></HTML>"
        << int(head.size());
    const QString headWithProfile = QStringLiteral("<html>\r\n<head profile=\"x\">");
    QTest::newRow("head with attributes")
        << headWithProfile + "</head><body>页</body></html>" << int(headWithProfile.size());
    // Without a head tag the base goes at offset 0, before everything.
    QTest::newRow("no head") << "<p>中文</p>" << 0;
    // A page that names its own base, in any case, is written out unchanged.
    QTest::newRow("the page's own base")
        << "<html><head><BASE href=\"http://example.com/\"></head>中</html>" << -1;

    // Only the page's own markup counts: comments, scripts and ASP blocks are text to it.
    const QString afterComment = QStringLiteral("<!-- <head> 旧的 --><html><head>");
    QTest::newRow("a head in a comment before the head")
        << afterComment + "<title>中</title></head></html>" << int(afterComment.size());
    const QString commentedBase = QStringLiteral("<html><head>");
    QTest::newRow("a base in a comment")
        << commentedBase + "<!-- <base href=\"http://example.com/\"> --></head>中</html>"
        << int(commentedBase.size());
    const QString afterScript =
        QStringLiteral("<html><script>var s = \"<head><base href='x'>\";</SCRIPT><head>");
    QTest::newRow("a head and a base in a script")
        << afterScript + "</head><body>中</body></html>" << int(afterScript.size());
    const QString afterAsp = QStringLiteral(
        "<%@ LANGUAGE=\"VBSCRIPT\" %>\r\n<% Response.Write \"<head><base href=x>\" %><html><head>");
    QTest::newRow("a head and a base in an ASP block")
        << afterAsp + "</head><body>中</body></html>" << int(afterAsp.size());
    // Neither the quoted '>' nor the one inside the ASP expression ends the tag, so the base goes
    // after the last '>'.
    const QString quotedBracket = QStringLiteral("<html><head data-x=\"a>b\" lang=<%=x%>>");
    QTest::newRow("a '>' inside the head tag's values")
        << quotedBracket + "</head>中</html>" << int(quotedBracket.size());
    QTest::newRow("a header is no head") << "<html><body><header>中</header></body></html>" << 0;
    // A comment that never closes hides its head tag, so the base still goes at 0.
    QTest::newRow("a comment never closed") << "<p>中</p><!-- <head>" << 0;
}

void PreviewTest::pageCarriesTheTextAndABase()
{
    QFETCH(QString, text);
    QFETCH(int, baseAt);

    // A folder whose name needs escaping in an address.
    const QString folder = m_dir.filePath(QStringLiteral("网页 \"folder\""));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/page.html");
    // Saving first gives the document a path and folder; its saved text is then replaced and never
    // previewed.
    QVERIFY(writeDocumentFile(path, encodeDocument(QStringLiteral("<html>saved</html>"))).ok());

    EditorWindow window;
    window.show();
    window.documents().openFile(path);
    // What the browser shows is the editor's text, saved or not.
    window.editor()->selectAll();
    window.editor()->replaceSelectedText(text);
    menuAction(window, QStringLiteral("在浏览器中预览"))->trigger();

    QCOMPARE(m_browser.opened.size(), 1);
    const QString previewPath = m_browser.opened.constFirst().toLocalFile();
    // The preview file is written into the preview folder, not beside the document.
    QVERIFY(previewPath.startsWith(window.preview().folder()));
    const QByteArray bytes = fileBytes(previewPath);
    // Chinese is written as a GBK document file writes it.
    QVERIFY(bytes.contains("\xd6\xd0") || bytes.contains("\xd2\xb3"));
    if (baseAt < 0) {
        QCOMPARE(bytes, encodeDocument(text));
        return;
    }
    // Encoding the two halves separately pins the inserted element to exactly baseAt characters of
    // text.
    const QByteArray before = encodeDocument(text.left(baseAt));
    const QByteArray after = encodeDocument(text.mid(baseAt));
    QVERIFY(bytes.startsWith(before + "<base href=\""));
    QVERIFY(bytes.endsWith("\">" + after));
    // 12 is the length of `<base href="` and 2 that of `">`, so for the first row (before is 12
    // bytes) the href starts at byte 24.
    const QByteArray href =
        bytes.mid(before.size() + 12, bytes.size() - before.size() - 12 - after.size() - 2);
    // Relative addresses resolve inside the document's folder.
    QCOMPARE(QUrl::fromEncoded(href).resolved(QUrl(QStringLiteral("img/a.png"))).toLocalFile(),
             folder + QStringLiteral("/img/a.png"));
}

// An unsaved document has no folder to point at, so even with a head its preview equals the
// encoded text.
void PreviewTest::neverSavedPageHasNoBase()
{
    EditorWindow window;
    window.show();
    const QString text = QStringLiteral("<html><head></head><body>新页</body></html>");
    window.editor()->setText(text);
    menuAction(window, QStringLiteral("在浏览器中预览"))->trigger();
    QCOMPARE(m_browser.opened.size(), 1);
    QCOMPARE(fileBytes(m_browser.opened.constFirst().toLocalFile()), encodeDocument(text));
}

void PreviewTest::filesGoWithTheProgram()
{
    QString folder;
    {
        EditorWindow window;
        window.show();
        QAction *preview = menuAction(window, QStringLiteral("在浏览器中预览"));
        QCOMPARE(preview->shortcut(), QKeySequence(Qt::Key_F12));
        preview->trigger();
        // Changing the text between the two triggers shows that the second file holds the newer
        // text.
        window.editor()->setText(QStringLiteral("changed"));
        preview->trigger();
        QCOMPARE(m_browser.opened.size(), 2);
        // Each preview is a file of its own, so no browser shows a cached one.
        QVERIFY(m_browser.opened[0] != m_browser.opened[1]);
        QCOMPARE(fileBytes(m_browser.opened[1].toLocalFile()), QByteArray("changed"));
        folder = window.preview().folder();
        // The second preview leaves the first file in place.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
    }
    QVERIFY(!folder.isEmpty());
    // The window left scope above, and its preview folder went with it.
    QVERIFY(!QDir(folder).exists());
}

void PreviewTest::failureIsReported()
{
    // A handler that cannot be called makes opening the address fail, as a missing browser does.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_browser, "noSuchMethod");
    EditorWindow window;
    window.show();
    QString message;
    // Qt warns that the handler method is missing; listing the warning keeps it out of the output
    // and makes the test expect it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("noSuchMethod")));
    // The trigger runs while a warning dialog is answered with OK and its text is kept in message;
    // the test expects an empty string back.
    const QString faults = DialogDriver::runAnswering(
        [&] { menuAction(window, QStringLiteral("在浏览器中预览"))->trigger(); },
        {{QStringLiteral("warning"),
          DialogDriver::noting(&message, DialogDriver::press(QMessageBox::Ok))}});
    QCOMPARE(faults, QString());
    QVERIFY2(message.startsWith(QStringLiteral("无法启动浏览器")), qPrintable(message));
}

QTEST_MAIN(PreviewTest)
#include "tst_preview.moc"
