/*
 * Checks the source editor's code folding on HTML-like text: which lines become fold headers, that
 * commands moving the caret into a folded region unfold it, that clicking the fold margin folds
 * and unfolds without touching the text, and that a document adopted unstyled has no fold points.
 * Each test gets a fresh EditorWindow from init, and cleanup checks that no top-level window
 * outlives it. The helpers style the text before reading fold levels, convert the editor's caret
 * line to the zero-based lines Scintilla uses, and flush painting and events before and after a
 * fold.
 */
#include "DialogDriver.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "editor/ScintillaDocument.h"
#include "editor/SourceEditor.h"
#include "search/FindDialog.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace TestSupport;

namespace {

using Sci = QsciScintillaBase;

// Lines (from 0) where a fold starts.
QList<int> foldHeaders(SourceEditor &editor)
{
    // Fold levels are set while the lexer styles the text, so the whole text (0 to -1, the end) is
    // styled first; lines not yet styled would report no header flag.
    editor.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    QList<int> headers;
    // The header flag sits in the fold level beside the nesting depth, which this helper ignores.
    for (int line = 0; line < editor.lines(); ++line)
        if (editor.SendScintilla(Sci::SCI_GETFOLDLEVEL, line) & Sci::SC_FOLDLEVELHEADERFLAG)
            headers << line;
    return headers;
}

bool lineVisible(SourceEditor &editor, int line)
{
    return editor.SendScintilla(Sci::SCI_GETLINEVISIBLE, line) != 0;
}

int caretLine(SourceEditor &editor)
{
    // Subtracting one puts the editor's caret line into the zero-based numbering that SCI_GOTOLINE
    // and SCI_GETLINEVISIBLE use here, so it can be compared with kHiddenLine.
    return editor.caretLine() - 1;
}

void putCaretOnLine(SourceEditor &editor, int line)
{
    editor.SendScintilla(Sci::SCI_GOTOLINE, line);
}

void settle(SourceEditor &editor)
{
    // Repainting and then processing events delivers pending notifications, such as caret moves,
    // before the test goes on.
    editor.viewport()->repaint();
    QCoreApplication::processEvents();
}

// A page whose line 2 opens an element that hides line 3 when folded.
const QString kPage = QStringLiteral(
    "<html>\r\n<body>\r\n<div>\r\n<p>target</p>\r\n</div>\r\n</body>\r\n</html>\r\n");
constexpr int kFoldedHeader = 2;
constexpr int kHiddenLine = 3;

} // namespace

class FoldingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void foldPoints_data();
    void foldPoints();
    void commandsUnfold_data();
    void commandsUnfold();
    void marginClickFoldsWithoutChangingText();
    void unhighlightedDocumentHasNoFoldPoints();

private:
    void fold(int line);

    // Recreated in init, so each test function starts with a new editor and no dialogs left from
    // the one before.
    std::unique_ptr<EditorWindow> m_window;
};

void FoldingTest::init()
{
    m_window = std::make_unique<EditorWindow>();
    m_window->show();
    m_window->activateWindow();
    // Menu actions and mouse clicks later go to this window, so it must be active, not just shown.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void FoldingTest::cleanup()
{
    m_window.reset();
    // Destroying the window must also take down any dialog it opened, such as the find dialog.
    QVERIFY(visibleTopLevels().isEmpty());
}

void FoldingTest::fold(int line)
{
    SourceEditor &editor = *m_window->editor();
    // Styling first gives the header its fold level; SCI_FOLDLINE on a line without the header
    // flag would hide nothing.
    foldHeaders(editor);
    // The caret move made before is reported first, as when the user clicks the margin later.
    settle(editor);
    // Contracting hides the lines under the header; the header line itself stays visible.
    editor.SendScintilla(Sci::SCI_FOLDLINE, line, long(Sci::SC_FOLDACTION_CONTRACT));
    settle(editor);
}

void FoldingTest::foldPoints_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("headers");

    // Each expected list holds zero-based header lines: nested blocks give one header per level,
    // and blocks that open and close on one line give none.
    QTest::newRow("element") << "<div>\n<p>a</p>\n</div>\n" << QList<int>{0};
    QTest::newRow("nested elements") << "<ul>\r\n<li>\r\na\r\n</li>\r\n</ul>\r\n"
                                     << QList<int>{0, 1};
    QTest::newRow("comment") << "<p>a</p>\n<!--\nnote\n-->\n" << QList<int>{1};
    QTest::newRow("script") << "<script>\nvar a = 1;\n</script>\n" << QList<int>{0};
    QTest::newRow("style") << "<style>\np { color: red; }\n</style>\n" << QList<int>{0};
    QTest::newRow("ASP block") << "<p>a</p>\n<%\nx = 1\n%>\n" << QList<int>{1};
    QTest::newRow("one-line elements") << "<p>a</p>\n<p>b</p>\n" << QList<int>{};
}

void FoldingTest::foldPoints()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, headers);

    SourceEditor &editor = *m_window->editor();
    editor.setText(text);
    QCOMPARE(foldHeaders(editor), headers);
}

void FoldingTest::commandsUnfold_data()
{
    QTest::addColumn<QString>("command");

    QTest::newRow("find") << "find";
    QTest::newRow("go to line") << "go to line";
    QTest::newRow("undo") << "undo";
    QTest::newRow("snippet") << "snippet";
}

void FoldingTest::commandsUnfold()
{
    QFETCH(QString, command);

    SourceEditor &editor = *m_window->editor();
    editor.setText(kPage);
    // Undo needs an edit to undo: "new" is typed on the line about to be hidden, so undoing it
    // puts the caret back inside the fold.
    if (command == QLatin1String("undo")) {
        putCaretOnLine(editor, kHiddenLine);
        editor.InsertAtCaret(QStringLiteral("new"));
    }
    // The snippet goes where the caret is: inside the element about to fold.
    putCaretOnLine(editor, command == QLatin1String("snippet") ? kHiddenLine : 0);
    fold(kFoldedHeader);
    // Without this precondition the visibility checks at the end would pass even if no command
    // unfolded anything.
    QVERIFY(!lineVisible(editor, kHiddenLine));

    if (command == QLatin1String("find")) {
        // "target" occurs only on the hidden line, so a successful find must land there.
        menuAction(*m_window, QStringLiteral("查找..."))->trigger();
        FindDialog &dialog = m_window->findDialog();
        named<QLineEdit>(&dialog, QStringLiteral("findText"))->setText(QStringLiteral("target"));
        QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("findNext")), Qt::LeftButton);
    } else if (command == QLatin1String("go to line")) {
        // runAnswering triggers the action and answers the modal dialog found by object name; an
        // empty result means nothing went wrong. The dialog takes lines from 1, so kHiddenLine + 1
        // gives 4.
        const QString faults = DialogDriver::runAnswering(
            [&] { menuAction(*m_window, QStringLiteral("转到行..."))->trigger(); },
            {{QStringLiteral("GoToLineDialog"), [](QWidget *modal) {
                  auto *dialog = qobject_cast<QInputDialog *>(modal);
                  dialog->setTextValue(QString::number(kHiddenLine + 1));
                  dialog->accept();
              }}});
        QCOMPARE(faults, QString());
    } else if (command == QLatin1String("undo")) {
        menuAction(*m_window, QStringLiteral("撤消"))->trigger();
        // The text must equal the page exactly, showing the insertion was undone and nothing else
        // changed.
        QCOMPARE(editor.text(), kPage);
    } else {
        m_window->run(SnippetId::Table);
        QVERIFY(editor.text() != kPage);
    }
    settle(editor);
    // Whatever the command, the caret must end at or below the hidden line, that line must show
    // again, and so must the caret's own line.
    QVERIFY(caretLine(editor) >= kHiddenLine);
    QVERIFY(lineVisible(editor, kHiddenLine));
    QVERIFY(lineVisible(editor, caretLine(editor)));
}

void FoldingTest::marginClickFoldsWithoutChangingText()
{
    SourceEditor &editor = *m_window->editor();
    editor.setText(kPage);
    // Clearing the flag lets the check after the click show that folding did not mark the document
    // changed.
    editor.setModified(false);
    const QByteArray before = editor.utf8Text().toByteArray();
    foldHeaders(editor);
    settle(editor);
    int x = 0;
    // x ends at the horizontal middle of the fold margin: the widths of all margins to its left
    // plus half its own.
    for (int margin = 0; margin < SourceEditor::kFoldMargin; ++margin)
        x += editor.marginWidth(margin);
    x += editor.marginWidth(SourceEditor::kFoldMargin) / 2;
    // y is the top of the header line plus half a text height, the vertical middle of that line.
    const long lineStart = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, kFoldedHeader);
    const int y = int(editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, lineStart)) +
                  int(editor.SendScintilla(Sci::SCI_TEXTHEIGHT, kFoldedHeader)) / 2;

    QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, QPoint(x, y));
    // Folding happens while the click is handled as events, so the check is retried until it
    // holds.
    QTRY_VERIFY(!lineVisible(editor, kHiddenLine));
    QCOMPARE(editor.utf8Text().toByteArray(), before);
    QVERIFY(!editor.isModified());

    // The same spot clicked again must unfold the header and still leave the bytes as they were.
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, QPoint(x, y));
    QTRY_VERIFY(lineVisible(editor, kHiddenLine));
    QCOMPARE(editor.utf8Text().toByteArray(), before);
}

void FoldingTest::unhighlightedDocumentHasNoFoldPoints()
{
    SourceEditor &editor = *m_window->editor();
    QsciScintillaBase factory;
    // The document is built apart from the editor with styling off (false), and is then adopted
    // with styling off too.
    ScintillaDocument document = ScintillaDocument::create(factory, kPage.size(), false);
    QVERIFY(document.append(kPage.toUtf8()));
    editor.adoptDocument(std::move(document), false);
    QCOMPARE(foldHeaders(editor), QList<int>{});

    // Highlighted again, the same text folds.
    editor.setText(QString());
    // Same text, created and adopted with styling on; only now does the div line become a header.
    ScintillaDocument styled = ScintillaDocument::create(factory, kPage.size(), true);
    QVERIFY(styled.append(kPage.toUtf8()));
    editor.adoptDocument(std::move(styled), true);
    QVERIFY(foldHeaders(editor).contains(kFoldedHeader));
}

QTEST_MAIN(FoldingTest)
#include "tst_folding.moc"
