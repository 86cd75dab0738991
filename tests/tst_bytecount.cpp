/*
 * Checks the editor's running count of encoded bytes, encodedSize, against countEncodedSize and
 * savedSize. The checks follow random edits, a character Scintilla holds as stray bytes, and
 * typing in a whole EditorWindow. In that window, input-method commits, backspace, undo, paste and
 * delete are each followed through the size pane at index 7 of the status bar, formatted by
 * formatKilobytes.
 */
#include "RandomEdit.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "app/StatusBar.h"
#include "editor/SourceEditor.h"
#include "text/GbkByteCount.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QRandomGenerator>
#include <QtTest>

using namespace TestSupport;
using RandomEdit::savedSize;

// The size pane's running count against the full measure and against the encoder itself.
class TestByteCount : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void runningCountFollowsEdits_data();
    void runningCountFollowsEdits();
    void splitCharacter();
    void paneFollowsTyping();
};

void TestByteCount::cleanup()
{
    QCOMPARE(visibleTopLevels().size(), 0);
}

// Each row seeds its own generator, so a failing row replays the same edit sequence. The last
// start text includes characters outside the Basic Multilingual Plane.
void TestByteCount::runningCountFollowsEdits_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QString>("start");
    QTest::newRow("empty document") << 1u << QString();
    QTest::newRow("markup with CR LF") << 2u << QStringLiteral("<html>\r\n<body>\r\n</body>\r\n");
    QTest::newRow("Chinese and four-byte characters")
        << 3u << QStringLiteral("网页编辑器\U0001F600\u20AC\r\n\U00020000");
}

void TestByteCount::runningCountFollowsEdits()
{
    QFETCH(quint32, seed);
    QFETCH(QString, start);
    SourceEditor editor;
    editor.setText(start);
    QRandomGenerator random(seed);
    const RandomEdit::Next next = [&random] { return random.generate(); };
    // The three values are compared after every one of the 3000 edits, so any drift is caught at
    // the step that caused it.
    for (int step = 0; step < 3000; ++step) {
        RandomEdit::apply(editor, next);
        QCOMPARE(editor.encodedSize(), editor.countEncodedSize());
        QCOMPARE(editor.encodedSize(), savedSize(editor));
    }
}

void TestByteCount::splitCharacter()
{
    // The editor takes U+FFFF for three stray bytes: arrow keys stop inside it and a
    // backspace there takes one byte, leaving bytes that decode as replacement characters.
    SourceEditor editor;
    editor.setText(QStringLiteral("a\uFFFF\u4E2Db"));
    editor.SendScintilla(SourceEditor::SCI_GOTOPOS, 3);
    editor.SendScintilla(SourceEditor::SCI_DELETEBACK);
    // SCI_GETLENGTH counts UTF-8 bytes: 1 + 3 + 3 + 1 = 8 before, and 7 shows the backspace
    // removed one of the split character's three bytes.
    QCOMPARE(editor.SendScintilla(SourceEditor::SCI_GETLENGTH), 7);
    QCOMPARE(editor.encodedSize(), editor.countEncodedSize());
    QCOMPARE(editor.encodedSize(), savedSize(editor));
    // 12 bytes: 1 for a, 4 for each of the two replacement characters, 2 for 中 and 1 for b.
    QCOMPARE(editor.encodedSize(), 1 + 4 + 4 + 2 + 1);
}

void TestByteCount::paneFollowsTyping()
{
    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SourceEditor *editor = window.editor();
    editor->setFocus();
    // The pane must show exactly what formatKilobytes makes of the saved size.
    const auto paneMatchesText = [&] {
        return window.statusPanes()->paneText(7) == formatKilobytes(savedSize(*editor));
    };

    editor->setText(QString(1000, u'a'));
    editor->SendScintilla(SourceEditor::SCI_GOTOPOS, 500);
    // Chinese arrives through the input method, committed word by word.
    for (const QString &word : {QStringLiteral("网页编辑器"), QStringLiteral("网页编辑器网页")}) {
        QInputMethodEvent commit;
        commit.setCommitString(word);
        QApplication::sendEvent(editor, &commit);
    }
    QVERIFY(paneMatchesText());
    // 1000 ASCII bytes plus 12 committed characters at 2 bytes each make 1024 bytes, shown as 1k.
    QCOMPARE(window.statusPanes()->paneText(7), QStringLiteral("1k"));
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(editor, Qt::Key_Backspace);
    // Twelve backspaces remove the 12 committed characters. The remaining 1000 bytes show as
    // 0.98k, which is 1000/1024 rounded to two places.
    QCOMPARE(window.statusPanes()->paneText(7), QStringLiteral("0.98k"));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(paneMatchesText());

    QGuiApplication::clipboard()->setText(QStringLiteral("\U0001F600\r\n中文"));
    editor->paste();
    QVERIFY(paneMatchesText());
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    // An empty document shows 0k.
    QCOMPARE(window.statusPanes()->paneText(7), QStringLiteral("0k"));
    window.hide();
}

QTEST_MAIN(TestByteCount)
#include "tst_bytecount.moc"
