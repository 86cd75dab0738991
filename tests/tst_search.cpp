/*
 * Checks finding and replacing in EditorWindow through its menus, keys and FindDialog. It covers
 * menu layout and shortcuts, Find Next under each option, the status texts, and bad or runaway
 * regular expressions. It also covers finds that FindJob runs in slices, Replace All through
 * ReplaceAllJob with its single undo step, the selection after it, jobs stopped midway or taken
 * along by a closing window, the whole-word rule with and without highlighting, and Go To Line.
 * init gives each test function a shown, active window; cleanup destroys it and expects no
 * top-level window left. Positions are compared in characters through selectedCharacters and
 * putCaretAtCharacter, so each Chinese character counts once, and GateHold closes WorkerGate to
 * hold a job's worker at a known point.
 */
#include "DialogDriver.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "editing/GoToLine.h"
#include "editor/ScintillaDocument.h"
#include "editor/SourceEditor.h"
#include "editor/WorkerGate.h"
#include "search/FindDialog.h"
#include "search/FindJob.h"
#include "search/MatchCounter.h"
#include "search/ReplaceAllJob.h"
#include "search/TextSearch.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

using namespace TestSupport;

namespace {

using Sci = QsciScintillaBase;

// The captions of a menu of the bar, separators as "-".
QStringList menuCaptions(EditorWindow &window, const QString &title)
{
    // Bar items are matched by exact title, spaces included; no match gives an empty list, which
    // then fails the comparison.
    QStringList captions;
    for (QAction *bar : window.menuBar()->actions())
        if (bar->text() == title)
            for (QAction *action : bar->menu()->actions())
                captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

// Option letters: c case, w whole word, r regular expression, b backwards, n no wrap-around.
void setOptions(FindDialog &dialog, const QString &letters)
{
    // Every check box is set on each call, so letters left out clear their options; wrap-around is
    // the inverse, on unless "n" is given. For "rb", regular expression and backwards are on,
    // match case and whole word are off, and wrap-around is on.
    const std::pair<const char *, bool> checks[] = {{"matchCase", letters.contains(u'c')},
                                                    {"wholeWord", letters.contains(u'w')},
                                                    {"regularExpression", letters.contains(u'r')},
                                                    {"backwards", letters.contains(u'b')},
                                                    {"wrapAround", !letters.contains(u'n')}};
    for (const auto &[name, checked] : checks)
        named<QCheckBox>(&dialog, QString::fromUtf8(name))->setChecked(checked);
}

// Character offsets of the selection, as the user counts.
std::pair<int, int> selectedCharacters(SourceEditor &editor)
{
    // Scintilla reports the selection in bytes; counting characters from 0 up to each end converts
    // them, so a Chinese character that takes several bytes counts once.
    const long start = editor.SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long end = editor.SendScintilla(Sci::SCI_GETSELECTIONEND);
    return {static_cast<int>(editor.SendScintilla(Sci::SCI_COUNTCHARACTERS, 0UL, start)),
            static_cast<int>(editor.SendScintilla(Sci::SCI_COUNTCHARACTERS, 0UL, end))};
}

void putCaretAtCharacter(SourceEditor &editor, int character)
{
    // SCI_POSITIONRELATIVE walks the given number of characters from position 0 to a byte
    // position; SCI_GOTOPOS then puts the caret there and drops any selection.
    const long position = editor.SendScintilla(Sci::SCI_POSITIONRELATIVE, 0UL, long(character));
    editor.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(position));
}

ReplaceAllJob &replaceAllJob(FindDialog &dialog)
{
    // Dereferenced without a check: the dialog is taken to have a ReplaceAllJob child.
    return *dialog.findChild<ReplaceAllJob *>();
}

// A stray byte of a file as the editor keeps it: a character of a private range.
QByteArray strayMark(unsigned char byte)
{
    // Each byte value lands on its own code point of the private range, base plus byte, so
    // different stray bytes never share a mark; in UTF-8 each mark takes four bytes.
    const char32_t code = 0x10FE00 + byte;
    return QString::fromUcs4(&code, 1).toUtf8();
}

// Shows UTF-8 text as the editor shows a file it opened: highlighted, or as a big file is,
// without highlighting.
bool showText(SourceEditor &editor, const QByteArray &utf8, bool highlighted)
{
    // A throwaway widget serves as the factory ScintillaDocument::create takes; the document it
    // makes is sized for the given bytes and then handed over to the editor.
    QsciScintillaBase factory;
    ScintillaDocument document = ScintillaDocument::create(factory, utf8.size(), highlighted);
    // A failed append returns false, so the caller's QVERIFY fails instead of testing an empty
    // editor.
    if (!document.append(utf8))
        return false;
    editor.adoptDocument(std::move(document), highlighted);
    return true;
}

// Holds the workers at their gate from its start when asked to, until it is opened or goes.
class GateHold
{
public:
    explicit GateHold(bool hold)
    {
        if (hold)
            WorkerGate::close();
    }
    // The destructor opens the gate even when this object did not close it, so a test that fails
    // and returns early still lets the workers go.
    ~GateHold() { open(); }
    // Not copyable, so a second object cannot open the gate while a hold is meant to last.
    GateHold(const GateHold &) = delete;
    GateHold &operator=(const GateHold &) = delete;
    void open() { WorkerGate::open(); }
};

} // namespace

class SearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void menuItemsFollowTheEditItems();
    void shortcutsOpenAndFind();

    void find_data();
    void find();
    void wrapAroundAndNotFound();
    void findsBytesAroundStrayBytes();
    void badPatternIsSaidInPlace();
    void backtrackingPatternsStop_data();
    void backtrackingPatternsStop();
    void findWindowKeepsOffTheMatch();
    void findRunsInSlices_data();
    void findRunsInSlices();

    void replaceAll_data();
    void replaceAll();
    void selectionFollowsTheReplacements_data();
    void selectionFollowsTheReplacements();
    void replaceOneAtATime();
    void replaceAllRunsInSteps();
    void replaceAllStopped_data();
    void replaceAllStopped();
    void progressWindowOfReplaceAll();
    void windowGoesDuringReplaceAll_data();
    void windowGoesDuringReplaceAll();
    void fieldsTakeLongTexts();
    void wholeWordInTheEditor_data();
    void wholeWordInTheEditor();

    void parsePlace_data();
    void parsePlace();
    void goToLine_data();
    void goToLine();

private:
    FindDialog &openFind(const QString &text, const QString &options, bool replacing = false);

    // A pointer, so a test can destroy the window midway and then check through QPointer that the
    // jobs went with it.
    std::unique_ptr<EditorWindow> m_window;
};

void SearchTest::init()
{
    m_window = std::make_unique<EditorWindow>();
    m_window->show();
    m_window->activateWindow();
    // An active window is needed for the shortcuts and key clicks the tests send.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void SearchTest::cleanup()
{
    // Reset first, so the check then sees no top-level window left; that also covers the find
    // dialog and any progress window.
    m_window.reset();
    QVERIFY(visibleTopLevels().isEmpty());
}

FindDialog &SearchTest::openFind(const QString &text, const QString &options, bool replacing)
{
    // The replace item opens the same FindDialog with its replace field shown; the find text and
    // all five options are set anew on each call.
    menuAction(*m_window, replacing ? QStringLiteral("替换...") : QStringLiteral("查找..."))
        ->trigger();
    FindDialog &dialog = m_window->findDialog();
    named<QLineEdit>(&dialog, QStringLiteral("findText"))->setText(text);
    setOptions(dialog, options);
    return dialog;
}

void SearchTest::menuItemsFollowTheEditItems()
{
    const QStringList edit = menuCaptions(*m_window, QStringLiteral("  编辑  "));
    const QStringList expected{
        "撤消",    "-",         "剪切",       "复制",     "粘贴",
        "删除",    "-",         "选择全部的", "-",        "查找...",
        "替换...", "转到行...", "完成标记",   "展开缩写", "在文件夹中查找/替换..."};
    QCOMPARE(edit, expected);
    const QStringList tools = menuCaptions(*m_window, QStringLiteral("  工具"));
    QCOMPARE(tools, (QStringList{"vb参考", "html参考", "ihtml参考", "asp参考", "-",
                                 "在浏览器中预览", "检查网页", "实时预览"}));
    QCOMPARE(menuAction(*m_window, "查找...")->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    QCOMPARE(menuAction(*m_window, "替换...")->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
    QCOMPARE(menuAction(*m_window, "转到行...")->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+G")));
    QCOMPARE(menuAction(*m_window, "在浏览器中预览")->shortcut(),
             QKeySequence(QStringLiteral("F12")));
    // The design's items keep having no keys, and the right-button menu is unchanged.
    for (QAction *action : m_window->contextMenu()->actions())
        QVERIFY(action->shortcut().isEmpty());
    // The right-button menu is expected to keep exactly six items.
    QCOMPARE(m_window->contextMenu()->actions().size(), 6);
    QVERIFY(menuAction(*m_window, "撤消")->shortcut().isEmpty());
}

void SearchTest::shortcutsOpenAndFind()
{
    SourceEditor &editor = *m_window->editor();
    // In "one two one two" the words stand at characters 0–3, 4–7, 8–11 and 12–15. F3 from 0
    // selects 4–7, then 12–15, and Shift+F3 goes back to 4–7.
    editor.setText(QStringLiteral("one two one two"));
    editor.setFocus();
    QTRY_VERIFY(editor.hasFocus());
    QTest::keyClick(&editor, Qt::Key_F, Qt::ControlModifier);
    FindDialog &dialog = m_window->findDialog();
    QTRY_VERIFY(dialog.isVisible());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("查找"));
    QVERIFY(!named<QLineEdit>(&dialog, QStringLiteral("replaceText"))->isVisible());
    named<QLineEdit>(&dialog, QStringLiteral("findText"))->setText(QStringLiteral("two"));

    // F3 and Shift+F3 work from the editor, the window's options aside.
    m_window->activateWindow();
    editor.setFocus();
    QTRY_VERIFY(editor.hasFocus());
    putCaretAtCharacter(editor, 0);
    QTest::keyClick(&editor, Qt::Key_F3);
    QCOMPARE(selectedCharacters(editor), std::make_pair(4, 7));
    QTest::keyClick(&editor, Qt::Key_F3);
    QCOMPARE(selectedCharacters(editor), std::make_pair(12, 15));
    QTest::keyClick(&editor, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(selectedCharacters(editor), std::make_pair(4, 7));

    QTest::keyClick(&editor, Qt::Key_H, Qt::ControlModifier);
    QTRY_COMPARE(dialog.windowTitle(), QStringLiteral("替换"));
    QVERIFY(named<QLineEdit>(&dialog, QStringLiteral("replaceText"))->isVisible());
    // The selected word is taken into the search field.
    QCOMPARE(named<QLineEdit>(&dialog, QStringLiteral("findText"))->text(), QStringLiteral("two"));

    m_window->activateWindow();
    editor.setFocus();
    QTRY_VERIFY(editor.hasFocus());
    bool asked = false;
    // runAnswering answers the GoToLineDialog by rejecting it; asked proves that Ctrl+G opened it.
    const QString faults = DialogDriver::runAnswering(
        [&] { QTest::keyClick(&editor, Qt::Key_G, Qt::ControlModifier); },
        {{QStringLiteral("GoToLineDialog"), [&asked](QWidget *modal) {
              asked = true;
              static_cast<QDialog *>(modal)->reject();
          }}});
    QCOMPARE(faults, QString());
    QVERIFY(asked);
}

void SearchTest::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("start"); // in characters
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("count");

    // Without "c" case is ignored, so from the caret at 0 "Abc" at 3–6 is found first and all
    // three spellings are counted.
    QTest::newRow("plain, any case") << "xx Abc abc ABC" << 0 << "abc"
                                     << "" << 3 << 6 << 3;
    // "concat" and "cats" hold "cat" but not as a whole word, so only the one at 7–10 counts.
    QTest::newRow("whole word") << "concat cat cats" << 0 << "cat"
                                << "w" << 7 << 10 << 1;
    // Going backwards from the caret at the end, the last "ab", at 6–8, comes first.
    QTest::newRow("backwards") << "ab ab ab" << 8 << "ab"
                               << "b" << 6 << 8 << 3;
    // The caret at 1 is inside the first "ab", so the search starts after it and finds 3–5.
    QTest::newRow("from the caret on") << "ab ab ab" << 1 << "ab"
                                       << "" << 3 << 5 << 3;
    // The caret at 6 is past the first match; the whole match "id=345", at 7–13, is selected, not
    // just the group.
    QTest::newRow("regex group") << "id=12; id=345" << 6 << R"(id=(\d+))"
                                 << "r" << 7 << 13 << 2;
    // In "中文 中文字 中文" the second 中文 is part of 中文字, so from the caret at 1 the next whole word is
    // at 7–9, and two are counted.
    QTest::newRow("Chinese whole word") << "中文 中文字 中文" << 1 << "中文"
                                        << "w" << 7 << 9 << 2;
}

void SearchTest::find()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, pattern);
    QFETCH(QString, options);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, count);

    SourceEditor &editor = *m_window->editor();
    editor.setText(text);
    putCaretAtCharacter(editor, caret);
    FindDialog &dialog = openFind(pattern, options);
    QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("findNext")), Qt::LeftButton);
    QCOMPARE(selectedCharacters(editor), std::make_pair(start, end));
    // The count arrives after the find, so the status is polled; it starts with "共 N 处", and other
    // text may follow.
    QTRY_VERIFY(dialog.status().startsWith(QStringLiteral("共 %1 处").arg(count)));
    // Finding never changes the text.
    QCOMPARE(editor.text(), text);
}

void SearchTest::wrapAroundAndNotFound()
{
    SourceEditor &editor = *m_window->editor();
    editor.setText(QStringLiteral("red green red"));
    // With the caret at 12, "green" at 4–9 lies behind it, so the find wraps to the start.
    putCaretAtCharacter(editor, 12);
    FindDialog &dialog = openFind(QStringLiteral("green"), QString());
    auto *findNext = named<QPushButton>(&dialog, QStringLiteral("findNext"));
    QTest::mouseClick(findNext, Qt::LeftButton);
    QCOMPARE(selectedCharacters(editor), std::make_pair(4, 9));
    QVERIFY(dialog.status().contains(QStringLiteral("已从开头继续查找")));

    // "n" alone also clears the other options. From the end of the selection at 9 no "green" is
    // left, so without wrapping it is not found, while the total of 1 is still given.
    setOptions(dialog, QStringLiteral("n"));
    QTest::mouseClick(findNext, Qt::LeftButton);
    // Not found without wrapping: said in the window, no box, the selection stays.
    QTRY_COMPARE(dialog.status(), QStringLiteral("共 1 处，找不到“green”"));
    QCOMPARE(selectedCharacters(editor), std::make_pair(4, 9));
    QVERIFY(!QApplication::activeModalWidget());

    named<QLineEdit>(&dialog, QStringLiteral("findText"))->setText(QStringLiteral("blue"));
    QTest::mouseClick(findNext, Qt::LeftButton);
    QTRY_COMPARE(dialog.status(), QStringLiteral("共 0 处，找不到“blue”"));
}

void SearchTest::findsBytesAroundStrayBytes()
{
    SourceEditor &editor = *m_window->editor();
    // A byte that is no UTF-8 stays in the buffer as it was read.
    const QByteArray bytes("ab\x80"
                           "cd \xff"
                           "cd");
    // SCI_SETTEXT takes the bytes as they are, without the conversion that setText does.
    editor.SendScintilla(Sci::SCI_SETTEXT, 0UL, bytes.constData());
    editor.SendScintilla(Sci::SCI_GOTOPOS, 0UL);
    FindDialog &dialog = openFind(QStringLiteral("cd"), QStringLiteral("c"));
    QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("findNext")), Qt::LeftButton);
    // Checked as a byte position: the first "cd" follows the stray byte at byte 2.
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETSELECTIONSTART), 3L);
    QTRY_COMPARE(dialog.status(), QStringLiteral("共 2 处"));
}

void SearchTest::badPatternIsSaidInPlace()
{
    m_window->editor()->setText(QStringLiteral("abc中"));
    // Malformed, or asking for a single byte of a character.
    for (const QString &pattern : {QStringLiteral("(ab"), QStringLiteral("\\C")}) {
        FindDialog &dialog = openFind(pattern, QStringLiteral("r"));
        QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("findNext")), Qt::LeftButton);
        QTRY_COMPARE(dialog.status(), QStringLiteral("正则表达式有误"));
        QVERIFY(!QApplication::activeModalWidget());
    }
}

void SearchTest::backtrackingPatternsStop_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");

    // Twenty thousand letters give the engine a long run to backtrack through from each start
    // position. "(a*)*b" could still match the last "b", but only after failing at every earlier
    // start.
    QTest::newRow("nested stars") << "(a*)*b" << QString(20000, u'a') + QStringLiteral("xb");
    QTest::newRow("nested pluses") << "(x+x+)+y" << QString(20000, u'x') + QStringLiteral("zy");
    // Only 19 letters a: the twenty groups try every way to share the text before failing.
    QTest::newRow("repeated greedy group")
        << "(.*a){20}" << (QString(1000, u'b') + QStringLiteral("a")).repeated(19);
}

// A pattern that would backtrack for ages is given up, said so in the window, and changes
// nothing; the window stays usable.
void SearchTest::backtrackingPatternsStop()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);

    SourceEditor &editor = *m_window->editor();
    editor.setText(text);
    // The undo history is emptied so that the final isUndoAvailable check shows nothing was
    // changed.
    editor.SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    putCaretAtCharacter(editor, 0);
    FindDialog &dialog = openFind(pattern, QStringLiteral("r"), true);
    const QString tooComplex = QStringLiteral("正则表达式过于复杂，已停止查找");
    // Live counting stops by itself.
    QTRY_COMPARE(dialog.status(), tooComplex);

    SearchOptions options = dialog.options();
    // TextSearch::findNext, called directly with the dialog's options, gives up the same way
    // without the window in between.
    QCOMPARE(TextSearch::findNext(editor, options), TextSearch::Outcome::TooComplex);
    // Backwards from the middle, every start position before the caret is a hopeless one.
    putCaretAtCharacter(editor, int(text.size() / 2));
    options.backwards = true;
    QCOMPARE(TextSearch::findNext(editor, options), TextSearch::Outcome::TooComplex);

    // Through the window the find goes on between its events until it gives up.
    putCaretAtCharacter(editor, 0);
    // Taken before the click, so the job can be polled once it runs.
    auto *findJob = dialog.findChild<FindJob *>();
    QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("findNext")), Qt::LeftButton);
    QTRY_VERIFY(!findJob->isRunning());
    QCOMPARE(dialog.status(), tooComplex);
    QCOMPARE(selectedCharacters(editor), std::make_pair(0, 0));

    // Replace All and Replace give up with the same status, and neither leaves a change or an undo
    // step behind.
    named<QLineEdit>(&dialog, QStringLiteral("replaceText"))->setText(QStringLiteral("-"));
    QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("replaceAll")), Qt::LeftButton);
    QTRY_VERIFY(!replaceAllJob(dialog).isRunning());
    QCOMPARE(dialog.status(), tooComplex);
    QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("replace")), Qt::LeftButton);
    QCOMPARE(dialog.status(), tooComplex);
    QVERIFY(editor.text() == text);
    QVERIFY(!editor.isUndoAvailable());
}

void SearchTest::findWindowKeepsOffTheMatch()
{
    SourceEditor &editor = *m_window->editor();
    m_window->resize(900, 700);
    QString text;
    for (int line = 0; line < 40; ++line)
        text += QStringLiteral("line %1 word\r\n").arg(line);
    editor.setText(text);
    putCaretAtCharacter(editor, 0);
    FindDialog &dialog = openFind(QStringLiteral("word"), QString());
    // A tool window over the main window, without minimise and maximise buttons.
    QCOMPARE(dialog.windowType(), Qt::Tool);
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    // The window stands where the next match will show.
    const QPoint matchInViewport(int(editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, 7L)),
                                 int(editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, 7L)));
    // The match's position 7 is turned into a screen point, and the dialog is moved so its frame
    // covers it; after F3 finds the match, the frame must no longer contain that point.
    const QPoint match = editor.viewport()->mapToGlobal(matchInViewport);
    dialog.move(match - QPoint(10, 10));
    QVERIFY(dialog.frameGeometry().contains(match));
    // F3 works while the find window has the focus.
    dialog.activateWindow();
    QTRY_VERIFY(dialog.isActiveWindow());
    QTest::keyClick(&dialog, Qt::Key_F3);
    QCOMPARE(selectedCharacters(editor), std::make_pair(7, 11));
    QVERIFY(!dialog.frameGeometry().contains(match));
    QTest::keyClick(&dialog, Qt::Key_F3);
    QCOMPARE(selectedCharacters(editor), std::make_pair(20, 24));
    QTest::keyClick(&dialog, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(selectedCharacters(editor), std::make_pair(7, 11));
}

void SearchTest::findRunsInSlices_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("runs on") << "runs on";
    QTest::newRow("text changes") << "text changes";
    QTest::newRow("window goes") << "window goes";
}

// A find that outlasts its first slice goes on between the window's events, holding the
// editor; a change of the text ends it without a match, and a window that goes takes it along.
void SearchTest::findRunsInSlices()
{
    QFETCH(QString, action);

    SourceEditor &editor = *m_window->editor();
    // The match lies beyond the engine's first window of start positions.
    editor.setText(QString(5000, u'a') + QStringLiteral("<b>"));
    putCaretAtCharacter(editor, 0);
    FindDialog &dialog = openFind(QStringLiteral("<[a-z]>"), QStringLiteral("r"));
    QPointer<FindJob> job = dialog.findChild<FindJob *>();
    // With a zero slice length the job is still running right after the click, which the checks
    // below require.
    job->setSliceMs(0);
    QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("findNext")), Qt::LeftButton);
    QVERIFY(job->isRunning());
    QVERIFY(editor.isBusy());
    QCOMPARE(selectedCharacters(editor), std::make_pair(0, 0));

    if (action == u"window goes") {
        // Destroying the window must delete the job, leaving the QPointer null; the posted events
        // are then delivered to show that nothing pending runs on after it.
        m_window.reset();
        QVERIFY(!job);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return;
    }
    if (action == u"text changes")
        editor.setText(QStringLiteral("<i>"));
    QTRY_VERIFY(!job->isRunning());
    QVERIFY(!editor.isBusy());
    if (action == u"runs on") {
        QCOMPARE(selectedCharacters(editor), std::make_pair(5000, 5003));
    } else {
        QCOMPARE(selectedCharacters(editor), std::make_pair(0, 0));
        QVERIFY(dialog.status().contains(QStringLiteral("找不到“<[a-z]>”")));
    }
}

void SearchTest::replaceAll_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("piecePerMatch");

    // Every case runs twice, once in big pieces and once with a piece per match, and must give the
    // same text and count both times.
    struct Case
    {
        const char *name;
        QByteArray text;
        const char *pattern;
        const char *options;
        const char *replacement;
        QByteArray expected;
        int count;
    };
    // Marks for three stray byte values, as a file's undecodable bytes appear in the buffer.
    const QByteArray e4 = strayMark(0xE4);
    const QByteArray b8 = strayMark(0xB8);
    const QByteArray ad = strayMark(0xAD);
    // In "grows fourfold" each character, 中 too, is one match, and "\0\0\0\0" writes the whole
    // match four times. "$" matches before "\r\n", before "\n" and at the text's end, three times.
    // "x*" matches the empty string at each of the three positions of "ab". A replacement that
    // holds the pattern is not searched again.
    const Case cases[] = {
        {"literal", "a-A-a", "a", "", "bb", "bb-bb-bb", 3},
        {"whole word", "cat concat cat.", "cat", "w", "dog", "dog concat dog.", 2},
        {"groups", "lee@home, kim@work", R"((\w+)@(\w+))", "r", R"(\2:\1)", "home:lee, work:kim",
         2},
        {"grows fourfold", "ab中", ".", "r", R"(\0\0\0\0)", "aaaabbbb中中中中", 3},
        {"Chinese class", "丰中乐文", "[中文]", "r", "X", "丰X乐X", 2},
        // Removing what stands between stray bytes leaves them marks: they never join into 中.
        {"stray marks beside a match", e4 + "X" + b8 + ad, "X", "", "", e4 + b8 + ad, 1},
        {"any character takes a whole mark", e4 + "中" + ad, ".", "r", R"([\0])",
         "[" + e4 + "][中][" + ad + "]", 3},
        {"LF to CR LF", "a\r\nb\nc", R"(\r?\n)", "r", R"(\r\n)", "a\r\nb\r\nc", 2},
        {"line ends of both kinds", "a\r\nb\n", "$", "r", ";", "a;\r\nb;\n;", 3},
        {"replacement holds the pattern", "ab ab", "ab", "", "abab", "abab abab", 2},
        {"empty matches", "ab", "x*", "r", "-", "-a-b-", 3},
        {"nothing to replace", "abc", "z", "", "y", "abc", 0},
    };
    for (const Case &entry : cases)
        for (const bool piecePerMatch : {false, true})
            QTest::addRow("%s, %s", entry.name, piecePerMatch ? "a piece per match" : "big pieces")
                << entry.text << QString::fromUtf8(entry.pattern)
                << QString::fromUtf8(entry.options) << QString::fromUtf8(entry.replacement)
                << entry.expected << entry.count << piecePerMatch;
}

// Replace All comes to the text written out here, with the size pane's running count exact;
// one undo takes all of it back and only it, and redo makes it again.
void SearchTest::replaceAll()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, pattern);
    QFETCH(QString, options);
    QFETCH(QString, replacement);
    QFETCH(QByteArray, expected);
    QFETCH(int, count);
    QFETCH(bool, piecePerMatch);

    SourceEditor &editor = *m_window->editor();
    // showText puts the bytes into the buffer as they are, so the stray marks arrive unchanged.
    QVERIFY(showText(editor, text, true));
    FindDialog &dialog = openFind(pattern, options, true);
    named<QLineEdit>(&dialog, QStringLiteral("replaceText"))->setText(replacement);
    ReplaceAllJob &job = replaceAllJob(dialog);
    if (piecePerMatch)
        job.setPieces(1, 0, 1);
    QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("replaceAll")), Qt::LeftButton);
    QTRY_VERIFY(!job.isRunning());
    QCOMPARE(editor.utf8Text().toByteArray(), expected);
    QVERIFY(dialog.status().contains(QStringLiteral("已替换 %1 处").arg(count)));
    // The running size must equal a full recount after the replacement, after undo and after redo.
    QCOMPARE(editor.encodedSize(), editor.countEncodedSize());
    if (count == 0) {
        // With nothing replaced, no undo step may be left.
        QVERIFY(!editor.isUndoAvailable());
        return;
    }
    editor.undo();
    QCOMPARE(editor.utf8Text().toByteArray(), text);
    // One undo restores the original text and leaves nothing more to undo, so the whole
    // replacement is a single step.
    QVERIFY(!editor.isUndoAvailable());
    QCOMPARE(editor.encodedSize(), editor.countEncodedSize());
    editor.redo();
    QCOMPARE(editor.utf8Text().toByteArray(), expected);
    QCOMPARE(editor.encodedSize(), editor.countEncodedSize());
}

void SearchTest::selectionFollowsTheReplacements_data()
{
    QTest::addColumn<long>("anchor");
    QTest::addColumn<long>("caret");
    QTest::addColumn<long>("anchorAfter");
    QTest::addColumn<long>("caretAfter");
    QTest::addColumn<bool>("piecePerMatch");

    // In "cat dog cat\r\nend", each cat becomes tiger.
    struct Case
    {
        const char *name;
        long anchor, caret, anchorAfter, caretAfter;
    };
    // The matches are 0–3 and 8–11, and each replacement adds 2. A caret inside a match or at its
    // end goes to the start of its replacement, 0. A caret between matches moves by 2, from 5 to
    // 7, and one past both moves by 4, from 14 to 18. The selection 4–9 becomes 6–10, because 9
    // lies inside the second match, whose replacement starts at 8 + 2 = 10.
    const Case cases[] = {
        {"caret before the first match", 0, 0, 0, 0},
        {"caret inside a match", 1, 1, 0, 0},
        {"caret at a match's end", 3, 3, 0, 0},
        {"caret between matches", 5, 5, 7, 7},
        {"selection across a match", 4, 9, 6, 10},
        {"caret after the last match", 14, 14, 18, 18},
        {"selection made backwards", 14, 5, 18, 7},
    };
    for (const Case &entry : cases)
        for (const bool piecePerMatch : {false, true})
            QTest::addRow("%s, %s", entry.name, piecePerMatch ? "a piece per match" : "big pieces")
                << entry.anchor << entry.caret << entry.anchorAfter << entry.caretAfter
                << piecePerMatch;
}

// The selection ends where they would be had each match been replaced on its own, however
// the new text was put in place.
void SearchTest::selectionFollowsTheReplacements()
{
    QFETCH(long, anchor);
    QFETCH(long, caret);
    QFETCH(long, anchorAfter);
    QFETCH(long, caretAfter);
    QFETCH(bool, piecePerMatch);

    SourceEditor &editor = *m_window->editor();
    editor.setText(QStringLiteral("cat dog cat\r\nend"));
    FindDialog &dialog = openFind(QStringLiteral("cat"), QString(), true);
    named<QLineEdit>(&dialog, QStringLiteral("replaceText"))->setText(QStringLiteral("tiger"));
    ReplaceAllJob &job = replaceAllJob(dialog);
    if (piecePerMatch)
        job.setPieces(1, 0, 1);
    // Anchor and caret are set separately, so an anchor after the caret gives the backwards
    // selection.
    editor.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
    QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("replaceAll")), Qt::LeftButton);
    QTRY_VERIFY(!job.isRunning());
    QCOMPARE(editor.text(), QStringLiteral("tiger dog tiger\r\nend"));
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETANCHOR), anchorAfter);
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETCURRENTPOS), caretAfter);
}

// A pasted data: address is longer than a line field holds by default.
void SearchTest::fieldsTakeLongTexts()
{
    // Both lengths exceed 32767 characters, QLineEdit's default maximum length, so the fields must
    // accept more.
    const QString found(40000, QLatin1Char('a'));
    const QString replacement(40001, QLatin1Char('b'));
    SourceEditor &editor = *m_window->editor();
    editor.setText(QLatin1Char('<') + found + QLatin1Char('>'));
    FindDialog &dialog = openFind(found, QString(), true);
    named<QLineEdit>(&dialog, QStringLiteral("replaceText"))->setText(replacement);
    QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("replaceAll")), Qt::LeftButton);
    QTRY_COMPARE(editor.text(), QLatin1Char('<') + replacement + QLatin1Char('>'));
}

void SearchTest::replaceOneAtATime()
{
    SourceEditor &editor = *m_window->editor();
    editor.setText(QStringLiteral("x cat cat"));
    putCaretAtCharacter(editor, 0);
    FindDialog &dialog = openFind(QStringLiteral("cat"), QString(), true);
    named<QLineEdit>(&dialog, QStringLiteral("replaceText"))->setText(QStringLiteral("dog"));
    auto *replace = named<QPushButton>(&dialog, QStringLiteral("replace"));
    // The caret is on no match: the first click only finds one.
    QTest::mouseClick(replace, Qt::LeftButton);
    QCOMPARE(editor.text(), QStringLiteral("x cat cat"));
    QCOMPARE(selectedCharacters(editor), std::make_pair(2, 5));
    // The second click replaces the selected match and selects the next one, at 6–9.
    QTest::mouseClick(replace, Qt::LeftButton);
    QCOMPARE(editor.text(), QStringLiteral("x dog cat"));
    QCOMPARE(selectedCharacters(editor), std::make_pair(6, 9));
    QTest::mouseClick(replace, Qt::LeftButton);
    QCOMPARE(editor.text(), QStringLiteral("x dog dog"));
    // Undo takes back only the last single replacement.
    editor.undo();
    QCOMPARE(editor.text(), QStringLiteral("x dog cat"));
}

// Replace All over many matches runs while the window's events go on: keys do not reach the
// text meanwhile, progress goes up and stays short of the end, the text is written in several
// steps, and afterwards one undo takes all of it back.
void SearchTest::replaceAllRunsInSteps()
{
    SourceEditor &editor = *m_window->editor();
    // Forty lines of two addresses each give the 80 matches the status reports.
    const QString text =
        QStringLiteral("<p>") + QStringLiteral("lee@home 中 kim@work\r\n").repeated(40);
    editor.setText(text);
    // Emptying the undo history lets the final check show a single undo step.
    editor.SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    FindDialog &dialog = openFind(QStringLiteral(R"((\w+)@(\w+))"), QStringLiteral("r"), true);
    named<QLineEdit>(&dialog, QStringLiteral("replaceText"))->setText(QStringLiteral(R"(\2:\1)"));
    ReplaceAllJob &job = replaceAllJob(dialog);
    job.setPieces(64, 1024, 3);
    QSignalSpy steps(&job, &ReplaceAllJob::progressed);
    int changes = 0;
    // Counts text changes while the job runs; it is disconnected before the undo so that the
    // undo's change is not counted.
    connect(&editor, &SourceEditor::contentChanged, this, [&changes] { ++changes; });
    QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("replaceAll")), Qt::LeftButton);
    QVERIFY(job.isRunning());
    QVERIFY(editor.isBusy());
    // Keys typed while the editor is busy must not reach the text.
    QTest::keyClicks(&editor, QStringLiteral("zz"));
    QCOMPARE(editor.text(), text);

    QTRY_VERIFY(!job.isRunning());
    disconnect(&editor, &SourceEditor::contentChanged, this, nullptr);
    QVERIFY(steps.size() > 1);
    double share = 0;
    // Each progressed signal carries a share as its first argument, expected never to decrease.
    for (const QList<QVariant> &step : steps) {
        QVERIFY(step.at(0).toDouble() >= share);
        share = step.at(0).toDouble();
    }
    QVERIFY(share < 1);
    QCOMPARE(editor.text(),
             QStringLiteral("<p>") + QStringLiteral("home:lee 中 work:kim\r\n").repeated(40));
    QVERIFY(dialog.status().contains(QStringLiteral("已替换 80 处")));
    // Pieces of 64 bytes or so, each a deletion and an insertion: far fewer than the matches.
    QVERIFY(changes > 2 && changes < 80);
    QVERIFY(!editor.isBusy());
    editor.undo();
    QCOMPARE(editor.text(), text);
    QVERIFY(!editor.isUndoAvailable());
    // The caret goes back to the first change, not to where the first piece ended.
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETCURRENTPOS), 3L);
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETANCHOR), 3L);
}

void SearchTest::replaceAllStopped_data()
{
    QTest::addColumn<bool>("searching");
    QTest::addColumn<QString>("action");

    // Held while its worker waits at the gate, or between two pieces put in place.
    for (const bool searching : {true, false})
        for (const char *action : {"cancel", "find window closes", "new document", "text set"})
            QTest::addRow("%s, %s", searching ? "searching" : "replacing", action)
                << searching << QString::fromUtf8(action);
}

// A job stopped on its way: cancelled, it leaves the text, the undo history and the selection
// as they were; a text replaced or changed elsewhere gets no write from it. Either way the
// editor is free again and the count goes on.
void SearchTest::replaceAllStopped()
{
    QFETCH(bool, searching);
    QFETCH(QString, action);

    SourceEditor &editor = *m_window->editor();
    const QString text = QStringLiteral("ab 中 ").repeated(10);
    editor.setText(text);
    editor.SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    // A selection set before the job, which a cancelled job must leave exactly as it was.
    editor.SendScintilla(Sci::SCI_SETSEL, 4UL, 9L);
    FindDialog &dialog = openFind(QStringLiteral("ab"), QString(), true);
    named<QLineEdit>(&dialog, QStringLiteral("replaceText"))->setText(QStringLiteral("xyz"));
    // Waiting for the live count first gives the later status checks a known starting point.
    QTRY_COMPARE(dialog.status(), QStringLiteral("共 10 处"));
    ReplaceAllJob &job = replaceAllJob(dialog);
    job.setPieces(1, 0, 1);
    // The match counter pauses while the job runs, and must resume once it ends.
    auto *counter = dialog.findChild<MatchCounter *>();

    const QString otherText = QStringLiteral("other ab");
    bool acted = false;
    // Performs the row's stop: the progress dialog's button, closing the find window, adopting an
    // empty document, or setting another text.
    const auto act = [&] {
        acted = true;
        if (action == u"cancel")
            dialog.findChild<QProgressDialog *>()->findChild<QPushButton *>()->click();
        else if (action == u"find window closes")
            dialog.close();
        else if (action == u"new document")
            editor.adoptDocument(ScintillaDocument(), true);
        else
            editor.setText(otherText);
    };
    // Between two pieces: the first is in place, the job waits for the window's events.
    connect(&job, &ReplaceAllJob::progressed, this, [&] {
        // Replacing rows act on the first progress signal after the text differs from the
        // original, that is once a piece is in place; acted keeps it to one call.
        if (!acted && !searching && editor.text() != text)
            act();
    });
    // Searching rows hold the worker at the gate, and act is called right after the click.
    GateHold gate(searching);
    QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("replaceAll")), Qt::LeftButton);
    QVERIFY(job.isRunning());
    QVERIFY(counter->isPaused());
    QCOMPARE(editor.text(), text);
    if (searching)
        act();
    QTRY_VERIFY(!job.isRunning());
    QVERIFY(acted);
    QVERIFY(!editor.isBusy());
    QVERIFY(!counter->isPaused());

    if (action == u"new document") {
        QCOMPARE(editor.text(), QString());
        QVERIFY(!editor.isUndoAvailable());
    } else if (action == u"text set") {
        QCOMPARE(editor.text(), otherText);
    } else {
        QCOMPARE(editor.text(), text);
        QVERIFY(!editor.isUndoAvailable());
        QCOMPARE(editor.SendScintilla(Sci::SCI_GETANCHOR), 4L);
        QCOMPARE(editor.SendScintilla(Sci::SCI_GETCURRENTPOS), 9L);
        QCOMPARE(dialog.status(), QStringLiteral("共 10 处，已取消替换，文本未改变"));
    }
    // Closing the find window hides the dialog, so the status is checked only while it is shown.
    if (dialog.isVisible()) {
        // The count goes on: an empty new document has no "ab", "other ab" has one, and the
        // restored text has ten.
        const int left = action == u"new document" ? 0 : action == u"text set" ? 1 : 10;
        QTRY_VERIFY(dialog.status().startsWith(QStringLiteral("共 %1 处").arg(left)));
    }
}

// The progress window that shows after half a second has a title of its own, and its 取消
// leaves the text as it was.
void SearchTest::progressWindowOfReplaceAll()
{
    SourceEditor &editor = *m_window->editor();
    const QString text = QStringLiteral("ab 中 ").repeated(10);
    editor.setText(text);
    FindDialog &dialog = openFind(QStringLiteral("ab"), QString(), true);
    ReplaceAllJob &job = replaceAllJob(dialog);
    // Holding the gate keeps the job from ending before its progress window appears.
    GateHold gate(true);
    QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("replaceAll")), Qt::LeftButton);
    QProgressDialog *progress = nullptr;
    QTRY_VERIFY((progress = dialog.findChild<QProgressDialog *>()) && progress->isVisible());
    QCOMPARE(progress->windowTitle(), QStringLiteral("全部替换"));
    QCOMPARE(progress->labelText(), QStringLiteral("正在全部替换……"));
    auto *cancel = progress->findChild<QPushButton *>();
    QCOMPARE(cancel->text(), QStringLiteral("取消"));
    cancel->click();
    // Cancel stops the job at once, without waiting for another turn of the event loop.
    QVERIFY(!job.isRunning());
    QCOMPARE(editor.text(), text);
    QVERIFY(!editor.isBusy());
}

void SearchTest::windowGoesDuringReplaceAll_data()
{
    QTest::addColumn<bool>("searching");
    QTest::newRow("searching") << true;
    QTest::newRow("replacing") << false;
}

// The window goes while a job runs: its worker stops, and nothing runs on afterwards.
void SearchTest::windowGoesDuringReplaceAll()
{
    QFETCH(bool, searching);

    SourceEditor &editor = *m_window->editor();
    const QString text = QStringLiteral("ab 中 ").repeated(10);
    editor.setText(text);
    FindDialog &dialog = openFind(QStringLiteral("ab"), QString(), true);
    QPointer<ReplaceAllJob> job = &replaceAllJob(dialog);
    job->setPieces(1, 0, 1);
    connect(job, &ReplaceAllJob::progressed, this, [&] {
        // m_window is tested first: once the window is gone, the editor reference dangles and must
        // not be read.
        if (!searching && m_window && editor.text() != text)
            m_window.reset();
    });
    GateHold gate(searching);
    QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("replaceAll")), Qt::LeftButton);
    QVERIFY(job->isRunning());
    if (searching) {
        // The worker waits at the gate; let go, it cannot have had the text yet when the job
        // goes.
        gate.open();
        m_window.reset();
    }
    // A null QPointer shows that the job was deleted with the window.
    QTRY_VERIFY(!job);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(visibleTopLevels().isEmpty());
}

void SearchTest::wholeWordInTheEditor_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("replaced"); // every whole word replaced by #
    QTest::addColumn<bool>("highlighted");

    struct Case
    {
        const char *name;
        QByteArray text;
        const char *pattern;
        int count;
        QByteArray replaced;
    };
    // "a1" and "1a" are joined by digits, and "_a" and "a_" by the underscore, so none is a whole
    // word. The full-width comma ends a Chinese word, but 中文字 and 中文abc do not. In "punctuation
    // runs", "--" counts after "a", alone and after "x", but not inside "---".
    const Case cases[] = {
        {"ASCII", "cat concat cat_ cat. (cat)", "cat", 3, "# concat cat_ #. (#)"},
        {"digits join words", "a1 a 1a a", "a", 2, "a1 # 1a #"},
        {"underscore joins words", "_a a_ a", "a", 1, "_a a_ #"},
        {"Chinese", "中文，中文字 中文", "中文", 2, "#，中文字 #"},
        {"Chinese beside ASCII letters", "中文abc 中文", "中文", 1, "中文abc #"},
        {"beside stray marks", strayMark(0x80) + "cat" + strayMark(0x81), "cat", 1,
         strayMark(0x80) + "#" + strayMark(0x81)},
        {"the whole text", "cat", "cat", 1, "#"},
        // A word starts with a letter or punctuation, at the text's start as anywhere else.
        {"a blank at the text's start", " cat", " cat", 0, " cat"},
        {"a blank at the text's end", "cat ", "cat ", 0, "cat "},
        {"punctuation runs", "a-- -- --- x--", "--", 3, "a# # --- x#"},
    };
    for (const Case &entry : cases)
        for (const bool highlighted : {true, false})
            QTest::addRow("%s, %s", entry.name, highlighted ? "highlighted" : "not highlighted")
                << entry.text << QString::fromUtf8(entry.pattern) << entry.count << entry.replaced
                << highlighted;
}

// One rule for a whole word, with highlighting and without it (a big file): the count runs
// over the editor's buffer, Replace All over a copy of it, and both agree with the table.
void SearchTest::wholeWordInTheEditor()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, pattern);
    QFETCH(int, count);
    QFETCH(QByteArray, replaced);
    QFETCH(bool, highlighted);

    SourceEditor &editor = *m_window->editor();
    QVERIFY(showText(editor, text, highlighted));
    // Confirms that the buffer was shown on the requested path, with or without highlighting.
    QCOMPARE(editor.isHighlighted(), highlighted);
    FindDialog &dialog = openFind(pattern, QStringLiteral("w"), true);
    named<QLineEdit>(&dialog, QStringLiteral("replaceText"))->setText(QStringLiteral("#"));
    QTRY_COMPARE(dialog.status(), QStringLiteral("共 %1 处").arg(count));
    QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("replaceAll")), Qt::LeftButton);
    QTRY_VERIFY(!replaceAllJob(dialog).isRunning());
    QCOMPARE(editor.utf8Text().toByteArray(), replaced);
    QVERIFY(dialog.status().contains(QStringLiteral("已替换 %1 处").arg(count)));
}

void SearchTest::parsePlace_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<long>("line");
    QTest::addColumn<long>("column");

    // A bare line number takes column 1, and blanks around the parts are allowed. A number too big
    // for long saturates at its maximum. A minus sign, words, nothing at all, or three parts are
    // rejected.
    QTest::newRow("line") << "12" << true << 12L << 1L;
    QTest::newRow("line and column") << " 3 : 7 " << true << 3L << 7L;
    QTest::newRow("huge") << "99999999999999999999999" << true << std::numeric_limits<long>::max()
                          << 1L;
    QTest::newRow("empty") << "" << false << 0L << 0L;
    QTest::newRow("words") << "abc" << false << 0L << 0L;
    QTest::newRow("three parts") << "1:2:3" << false << 0L << 0L;
    QTest::newRow("negative") << "-4" << false << 0L << 0L;
}

void SearchTest::parsePlace()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QFETCH(long, line);
    QFETCH(long, column);

    const std::optional<LinePlace> place = parseLinePlace(typed);
    QCOMPARE(place.has_value(), valid);
    if (valid) {
        QCOMPARE(place->line, line);
        QCOMPARE(place->column, column);
    }
}

void SearchTest::goToLine_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("line");   // from 0, as Scintilla counts
    QTest::addColumn<int>("column"); // characters from the line start

    QTest::newRow("line") << "3" << 2 << 0;
    QTest::newRow("line and column") << "2:3" << 1 << 2;
    // Column 2 of "中文字" is 1 character in, although the first character takes several bytes.
    QTest::newRow("Chinese column") << "4:2" << 3 << 1;
    // A line past the end goes to the last line, 4, and a column past the line's end goes to its
    // end, 3 characters in; "0" goes to the first line.
    QTest::newRow("line beyond the end") << "999" << 4 << 0;
    QTest::newRow("column beyond the line") << "4:99" << 3 << 3;
    QTest::newRow("line zero") << "0" << 0 << 0;
}

void SearchTest::goToLine()
{
    QFETCH(QString, typed);
    QFETCH(int, line);
    QFETCH(int, column);

    SourceEditor &editor = *m_window->editor();
    editor.setText(QStringLiteral("first\r\nsecond\r\nthird\r\n中文字\r\nlast"));
    QString shownLabel;
    const QString faults = DialogDriver::runAnswering(
        [&] { menuAction(*m_window, QStringLiteral("转到行..."))->trigger(); },
        {{QStringLiteral("GoToLineDialog"), [&typed, &shownLabel](QWidget *modal) {
              auto *dialog = qobject_cast<QInputDialog *>(modal);
              shownLabel = dialog->labelText();
              dialog->setTextValue(typed);
              dialog->accept();
          }}});
    QCOMPARE(faults, QString());
    // The prompt gives the valid range, 1 up to the five lines of the text.
    QVERIFY(shownLabel.contains(QStringLiteral("1 - 5")));
    int caretLine = -1;
    int caretIndex = -1;
    editor.getCursorPosition(&caretLine, &caretIndex);
    QCOMPARE(caretLine, line);
    const long lineStart = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, long(line));
    const long caret = editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    // Counting characters from the line start to the caret turns the byte position of the caret
    // into a column in characters.
    QCOMPARE(editor.SendScintilla(Sci::SCI_COUNTCHARACTERS, static_cast<unsigned long>(lineStart),
                                  caret),
             long(column));
}

QTEST_MAIN(SearchTest)
#include "tst_search.moc"
