#include "DialogDriver.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "editing/FindDialog.h"
#include "editing/GoToLine.h"
#include "editing/PatternMatcher.h"
#include "editing/TextSearch.h"
#include "editor/SourceEditor.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

using namespace TestSupport;

namespace {

using Sci = QsciScintillaBase;

// The captions of a menu of the bar, separators as "-".
QStringList menuCaptions(EditorWindow &window, const QString &title)
{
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
    const long start = editor.SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long end = editor.SendScintilla(Sci::SCI_GETSELECTIONEND);
    return {static_cast<int>(editor.SendScintilla(Sci::SCI_COUNTCHARACTERS, 0UL, start)),
            static_cast<int>(editor.SendScintilla(Sci::SCI_COUNTCHARACTERS, 0UL, end))};
}

void putCaretAtCharacter(SourceEditor &editor, int character)
{
    const long position = editor.SendScintilla(Sci::SCI_POSITIONRELATIVE, 0UL, long(character));
    editor.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(position));
}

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
    void regexOverALongLine_data();
    void regexOverALongLine();
    void backtrackingPatternsStop_data();
    void backtrackingPatternsStop();
    void matcherResumesWhereItPaused_data();
    void matcherResumesWhereItPaused();
    void findWindowKeepsOffTheMatch();

    void replaceAll_data();
    void replaceAll();
    void replaceOneAtATime();
    void cancelledReplaceAllChangesNothing();
    void fieldsTakeLongTexts();

    void parsePlace_data();
    void parsePlace();
    void goToLine_data();
    void goToLine();

private:
    FindDialog &openFind(const QString &text, const QString &options, bool replacing = false);

    std::unique_ptr<EditorWindow> m_window;
};

void SearchTest::init()
{
    m_window = std::make_unique<EditorWindow>();
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void SearchTest::cleanup()
{
    m_window.reset();
    QVERIFY(visibleTopLevels().isEmpty());
}

FindDialog &SearchTest::openFind(const QString &text, const QString &options, bool replacing)
{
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
    const QStringList expected{"撤消",    "-",         "剪切",       "复制",    "粘贴",
                               "删除",    "-",         "选择全部的", "-",       "查找...",
                               "替换...", "转到行...", "完成标记",   "展开缩写"};
    QCOMPARE(edit, expected);
    const QStringList tools = menuCaptions(*m_window, QStringLiteral("  工具"));
    QCOMPARE(tools, (QStringList{"vb参考", "html参考", "ihtml参考", "asp参考", "-",
                                 "在浏览器中预览", "检查网页"}));
    QCOMPARE(menuAction(*m_window, "查找...")->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    QCOMPARE(menuAction(*m_window, "替换...")->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
    QCOMPARE(menuAction(*m_window, "转到行...")->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+G")));
    QCOMPARE(menuAction(*m_window, "在浏览器中预览")->shortcut(),
             QKeySequence(QStringLiteral("F12")));
    // The design's items keep having no keys, and the right-button menu is unchanged.
    for (QAction *action : m_window->contextMenu()->actions())
        QVERIFY(action->shortcut().isEmpty());
    QCOMPARE(m_window->contextMenu()->actions().size(), 6);
    QVERIFY(menuAction(*m_window, "撤消")->shortcut().isEmpty());
}

void SearchTest::shortcutsOpenAndFind()
{
    SourceEditor &editor = *m_window->editor();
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

    QTest::newRow("plain, any case") << "xx Abc abc ABC" << 0 << "abc"
                                     << "" << 3 << 6 << 3;
    QTest::newRow("case counts") << "xx Abc abc ABC" << 0 << "abc"
                                 << "c" << 7 << 10 << 1;
    QTest::newRow("whole word") << "concat cat cats" << 0 << "cat"
                                << "w" << 7 << 10 << 1;
    QTest::newRow("backwards") << "ab ab ab" << 8 << "ab"
                               << "b" << 6 << 8 << 3;
    QTest::newRow("backwards, any case") << "ab AB aB x" << 7 << "Ab"
                                         << "b" << 3 << 5 << 3;
    QTest::newRow("any case around Chinese") << "xx 中A 中a" << 0 << "中a"
                                             << "" << 3 << 5 << 2;
    QTest::newRow("from the caret on") << "ab ab ab" << 1 << "ab"
                                       << "" << 3 << 5 << 3;
    // 丰 shares its first two bytes with 中: a class read byte by byte matches it too.
    QTest::newRow("Chinese class") << "丰乐中国文" << 0 << "[中文]"
                                   << "r" << 2 << 3 << 2;
    QTest::newRow("Chinese class run") << "丰中文字" << 0 << "[中文]+"
                                       << "r" << 1 << 3 << 1;
    QTest::newRow("any case keeps Chinese apart") << "木本末本" << 0 << "本"
                                                  << "" << 1 << 2 << 2;
    QTest::newRow("regex group") << "id=12; id=345" << 6 << R"(id=(\d+))"
                                 << "r" << 7 << 13 << 2;
    QTest::newRow("Chinese whole word") << "中文 中文字 中文" << 1 << "中文"
                                        << "w" << 7 << 9 << 2;
    // Case folds beyond ASCII, in plain text and in patterns alike.
    QTest::newRow("Greek any case") << "xx ΑΒΓ" << 0 << "αβγ"
                                    << "" << 3 << 6 << 1;
    QTest::newRow("full-width any case") << "ＡＢＣ ａｂｃ" << 1 << "ａｂｃ"
                                         << "" << 4 << 7 << 2;
    QTest::newRow("Cyrillic pattern any case") << "Привет ПРИВЕТ" << 1 << "прив[а-я]т"
                                               << "r" << 7 << 13 << 2;
    QTest::newRow("Greek case counts") << "ΑΒΓ αβγ" << 0 << "αβγ"
                                       << "c" << 4 << 7 << 1;
    QTest::newRow("regex backwards") << "ab1 ab2 ab3" << 10 << R"(ab\d)"
                                     << "rb" << 4 << 7 << 3;
    // \S, \D and \W take Chinese characters too.
    QTest::newRow("negated shorthands over Chinese")
        << "xx <!-- 页尾标记 --> 中9 文_" << 0 << R"(<!-- 页尾\S+ -->\W\D\d\W\W[\W_])"
        << "r" << 3 << 22 << 1;
    QTest::newRow("escaped backslash before S") << "中\\S\\S" << 0 << R"(\\S)"
                                                << "r" << 1 << 3 << 2;
    QTest::newRow("regex line start") << "ab\r\nab" << 1 << "^ab"
                                      << "r" << 4 << 6 << 2;
    QTest::newRow("regex line end before CR LF") << "xa\r\nya" << 0 << "a$"
                                                 << "r" << 1 << 2 << 2;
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
    QTRY_VERIFY(dialog.status().startsWith(QStringLiteral("共 %1 处").arg(count)));
    // Finding never changes the text.
    QCOMPARE(editor.text(), text);
}

void SearchTest::wrapAroundAndNotFound()
{
    SourceEditor &editor = *m_window->editor();
    editor.setText(QStringLiteral("red green red"));
    putCaretAtCharacter(editor, 12);
    FindDialog &dialog = openFind(QStringLiteral("green"), QString());
    auto *findNext = named<QPushButton>(&dialog, QStringLiteral("findNext"));
    QTest::mouseClick(findNext, Qt::LeftButton);
    QCOMPARE(selectedCharacters(editor), std::make_pair(4, 9));
    QVERIFY(dialog.status().contains(QStringLiteral("已从开头继续查找")));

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
    editor.SendScintilla(Sci::SCI_SETTEXT, 0UL, bytes.constData());
    editor.SendScintilla(Sci::SCI_GOTOPOS, 0UL);
    FindDialog &dialog = openFind(QStringLiteral("cd"), QStringLiteral("c"));
    QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("findNext")), Qt::LeftButton);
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

void SearchTest::regexOverALongLine_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("start"); // in bytes of the line below
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("count");

    // The line: <p class="x"> , 200,000 letters a, z</p>
    constexpr int letters = 200000;
    QTest::newRow("greedy to the end") << "a.*z" << 5 << 14 + letters << 1;
    QTest::newRow("quoted value") << R"(="[^"]*")" << 8 << 12 << 1;
    QTest::newRow("lazy across the line") << "<p.*?z" << 0 << 14 + letters << 1;
    QTest::newRow("run of letters") << "a{1000,}" << 13 << 13 + letters << 1;
}

// Minified pages hold lines of megabytes: a pattern over one must neither overflow the stack
// nor miss its match.
void SearchTest::regexOverALongLine()
{
    QFETCH(QString, pattern);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, count);

    SourceEditor &editor = *m_window->editor();
    editor.setText(QStringLiteral("<p class=\"x\">") + QString(200000, u'a') +
                   QStringLiteral("z</p>"));
    putCaretAtCharacter(editor, 0);
    FindDialog &dialog = openFind(pattern, QStringLiteral("r"));
    QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("findNext")), Qt::LeftButton);
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETSELECTIONSTART), long(start));
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETSELECTIONEND), long(end));
    QTRY_COMPARE(dialog.status(), QStringLiteral("共 %1 处").arg(count));
}

void SearchTest::backtrackingPatternsStop_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");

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
    editor.SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    putCaretAtCharacter(editor, 0);
    FindDialog &dialog = openFind(pattern, QStringLiteral("r"), true);
    const QString tooComplex = QStringLiteral("正则表达式过于复杂，已停止查找");
    // Live counting stops by itself.
    QTRY_COMPARE(dialog.status(), tooComplex);

    SearchOptions options = dialog.options();
    QCOMPARE(TextSearch::findNext(editor, options), TextSearch::Outcome::TooComplex);
    // Backwards from the middle, every start position before the caret is a hopeless one.
    putCaretAtCharacter(editor, int(text.size() / 2));
    options.backwards = true;
    QCOMPARE(TextSearch::findNext(editor, options), TextSearch::Outcome::TooComplex);

    named<QLineEdit>(&dialog, QStringLiteral("replaceText"))->setText(QStringLiteral("-"));
    QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("replaceAll")), Qt::LeftButton);
    QCOMPARE(dialog.status(), tooComplex);
    QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("replace")), Qt::LeftButton);
    QCOMPARE(dialog.status(), tooComplex);
    QVERIFY(editor.text() == text);
    QVERIFY(!editor.isUndoAvailable());
}

void SearchTest::matcherResumesWhereItPaused_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("regularExpression");
    QTest::addColumn<QString>("text");

    const QString mixed = QStringLiteral("中a文 ab\r\nΩ b中 ").repeated(3000);
    QTest::newRow("letter") << "b" << true << mixed;
    QTest::newRow("Chinese literal") << "中" << false << mixed;
    QTest::newRow("any case literal") << "ω B" << false << mixed;
    QTest::newRow("class across characters") << "[文Ω][ a]" << true << mixed;
    QTest::newRow("line start") << "^Ω" << true << mixed;
    QTest::newRow("empty matches") << "x*" << true << QStringLiteral("中a").repeated(300);
}

// Searching in windows that pause after every call finds the same matches as one search
// that never pauses, forwards and backwards, whatever characters the windows cut.
void SearchTest::matcherResumesWhereItPaused()
{
    QFETCH(QString, pattern);
    QFETCH(bool, regularExpression);
    QFETCH(QString, text);

    const QByteArray subject = text.toUtf8();
    PatternMatcher matcher(pattern,
                           regularExpression ? PatternMatcher::Kind::RegularExpression
                                             : PatternMatcher::Kind::Literal,
                           true);
    QVERIFY(matcher.isValid());
    using Result = PatternMatcher::Result;
    const auto forwardStarts = [&](qint64 pauseAfterMs) {
        QList<qsizetype> starts;
        PatternMatcher::Pace pace(pauseAfterMs);
        qsizetype from = 0;
        for (;;) {
            PatternMatcher::Match match;
            const Result result = matcher.findForward(subject, from, subject.size(), match, pace);
            if (result == Result::Paused)
                continue;
            if (result != Result::Found)
                break;
            starts << match.start;
            from = match.start + 1;
            while (from < subject.size() && (subject[from] & 0xC0) == 0x80)
                ++from;
        }
        return starts;
    };
    const auto backwardStarts = [&](qint64 pauseAfterMs) {
        QList<qsizetype> starts;
        qsizetype high = subject.size();
        qsizetype endLimit = high;
        for (;;) {
            // Each search afresh, as each Shift+F3 is.
            PatternMatcher::Pace pace(pauseAfterMs);
            PatternMatcher::Match match;
            const Result result = matcher.findBackward(subject, 0, high, endLimit, match, pace);
            if (result == Result::Paused)
                continue;
            if (result != Result::Found)
                break;
            starts.prepend(match.start);
            high = match.start;
            endLimit = subject.size();
        }
        return starts;
    };
    const QList<qsizetype> expected = forwardStarts(-1);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(forwardStarts(0), expected);
    // Backwards, a match never starts where the search starts: not even an empty one at the end.
    QList<qsizetype> beforeTheEnd = expected;
    if (beforeTheEnd.last() == subject.size())
        beforeTheEnd.removeLast();
    QCOMPARE(backwardStarts(0), backwardStarts(-1));
    QCOMPARE(backwardStarts(0), beforeTheEnd);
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

void SearchTest::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");

    QTest::newRow("plain") << "a-A-a"
                           << "a"
                           << ""
                           << "bb"
                           << "bb-bb-bb" << 3;
    QTest::newRow("case") << "a-A-a"
                          << "a"
                          << "c"
                          << "x"
                          << "x-A-x" << 2;
    QTest::newRow("whole word") << "cat concat cat."
                                << "cat"
                                << "w"
                                << "dog"
                                << "dog concat dog." << 2;
    QTest::newRow("groups") << "lee@home, kim@work"
                            << R"((\w+)@(\w+))"
                            << "r"
                            << R"(\2:\1)"
                            << "home:lee, work:kim" << 2;
    QTest::newRow("Chinese class") << "丰中乐文"
                                   << "[中文]"
                                   << "r"
                                   << "X"
                                   << "丰X乐X" << 2;
    QTest::newRow("replacement holds the pattern") << "ab ab"
                                                   << "ab"
                                                   << ""
                                                   << "abab"
                                                   << "abab abab" << 2;
    QTest::newRow("empty matches") << "ab"
                                   << "x*"
                                   << "r"
                                   << "-"
                                   << "-a-b-" << 3;
    QTest::newRow("escapes in the replacement") << "a b\\c"
                                                << R"(\s|\\)"
                                                << "r"
                                                << R"(\t\\)"
                                                << "a\t\\b\t\\c" << 2;
    QTest::newRow("unknown escape stays") << "ab"
                                          << "a"
                                          << "r"
                                          << R"(\q)"
                                          << R"(\qb)" << 1;
    QTest::newRow("plain replacement takes backslashes as they are") << "ab"
                                                                     << "a"
                                                                     << ""
                                                                     << R"(\1)"
                                                                     << R"(\1b)" << 1;
    QTest::newRow("any case beyond ASCII") << "Ωω"
                                           << "ω"
                                           << ""
                                           << "o"
                                           << "oo" << 2;
    QTest::newRow("nothing to replace") << "abc"
                                        << "z"
                                        << ""
                                        << "y"
                                        << "abc" << 0;
}

void SearchTest::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, options);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QFETCH(int, count);

    SourceEditor &editor = *m_window->editor();
    editor.setText(QStringLiteral("before"));
    editor.selectAll();
    editor.replaceSelectedText(text);
    FindDialog &dialog = openFind(pattern, options, true);
    named<QLineEdit>(&dialog, QStringLiteral("replaceText"))->setText(replacement);
    QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("replaceAll")), Qt::LeftButton);
    QCOMPARE(editor.text(), expected);
    QVERIFY(dialog.status().contains(QStringLiteral("已替换 %1 处").arg(count)));

    // One undo takes the whole replacement back, and only it.
    if (count == 0)
        return;
    editor.undo();
    QCOMPARE(editor.text(), text);
}

// A pasted data: address is longer than a line field holds by default.
void SearchTest::fieldsTakeLongTexts()
{
    const QString found(40000, QLatin1Char('a'));
    const QString replacement(40001, QLatin1Char('b'));
    SourceEditor &editor = *m_window->editor();
    editor.setText(QLatin1Char('<') + found + QLatin1Char('>'));
    FindDialog &dialog = openFind(found, QString(), true);
    named<QLineEdit>(&dialog, QStringLiteral("replaceText"))->setText(replacement);
    QTest::mouseClick(named<QPushButton>(&dialog, QStringLiteral("replaceAll")), Qt::LeftButton);
    QCOMPARE(editor.text(), QLatin1Char('<') + replacement + QLatin1Char('>'));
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
    QTest::mouseClick(replace, Qt::LeftButton);
    QCOMPARE(editor.text(), QStringLiteral("x dog cat"));
    QCOMPARE(selectedCharacters(editor), std::make_pair(6, 9));
    QTest::mouseClick(replace, Qt::LeftButton);
    QCOMPARE(editor.text(), QStringLiteral("x dog dog"));
    editor.undo();
    QCOMPARE(editor.text(), QStringLiteral("x dog cat"));
}

void SearchTest::cancelledReplaceAllChangesNothing()
{
    SourceEditor &editor = *m_window->editor();
    // Enough matches that the replacement outlasts one slice and asks whether to go on.
    const QString text = QStringLiteral("ab 中 ").repeated(200000);
    editor.setText(text);
    editor.SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    SearchOptions options;
    options.text = QStringLiteral("ab");
    int asked = 0;
    const TextSearch::ReplacedAll replaced =
        TextSearch::replaceAll(editor, options, QStringLiteral("xyz"), [&asked](double done) {
            ++asked;
            return !(done > 0.5 && done < 1);
        });
    QVERIFY(replaced.cancelled);
    QCOMPARE(replaced.count, 0);
    QVERIFY(asked > 0);
    QVERIFY(editor.text() == text);
    // Nothing is left to undo: the partial replacement went with the cancel.
    QVERIFY(!editor.isUndoAvailable());
}

void SearchTest::parsePlace_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<long>("line");
    QTest::addColumn<long>("column");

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
    QTest::newRow("Chinese column") << "4:2" << 3 << 1;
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
    QVERIFY(shownLabel.contains(QStringLiteral("1 - 5")));
    int caretLine = -1;
    int caretIndex = -1;
    editor.getCursorPosition(&caretLine, &caretIndex);
    QCOMPARE(caretLine, line);
    const long lineStart = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, long(line));
    const long caret = editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    QCOMPARE(editor.SendScintilla(Sci::SCI_COUNTCHARACTERS, static_cast<unsigned long>(lineStart),
                                  caret),
             long(column));
}

QTEST_MAIN(SearchTest)
#include "tst_search.moc"
