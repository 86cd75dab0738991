/*
 * Tests the completion list opened by the 完成标记 menu item or Alt+/, using a fresh EditorWindow for
 * each test. Test texts mark the caret with '|'. placeText removes the mark and moves Scintilla's
 * caret to its byte offset, and textWithCaret puts the mark back, so expected results are written
 * as text with the caret shown. Whether the list is open is asked of Scintilla, while shownEntries
 * reads the entries from the visible QListWidget children. The tests cover which entries each
 * context offers, what an insertion writes, how it undoes and saves, and when the list closes
 * without writing.
 */
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "document/DocumentController.h"
#include "editor/SourceEditor.h"

#include <QFile>
#include <QListWidget>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace TestSupport;

namespace {

using Sci = QsciScintillaBase;

const QString kCaretMark = QStringLiteral("|");

// The editor's text with the caret shown as '|'.
QString textWithCaret(SourceEditor &editor)
{
    // Scintilla positions are byte offsets into the UTF-8 text, so the mark goes into the bytes
    // before decoding. Inserting it at a QString index would misplace it after any non-ASCII
    // character.
    const QByteArray bytes = editor.utf8Text().toByteArray();
    const long caret = editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    return QString::fromUtf8(bytes.first(caret) + '|' + bytes.sliced(caret));
}

// Puts the text in the editor with the caret where the '|' stands.
void placeText(SourceEditor &editor, const QString &marked)
{
    // The caret goes to the UTF-8 length of the text before the mark, not to its QString index.
    // For "<p>网|" that is 3 + 3 = 6 bytes, while the index is 4.
    const qsizetype mark = marked.indexOf(kCaretMark);
    QVERIFY(mark >= 0);
    QString text = marked;
    text.remove(mark, 1);
    editor.setText(text);
    editor.SendScintilla(Sci::SCI_GOTOPOS,
                         static_cast<unsigned long>(marked.first(mark).toUtf8().size()));
}

bool listOpen(SourceEditor &editor)
{
    // SCI_AUTOCACTIVE is nonzero while an autocompletion list is shown.
    return editor.SendScintilla(Sci::SCI_AUTOCACTIVE) != 0;
}

// The entries of the open list as shown.
QStringList shownEntries(SourceEditor &editor)
{
    QStringList entries;
    // Hidden list widgets among the editor's children are skipped, so only the list on screen is
    // read.
    for (QListWidget *list : editor.findChildren<QListWidget *>())
        if (list->isVisible())
            for (int row = 0; row < list->count(); ++row)
                entries << list->item(row)->text();
    return entries;
}

QByteArray gbk(const QString &text)
{
    // Writes the opened file and builds the expected saved bytes, so both sides of the comparison
    // use the same encoder.
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

} // namespace

class TestCompletion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void menuItem();
    void contexts_data();
    void contexts();
    void nothingOffered_data();
    void nothingOffered();
    void typingNarrowsTheList();
    void doubleClickInserts();
    void caretOutOfViewIsBroughtBack();
    void escapeOrTypingAwayWritesNothing();
    void typingOpensNothing();
    void replacedTextIsNotWrittenInto();
    void oneInsertionIsOneUndo();
    void gbkDocumentSavesTheInsertedText();

private:
    SourceEditor &editor() { return *m_window->editor(); }
    // Triggers the menu action, as a user would, instead of calling a completion method directly.
    void complete() { menuAction(*m_window, QStringLiteral("完成标记"))->trigger(); }

    // Rebuilt in init for each test, so no list or text state carries over. cleanup resets it
    // before checking for visible windows.
    std::unique_ptr<EditorWindow> m_window;
    // One directory for the whole test object, shared by every test that writes files.
    QTemporaryDir m_dir;
};

void TestCompletion::init()
{
    m_window = std::make_unique<EditorWindow>();
    m_window->show();
    m_window->activateWindow();
    // The window must be active: focus moving elsewhere closes the list, as
    // escapeOrTypingAwayWritesNothing checks.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestCompletion::cleanup()
{
    m_window.reset();
    QVERIFY(visibleTopLevels().isEmpty());
}

void TestCompletion::menuItem()
{
    QAction *item = menuAction(*m_window, QStringLiteral("完成标记"));
    QVERIFY(item);
    QCOMPARE(item->shortcut(), QKeySequence(QStringLiteral("Alt+/")));
    // The key opens the list as the menu item does.
    placeText(editor(), QStringLiteral("<p>x</|"));
    editor().setFocus();
    QTRY_VERIFY(editor().hasFocus());
    QTest::keyClick(&editor(), Qt::Key_Slash, Qt::AltModifier);
    QTRY_VERIFY(listOpen(editor()));
    // p is the only open element, so the end-tag list starts with it.
    QCOMPARE(shownEntries(editor()).value(0), QStringLiteral("p"));
}

// Columns: a file name (empty keeps the window's own page), the text with its caret mark, the
// first entries expected, keys typed while the list is open, and the text with caret after Return.
void TestCompletion::contexts_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("firstEntries");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");

    const QString html;
    QTest::newRow("element after <")
        << html << "<body><|</body>" << QStringList{"a", "abbr", "abbrev"} << ""
        << "<body><a|</body>";
    // The capitals typed are replaced by the lowercase name; typing v narrows the list to div.
    QTest::newRow("typed prefix in capitals, narrowed by typing")
        << html << "<DI|" << QStringList{"dialog", "dir", "div"} << "v"
        << "<div|";
    // With the caret inside a name, the whole name is replaced: "<ta|ble>" becomes "<table|>", not
    // a doubled tail.
    QTest::newRow("inside a tag name") << html << "<ta|ble>" << QStringList{"tab", "table"} << "bl"
                                       << "<table|>";
    // Void elements, self-closed tags, comments, scripts and server script open nothing.
    const QString nested = "<html><body><div><br><img src=\"a.png\"/><!-- <p> --><p>x</p>"
                           "<script>if (a<b) f();</script><% if a<b then %>\r\n";
    // Expected order is div, body, html: innermost first. br and img add nothing, p is closed, and
    // the p inside the comment and the a<b in script and server script count for nothing.
    QTest::newRow("end tag: innermost open element first")
        << html << nested + "</|" << QStringList{"div", "body", "html"} << "" << nested + "</div>|";
    // The > already after the caret is not doubled, and the caret ends past it.
    QTest::newRow("end tag: existing > stepped over")
        << html << "<ul><li>a</|>" << QStringList{"li", "ul", "a"} << ""
        << "<ul><li>a</li>|";
    QTest::newRow("end tag: typed prefix")
        << html << "<table><tr><td>x</t|" << QStringList{"td", "tr", "table"} << ""
        << "<table><tr><td>x</td>|";
    QTest::newRow("end tag inside a script")
        << html << "<div><script>var a = 1;</|" << QStringList{"script", "div"} << ""
        << "<div><script>var a = 1;</script>|";
    // Inserting an attribute writes name="" with the caret between the quotes.
    QTest::newRow("attributes of the element, own ones first")
        << html << "<a href=\"x\" |>" << QStringList{"charset", "coords", "download"} << ""
        << "<a href=\"x\" charset=\"|\">";
    // alt and border are already present, one after the caret and one unquoted, so neither is
    // offered.
    QTest::newRow("attributes already present left out, after the caret too")
        << html << "<img | alt=\"\" border=0>" << QStringList{"align", "crossorigin", "decoding"}
        << ""
        << "<img align=\"|\" alt=\"\" border=0>";
    QTest::newRow("global attributes") << html << "<p cla|" << QStringList{"class"} << ""
                                       << "<p class=\"|\"";
    QTest::newRow("attribute with a hyphen")
        << html << "<meta http-|" << QStringList{"http-equiv"} << ""
        << "<meta http-equiv=\"|\"";
    QTest::newRow("attribute with a colon")
        << html << "<html xml:|>" << QStringList{"xml:lang"} << ""
        << "<html xml:lang=\"|\">";
    // Typing ch narrows the list to checkbox. The value fills the quotes and the caret lands after
    // the closing quote.
    QTest::newRow("input type values")
        << html << "<input type=\"|\">" << QStringList{"button", "checkbox", "color"} << "ch"
        << "<input type=\"checkbox\"|>";
    // An unquoted value stays unquoted.
    QTest::newRow("unquoted target value")
        << html << "<a target=_b|>" << QStringList{"_blank"} << ""
        << "<a target=_blank|>";
    // Single quotes work like double ones.
    QTest::newRow("method of a form") << html << "<form method='p|'>" << QStringList{"post"} << ""
                                      << "<form method='post'|>";
    // The inserted word takes the list's lower case: Resp becomes response.
    QTest::newRow("server script words") << html << "<% Resp|" << QStringList{"response"} << ""
                                         << "<% response|";
    // Here the list's capitals replace the lowercase http_r that was typed.
    QTest::newRow("server variables")
        << html << "<%= Request.ServerVariables(\"http_r|\")%>" << QStringList{"HTTP_REFERER"} << ""
        << "<%= Request.ServerVariables(\"HTTP_REFERER|\")%>";
    // Typing ground-co narrows the list from back... to background-color.
    QTest::newRow("style element")
        << html << "<style>\r\nbody { back|"
        << QStringList{"backdrop-filter", "backface-visibility", "background"} << "ground-co"
        << "<style>\r\nbody { background-color|";
    QTest::newRow("style hidden from old browsers in a comment")
        << html << "<style><!--\r\np { co|" << QStringList{"color", "color-scheme"} << ""
        << "<style><!--\r\np { color|";
    // The document comes from a file named sheet.css rather than the html page, so bare properties
    // are offered.
    QTest::newRow("style sheet file")
        << "sheet.css"
        << "p {\r\n  col|\r\n}" << QStringList{"color", "color-scheme", "column-count"} << ""
        << "p {\r\n  color|\r\n}";
    QTest::newRow("style attribute")
        << html << "<p style=\"color: red; font-w|\">" << QStringList{"font-weight"} << ""
        << "<p style=\"color: red; font-weight|\">";
}

void TestCompletion::contexts()
{
    QFETCH(QString, fileName);
    QFETCH(QString, text);
    QFETCH(QStringList, firstEntries);
    QFETCH(QString, typed);
    QFETCH(QString, result);

    // For a named file, the text without its mark is written and opened so the document takes that
    // name. placeText then sets the same text together with its caret.
    if (!fileName.isEmpty()) {
        const QString path = m_dir.filePath(fileName);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QString(text).remove(kCaretMark).toUtf8());
        file.close();
        m_window->documents().openFile(path);
    }
    placeText(editor(), text);
    complete();
    QVERIFY(listOpen(editor()));
    // Only the leading entries are compared; the list can be longer.
    QCOMPARE(shownEntries(editor()).mid(0, firstEntries.size()), firstEntries);
    if (!typed.isEmpty())
        QTest::keyClicks(&editor(), typed);
    QVERIFY(listOpen(editor()));
    // Return takes the selected entry and must close the list.
    QTest::keyClick(&editor(), Qt::Key_Return);
    QVERIFY(!listOpen(editor()));
    QCOMPARE(textWithCaret(editor()), result);
}

void TestCompletion::nothingOffered_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain text") << "<p>hello wor|ld</p>";
    QTest::newRow("comment") << "<!-- <|";
    QTest::newRow("script") << "<script>var a = b|";
    QTest::newRow("css value") << "<style>p { color: re|";
    QTest::newRow("css selector") << "<style>p|";
    // Right after a closing quote nothing is offered, unlike after a blank.
    QTest::newRow("right after a value") << "<a href=\"x\"|";
    QTest::newRow("free value") << "<a href=\"|\">";
    QTest::newRow("self-closing slash") << "<br /|";
    // No element name starts with zq, so no list opens at all, not even an empty one.
    QTest::newRow("no element starts so") << "<zq|";
}

void TestCompletion::nothingOffered()
{
    QFETCH(QString, text);
    placeText(editor(), text);
    complete();
    QVERIFY(!listOpen(editor()));
    // Text and caret must both be exactly as placed.
    QCOMPARE(textWithCaret(editor()), text);
}

void TestCompletion::typingNarrowsTheList()
{
    placeText(editor(), QStringLiteral("<b|"));
    complete();
    QVERIFY(shownEntries(editor()).contains(QStringLiteral("base")));
    QTest::keyClicks(&editor(), QStringLiteral("od"));
    QCOMPARE(shownEntries(editor()), QStringList{QStringLiteral("body")});
    // Deleting the two typed letters widens the list again while it stays open.
    QTest::keyClick(&editor(), Qt::Key_Backspace);
    QTest::keyClick(&editor(), Qt::Key_Backspace);
    QVERIFY(listOpen(editor()));
    QVERIFY(shownEntries(editor()).contains(QStringLiteral("base")));
    QTest::keyClick(&editor(), Qt::Key_R);
    QCOMPARE(shownEntries(editor()), QStringList{QStringLiteral("br")});
    // A blank ends the name: the list closes, and no list of attributes takes its place.
    QTest::keyClick(&editor(), Qt::Key_Space);
    QVERIFY(!listOpen(editor()));
    QCOMPARE(textWithCaret(editor()), QStringLiteral("<br |"));
}

void TestCompletion::doubleClickInserts()
{
    placeText(editor(), QStringLiteral("<ul><li>a</|"));
    complete();
    QListWidget *list = nullptr;
    for (QListWidget *candidate : editor().findChildren<QListWidget *>())
        if (candidate->isVisible())
            list = candidate;
    QVERIFY(list);
    QCOMPARE(list->item(1)->text(), QStringLiteral("ul"));
    const QPoint second = list->visualItemRect(list->item(1)).center();
    // A single click first, then a double click on the same item, which inserts the second entry
    // rather than the first.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
    QTRY_VERIFY(!listOpen(editor()));
    // Picking ul closes ul directly, even though li is the innermost open element.
    QCOMPARE(textWithCaret(editor()), QStringLiteral("<ul><li>a</ul>|"));
}

void TestCompletion::caretOutOfViewIsBroughtBack()
{
    // A line far wider than any screen, scrolled back to its start.
    placeText(editor(),
              QStringLiteral("<p>") + QString(20000, QLatin1Char('x')) + QStringLiteral("</|"));
    // Scrolled to the left edge while the caret stays at the far end of the 20000-character line.
    editor().SendScintilla(Sci::SCI_SETXOFFSET, 0UL);
    complete();
    QVERIFY(listOpen(editor()));
    // Opening the list scrolled the view back toward the caret.
    QVERIFY(editor().SendScintilla(Sci::SCI_GETXOFFSET) > 0);
    QTest::keyClick(&editor(), Qt::Key_Return);
    QVERIFY(textWithCaret(editor()).endsWith(QStringLiteral("x</p>|")));
}

void TestCompletion::escapeOrTypingAwayWritesNothing()
{
    placeText(editor(), QStringLiteral("<p>x</|"));
    complete();
    QVERIFY(listOpen(editor()));
    QTest::keyClick(&editor(), Qt::Key_Escape);
    QVERIFY(!listOpen(editor()));
    QCOMPARE(textWithCaret(editor()), QStringLiteral("<p>x</|"));

    complete();
    QVERIFY(listOpen(editor()));
    // Letters that no entry starts with close the list. The following Return is then an ordinary
    // newline, inserting CR LF.
    QTest::keyClicks(&editor(), QStringLiteral("zz"));
    QVERIFY(!listOpen(editor()));
    QTest::keyClick(&editor(), Qt::Key_Return);
    QCOMPARE(textWithCaret(editor()), QStringLiteral("<p>x</zz\r\n|"));

    placeText(editor(), QStringLiteral("<p>x</|"));
    complete();
    // Moving the caret closes the list and writes nothing; the caret is just one step left.
    QTest::keyClick(&editor(), Qt::Key_Left);
    QVERIFY(!listOpen(editor()));
    QCOMPARE(textWithCaret(editor()), QStringLiteral("<p>x<|/"));

    // The focus going elsewhere, to a reference list say, closes it too.
    complete();
    QVERIFY(listOpen(editor()));
    // The reference list in the window, given focus to draw the focus away from the editor.
    auto *referenceList = m_window->findChild<QListWidget *>(QStringLiteral("列表框1"));
    referenceList->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), referenceList);
    QVERIFY(!listOpen(editor()));
    QCOMPARE(textWithCaret(editor()), QStringLiteral("<p>x<|/"));
}

void TestCompletion::typingOpensNothing()
{
    placeText(editor(), QStringLiteral("<div>|"));
    editor().setFocus();
    QTest::keyClicks(&editor(), QStringLiteral("<p cl"));
    QVERIFY(!listOpen(editor()));
    // Tab and Return go into the text as characters, showing that no list was there to take them.
    QTest::keyClick(&editor(), Qt::Key_Tab);
    QTest::keyClick(&editor(), Qt::Key_Return);
    QTest::keyClicks(&editor(), QStringLiteral("</"));
    QVERIFY(!listOpen(editor()));
    QCOMPARE(textWithCaret(editor()), QStringLiteral("<div><p cl\t\r\n</|"));
}

void TestCompletion::replacedTextIsNotWrittenInto()
{
    placeText(editor(), QStringLiteral("<p>x</|"));
    complete();
    // Replacing the whole text leaves Scintilla's list open.
    placeText(editor(), QStringLiteral("<div>abc|"));
    QVERIFY(listOpen(editor()));
    // Return with the stale list writes nothing into the new text, not even a line break.
    QTest::keyClick(&editor(), Qt::Key_Return);
    QVERIFY(!listOpen(editor()));
    QCOMPARE(textWithCaret(editor()), QStringLiteral("<div>abc|"));
}

void TestCompletion::oneInsertionIsOneUndo()
{
    const QString before = QStringLiteral("<table><tr><td>网页</td></tr>\r\n<tr><td>x</t");
    placeText(editor(), before + kCaretMark);
    const QByteArray bytes = editor().utf8Text().toByteArray();
    // Emptying the undo buffer leaves the insertion as the only undoable step. One undo must
    // restore the bytes and leave nothing to undo.
    editor().SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    complete();
    QTest::keyClick(&editor(), Qt::Key_Return);
    // "</t" completes to td; only "d>" is added after the typed prefix.
    QCOMPARE(textWithCaret(editor()), before + QStringLiteral("d>|"));
    m_window->editMenuAction(Command::Undo)->trigger();
    QCOMPARE(editor().utf8Text().toByteArray(), bytes);
    QVERIFY(!editor().SendScintilla(Sci::SCI_CANUNDO));
}

void TestCompletion::gbkDocumentSavesTheInsertedText()
{
    const QString path = m_dir.filePath(QStringLiteral("page.html"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The page is opened from GB18030 bytes with an unclosed b inside an unclosed p.
    file.write(gbk(QStringLiteral("<p title=\"网页\">说明文字<b>粗体</")));
    file.close();
    m_window->documents().openFile(path);
    editor().SendScintilla(Sci::SCI_DOCUMENTEND);
    complete();
    // b is the innermost open element, so it comes first; Down moves to the second entry, p.
    QCOMPARE(shownEntries(editor()).value(0), QStringLiteral("b"));
    QTest::keyClick(&editor(), Qt::Key_Down);
    QTest::keyClick(&editor(), Qt::Key_Return);
    const QString saved = m_dir.filePath(QStringLiteral("saved.html"));
    QVERIFY(m_window->documents().saveFile(saved));
    QFile result(saved);
    QVERIFY(result.open(QIODevice::ReadOnly));
    // The saved file must be the same encoding, with only "p>" added to the original bytes.
    QCOMPARE(result.readAll(), gbk(QStringLiteral("<p title=\"网页\">说明文字<b>粗体</p>")));
}

QTEST_MAIN(TestCompletion)
#include "tst_completion.moc"
