/*
 * Tests the recovery journal: RecoveryJournal records a SourceEditor's edits in a file of the
 * recovery folder, readJournal replays such a file, and offerRecovery asks about journals left by
 * windows that ended. Lower-level tests pair a bare SourceEditor with a RecoveryJournal: they
 * settle it, edit, wait for the disk and compare readJournal's result with the editor's bytes.
 * Window-level tests build an EditorWindow, end it with endKeepingText so its journal stays, and
 * offer the leftovers to a fresh window while runAnswering answers the questions. init gives each
 * test function a state folder of its own, and cleanup waits until every top-level window is
 * closed.
 */
#include "DialogDriver.h"
#include "DocumentTestSupport.h"
#include "RandomEdit.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "app/StatusBar.h"
#include "document/DocumentController.h"
#include "document/RecoveryFolder.h"
#include "document/RecoveryJournal.h"
#include "document/RecoveryJournalFormat.h"
#include "document/RecoveryOffer.h"
#include "editor/SourceEditor.h"
#include "platform/ProcessSignals.h"
#include "text/DocumentCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace DialogDriver;
using namespace DocumentTestSupport;
using namespace TestSupport;

namespace {

// A text bigger than the journal copies at once: its snapshots go through the writer's room.
constexpr qsizetype kRoomTextBytes = qsizetype(3) << 20;

// An unreadable or missing file gives empty bytes rather than failing here, leaving readJournal or
// the comparison to judge it.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// lstat reports a link itself, not its target; the mask keeps only the permission bits, and
// mode_t(-1) on failure never equals 0700 or 0600, so a missing path fails the comparison.
mode_t modeOf(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777
                                                                      : mode_t(-1);
}

// Hidden and System are included so that dot-files and special files in the folder are counted
// too; only names are returned.
QStringList journalFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// The editor's text as Scintilla holds it.
QByteArray editorBytes(SourceEditor &editor)
{
    return editor.utf8Text().toByteArray();
}

void typeAt(SourceEditor &editor, long position, const QString &text)
{
    // One InsertAtCaret per character imitates keystrokes, so the journal sees a run of small
    // edits it may join.
    editor.SendScintilla(SourceEditor::SCI_GOTOPOS, position);
    for (const QChar c : text)
        editor.InsertAtCaret(QString(c));
}

void backspaces(SourceEditor &editor, int count)
{
    // Each SCI_DELETEBACK removes what lies before the caret, one press at a time.
    for (int i = 0; i < count; ++i)
        editor.SendScintilla(SourceEditor::SCI_DELETEBACK);
}

// Replaces every match from the last to the first, as replace-all does.
void replaceEvery(SourceEditor &editor, const QByteArray &what, const QByteArray &with)
{
    // Matches are found on one copy of the text, each search resuming after the previous match, so
    // they never overlap: "a" in "aaaa" gives 0, 1, 2 and 3.
    const QByteArray text = editorBytes(editor);
    QList<qsizetype> at;
    for (qsizetype found = text.indexOf(what); found >= 0;
         found = text.indexOf(what, found + what.size()))
        at << found;
    // The whole pass is one undo action, as a single replace-all would be.
    editor.beginUndoAction();
    // Going from the last match back keeps the earlier offsets right, because a replacement shifts
    // only the bytes after it: replacing "a" by "xyz" in "aa" turns offset 1 into "axyz", then
    // offset 0 into "xyzxyz".
    for (auto it = at.crbegin(); it != at.crend(); ++it) {
        editor.SendScintilla(SourceEditor::SCI_SETTARGETRANGE, static_cast<unsigned long>(*it),
                             *it + what.size());
        // The length is passed explicitly, so an empty replacement deletes the target.
        editor.SendScintilla(SourceEditor::SCI_REPLACETARGET,
                             static_cast<unsigned long>(with.size()), with.constData());
    }
    editor.endUndoAction();
}

// Presses the message box's button with this caption.
Answer pressCaption(const QString &caption, QString *text = nullptr, QString *notes = nullptr)
{
    // The lambda copies the pointers, so what they point to must outlive the answer; the box's
    // texts are read before any button is clicked, since the click may close the box.
    return [=](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (box && text)
            *text = box->text();
        if (box && notes)
            *notes = box->informativeText();
        for (QPushButton *button : window->findChildren<QPushButton *>())
            if (button->text() == caption) {
                button->click();
                return;
            }
        // When no caption matches exactly, the window is closed instead, and the test then checks
        // what a close leads to.
        window->close();
    };
}

// Captions of the recovery question's buttons, compared exactly by pressCaption and used as row
// names in questionAnswers_data.
const QString kRecover = QStringLiteral("恢复");
const QString kDiscard = QStringLiteral("丢弃");
const QString kLater = QStringLiteral("以后再说");

} // namespace

// QtTest calls init before and cleanup after every test function, and runs a function once for
// each row of its _data function.
class TestRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void replayGivesTheText_data();
    void replayGivesTheText();
    void randomEditsReplay_data();
    void randomEditsReplay();
    void damagedJournalReadsToLastGoodRecord_data();
    void damagedJournalReadsToLastGoodRecord();
    void compactionReplacesTheFile_data();
    void compactionReplacesTheFile();
    void foldersAndFilesAreTheUsersAlone();
    void unwritableFolderSaysSoAndEditingGoesOn_data();
    void unwritableFolderSaysSoAndEditingGoesOn();
    void fullDiskSaysSoAndMends();
    void twoWindowsKeepTwoJournals();
    void journalLivesWhileTextIsUnsaved_data();
    void journalLivesWhileTextIsUnsaved();
    void encodingsRoundTrip_data();
    void encodingsRoundTrip();
    void questionAnswers_data();
    void questionAnswers();
    void changedOrGoneFileIsSaidAndRecovered_data();
    void changedOrGoneFileIsSaidAndRecovered();
    void journalsOfOthersAreLeftAlone_data();
    void journalsOfOthersAreLeftAlone();
    void damagedJournalIsRecoveredAndSaid();
    void textAsSavedGoesQuietly_data();
    void textAsSavedGoesQuietly();
    void severalJournalsNewestFirst();

private:
    // The recovery folder under this test function's state folder, the one init points
    // XDG_STATE_HOME at.
    QString folder() const { return m_state->filePath(QStringLiteral("tivelle/recovery")); }
    // A window that ends as the program does on a request to stop: its text is kept.
    void endKeepingText(std::unique_ptr<EditorWindow> &window);
    // Offers the journals left in the folder to a fresh window, answering the questions.
    QString offer(EditorWindow &window, QList<ExpectedWindow> answers);
    // A journal file with these bytes, as a window of an ended process would have left it.
    QString leaveJournal(const QByteArray &bytes, const char *name = "journal-1-0.tvj");

    // Replaced by init for each test function, which removes the previous folder with everything
    // journaled into it.
    std::unique_ptr<QTemporaryDir> m_state;
    // One folder for the pages that every test function opens and saves, kept for the whole run.
    QTemporaryDir m_pages;
};

void TestRecovery::initTestCase()
{
    // Past a file-size limit, a write fails instead of ending the test.
    ignoreWriteSignals();
}

void TestRecovery::init()
{
    // Every window made from now on journals into a folder of this test function's own.
    m_state = std::make_unique<QTemporaryDir>();
    QVERIFY(m_state->isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state->path()));
}

void TestRecovery::cleanup()
{
    // Windows close asynchronously, so the count is polled until it reaches zero.
    QTRY_COMPARE(visibleTopLevels().size(), 0);
}

void TestRecovery::endKeepingText(std::unique_ptr<EditorWindow> &window)
{
    // prepareToStop comes before destruction so that the window keeps its journal; destroying the
    // window then leaves that journal where findLeftJournals finds it, as
    // twoWindowsKeepTwoJournals checks.
    window->prepareToStop();
    window.reset();
}

QString TestRecovery::offer(EditorWindow &window, QList<ExpectedWindow> answers)
{
    // offerRecovery runs inside runAnswering, which answers the expected windows in order and
    // returns a fault text that callers require to be empty.
    return runAnswering(
        [&] { offerRecovery(&window, window.documents(), window.documents().recoveryFolder()); },
        std::move(answers));
}

QString TestRecovery::leaveJournal(const QByteArray &bytes, const char *name)
{
    // The folder may not exist yet in a fresh state folder, so it is made first.
    QDir().mkpath(folder());
    const QString path = QDir(folder()).filePath(QString::fromUtf8(name));
    writeBytes(path, bytes);
    return path;
}

// Edits of every kind a journal joins or keeps apart, made the way the editor makes them.
void TestRecovery::replayGivesTheText_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<std::function<void(SourceEditor &)>>("edits");
    const QByteArray page = pageSkeletonBytes();
    using Edits = std::function<void(SourceEditor &)>;
    QTest::newRow("typing at the end") << page << Edits([](SourceEditor &e) {
        typeAt(e, e.length(), QStringLiteral("<p>网页编辑器</p>\r\n"));
    });
    QTest::newRow("typing, backspace past where the typing began")
        << page << Edits([](SourceEditor &e) {
               // Three characters typed at 40 leave the caret at 43; six backspaces take it to 37,
               // three bytes before the typing began, and the next typing starts there.
               typeAt(e, 40, QStringLiteral("abc"));
               backspaces(e, 6);
               typeAt(e, 37, QStringLiteral("中文"));
           });
    QTest::newRow("forward deletes after typing") << page << Edits([](SourceEditor &e) {
        typeAt(e, 10, QStringLiteral("xy"));
        // With the caret at 12 after the typing, each SCI_CLEAR deletes the character after the
        // caret.
        for (int i = 0; i < 5; ++i)
            e.SendScintilla(SourceEditor::SCI_CLEAR);
    });
    QTest::newRow("a selection typed over, then undone and redone")
        << page << Edits([](SourceEditor &e) {
               // Bytes 20 to 60 are selected and typed over; the redo and the last undo bring the
               // edit back and take it away again.
               e.SendScintilla(SourceEditor::SCI_SETSEL, 20UL, 60L);
               e.InsertAtCaret(QStringLiteral("替换"));
               e.undo();
               e.redo();
               e.undo();
           });
    QTest::newRow("replace-all, matches side by side")
        << QByteArray("aaaa<b>aaaa</b>aa") << Edits([](SourceEditor &e) {
               replaceEvery(e, "a", "xyz");
               replaceEvery(e, "z", "");
           });
    QTest::newRow("line breaks converted and back") << page << Edits([](SourceEditor &e) {
        e.convertLineBreaks(LineBreak::Lf);
        // A break is typed after the conversion, then two undos step back from it.
        typeAt(e, 5, QStringLiteral("\n"));
        e.undo();
        e.undo();
    });
    QTest::newRow("another encoding, nothing typed") << page << Edits([](SourceEditor &e) {
        // Only the encoding changes while the bytes stay as they were; replay must still carry the
        // new encoding.
        e.setFileEncoding({Encoding::Utf16Le, true});
    });
    QTest::newRow("bytes that are no UTF-8") << page << Edits([](SourceEditor &e) {
        e.SendScintilla(SourceEditor::SCI_GOTOPOS, 3UL);
        // An explicit length of three inserts the bytes as they are, the NUL included, which a
        // string without a length would stop at.
        e.SendScintilla(SourceEditor::SCI_ADDTEXT, 3UL, "\xFF\x80\x00");
    });
    QTest::newRow("everything deleted") << page << Edits([](SourceEditor &e) { e.clear(); });
    QTest::newRow("big text, typing in the middle")
        << gbkPage(kRoomTextBytes).replace("\r\n", "\n") << Edits([](SourceEditor &e) {
               typeAt(e, e.length() / 2, QStringLiteral("middle"));
               backspaces(e, 2);
           });
}

void TestRecovery::replayGivesTheText()
{
    QFETCH(QByteArray, start);
    QFETCH(std::function<void(SourceEditor &)>, edits);
    SourceEditor editor;
    // SCI_SETTEXT takes a NUL-terminated string; none of the start texts holds a NUL.
    editor.SendScintilla(SourceEditor::SCI_SETTEXT, 0UL, start.constData());
    RecoveryJournal journal(editor, folder());
    // After settle with an empty argument the journal counts the current text as unchanged, so
    // nothing is unsaved until the edits run.
    journal.settle({});
    QVERIFY(!journal.hasUnsavedText());
    edits(editor);
    QVERIFY(journal.hasUnsavedText());
    // Waiting for the disk makes the file hold every edit made so far before it is read back.
    journal.waitForDisk();
    const JournalContents contents = readJournal(readFile(journal.path()));
    QCOMPARE(contents.status, JournalStatus::Readable);
    QVERIFY(!contents.damaged);
    QCOMPARE(contents.text, editorBytes(editor));
    QCOMPARE(contents.document.encoding, editor.fileEncoding());
    QCOMPARE(contents.document.lineBreak, editor.lineBreak());
    // The journal also names its owner, which must be the running one.
    QCOMPARE(contents.owner, currentOwner());
}

void TestRecovery::randomEditsReplay_data()
{
    QTest::addColumn<quint32>("seed");
    // Fixed seeds keep each row's edit sequence the same from run to run.
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u})
        QTest::addRow("seed %u", seed) << seed;
}

// Random edits, handed to the writer at random moments: whatever joins and whatever stays
// apart, the journal replays to the text after every hand-over.
void TestRecovery::randomEditsReplay()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    // One generator feeds both the edits and the hand-over choice, so a seed fixes the whole run.
    const RandomEdit::Next next = [&random] { return random.generate(); };
    SourceEditor editor;
    editor.setText(QStringLiteral("<p>起点</p>\r\n"));
    const QByteArray start = editorBytes(editor);
    RecoveryJournal journal(editor, folder());
    journal.settle({});
    for (int step = 0; step < 400; ++step) {
        RandomEdit::apply(editor, next);
        // Only when next() is a multiple of 16, about one step in sixteen, is the journal written
        // and checked; the other steps pile edits up for the next hand-over.
        if (next() % 16 != 0)
            continue;
        journal.waitForDisk();
        // Edits that changed nothing yet (an undo with nothing to undo) begin no journal.
        if (!journal.hasUnsavedText()) {
            QCOMPARE(editorBytes(editor), start);
            continue;
        }
        const JournalContents contents = readJournal(readFile(journal.path()));
        QCOMPARE(contents.status, JournalStatus::Readable);
        QVERIFY2(!contents.damaged, qPrintable(QStringLiteral("step %1").arg(step)));
        // The message names the step and both sizes, so a failing seed can be followed to the step
        // where replay first differed.
        QVERIFY2(contents.text == editorBytes(editor),
                 qPrintable(QStringLiteral("step %1: %2 bytes replayed, %3 in the editor")
                                .arg(step)
                                .arg(contents.text.size())
                                .arg(editor.length())));
        QCOMPARE(contents.document.encoding, editor.fileEncoding());
    }
}

void TestRecovery::damagedJournalReadsToLastGoodRecord_data()
{
    QTest::addColumn<bool>("cut");
    QTest::newRow("last record cut short") << true;
    QTest::newRow("a record in the middle damaged") << false;
}

// A journal cut short anywhere in its last record, or with one byte changed in a record in
// the middle, gives the text of the records before, and says it is damaged.
void TestRecovery::damagedJournalReadsToLastGoodRecord()
{
    QFETCH(bool, cut);
    SourceEditor editor;
    editor.setText(QStringLiteral("<html>\r\n</html>"));
    RecoveryJournal journal(editor, folder());
    journal.settle({});
    editor.append(QStringLiteral("甲"));
    journal.waitForDisk();
    // The file's size after each record marks where the second record begins and ends.
    const qsizetype afterFirst = readFile(journal.path()).size();
    const QByteArray textAfterFirst = editorBytes(editor);
    editor.insertAt(QStringLiteral("乙"), 0, 0);
    journal.waitForDisk();
    const qsizetype afterSecond = readFile(journal.path()).size();
    const QByteArray textAfterSecond = editorBytes(editor);
    editor.append(QStringLiteral("丙"));
    journal.waitForDisk();
    const QByteArray whole = readFile(journal.path());
    QCOMPARE(readJournal(whole).text, editorBytes(editor));

    if (cut) {
        // Cut exactly at the end of the second record, the file is whole and not damaged.
        QCOMPARE(readJournal(whole.first(afterSecond)).text, textAfterSecond);
        QVERIFY(!readJournal(whole.first(afterSecond)).damaged);
        // Every longer cut ends inside the third record, from one byte past its start to one byte
        // short of the file's end.
        for (qsizetype length = afterSecond + 1; length < whole.size(); ++length) {
            const JournalContents contents = readJournal(whole.first(length));
            QCOMPARE(contents.status, JournalStatus::Readable);
            QVERIFY(contents.damaged);
            QCOMPARE(contents.text, textAfterSecond);
        }
        return;
    }
    for (qsizetype at = afterFirst; at < afterSecond; ++at) {
        QByteArray damaged = whole;
        // XOR with 0x20 always changes the byte, flipping one bit at each position of the second
        // record in turn.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        const JournalContents contents = readJournal(damaged);
        QVERIFY(contents.damaged);
        QCOMPARE(contents.text, textAfterFirst);
        QCOMPARE(contents.records, quint64(0));
    }
}

void TestRecovery::compactionReplacesTheFile_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("handedOverOneByOne");
    // 300 << 10 is 307,200 bytes; kRoomTextBytes, 3 << 20, is 3,145,728.
    QTest::newRow("replace-all in a small text") << qsizetype(300 << 10) << false;
    QTest::newRow("replace-all in a text copied into the writer's room") << kRoomTextBytes << false;
    QTest::newRow("edits written one by one") << qsizetype(300 << 10) << true;
}

// Records that outgrow the text give way to a snapshot of it under the same name: the file
// shrinks back to about the text's size and still replays to the text. A replace-all piles its
// records up faster than they are written; edits written as they come outgrow the text on disk.
void TestRecovery::compactionReplacesTheFile()
{
    QFETCH(qsizetype, size);
    QFETCH(bool, handedOverOneByOne);
    SourceEditor editor;
    // Half of the start's bytes are "a", so replacing "a" by "c" makes size/2 separate
    // replacements.
    const QByteArray start = QByteArray("ab").repeated(size / 2);
    editor.SendScintilla(SourceEditor::SCI_SETTEXT, 0UL, start.constData());
    RecoveryJournal journal(editor, folder());
    journal.settle({});
    // The first change begins the journal with a snapshot of the whole text, hence at least size
    // bytes written and one snapshot.
    editor.insertAt(QStringLiteral("<"), 0, 0);
    journal.waitForDisk();
    const QString path = journal.path();
    QVERIFY(journal.bytesWritten() >= size);
    QCOMPARE(journal.snapshotsWritten(), 1);
    if (handedOverOneByOne) {
        // Each 1 KiB of the text typed over, written before the next: a record of about 1 KiB
        // each, 1.5 times the text in all.
        const QByteArray piece(1024, 'z');
        // 450 pieces of 1,024 bytes are 460,800 bytes, one and a half times the 307,200 of the
        // smaller text.
        for (int i = 0; i < 450; ++i) {
            // The modulo keeps each piece inside the text: on the 300 KiB text, i = 1 gives 7919 %
            // 306,176 = 7919, so bytes 7919 to 8942 are replaced.
            const unsigned long at = (i * 7919UL) % (size - piece.size());
            editor.SendScintilla(SourceEditor::SCI_SETTARGETRANGE, at, long(at + piece.size()));
            editor.SendScintilla(SourceEditor::SCI_REPLACETARGET,
                                 static_cast<unsigned long>(piece.size()), piece.constData());
            // flush hands each replacement to the writer before the next one, so each becomes a
            // record of its own.
            journal.flush();
        }
    } else {
        // Every other byte replaced: the records of this replace-all are many times the text.
        replaceEvery(editor, "a", "c");
    }
    journal.waitForDisk();
    QVERIFY(journal.snapshotsWritten() >= 2);
    const QByteArray bytes = readFile(path);
    // The snapshot took the old file's name, and no second file remains beside it.
    QCOMPARE(journal.path(), path);
    QCOMPARE(journalFiles(folder()), QStringList{QFileInfo(path).fileName()});
    // The file must stay under the text's length plus four tenths of the starting size: for 300
    // KiB, under the text plus 122,880 bytes.
    QVERIFY2(
        bytes.size() < editor.length() + 4 * size / 10,
        qPrintable(
            QStringLiteral("%1 bytes for a text of %2").arg(bytes.size()).arg(editor.length())));
    const JournalContents contents = readJournal(bytes);
    QVERIFY(!contents.damaged);
    QCOMPARE(contents.text, editorBytes(editor));
}

void TestRecovery::foldersAndFilesAreTheUsersAlone()
{
    // A folder of the user's that others may enter is closed to them; missing folders are made
    // for the user alone.
    QVERIFY(QDir().mkpath(folder()));
    // The folder is first opened to others with 0755; the journal is expected to close it to 0700.
    QVERIFY(::chmod(QFile::encodeName(folder()).constData(), 0755) == 0);
    SourceEditor editor;
    RecoveryJournal journal(editor, folder());
    journal.settle({});
    editor.append(QStringLiteral("x"));
    journal.waitForDisk();
    QCOMPARE(modeOf(folder()), mode_t(0700));
    QCOMPARE(modeOf(journal.path()), mode_t(0600));

    // Three levels that do not exist yet, each of which must be made 0700.
    const QString fresh = m_state->filePath(QStringLiteral("made/tivelle/recovery"));
    RecoveryJournal second(editor, fresh);
    second.settle({});
    editor.append(QStringLiteral("y"));
    second.waitForDisk();
    for (const QString &made : {m_state->filePath(QStringLiteral("made")),
                                m_state->filePath(QStringLiteral("made/tivelle")), fresh})
        QCOMPARE(modeOf(made), mode_t(0700));
    QCOMPARE(modeOf(second.path()), mode_t(0600));
    QVERIFY(second.path().startsWith(fresh + QLatin1Char('/')));
}

void TestRecovery::unwritableFolderSaysSoAndEditingGoesOn_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("the state folder is a file") << QStringLiteral("file");
    QTest::newRow("the folder is a link") << QStringLiteral("link");
    // Giving a folder to another user needs root, so that row exists only when the test runs as
    // root.
    if (::geteuid() == 0)
        QTest::newRow("another user's folder") << QStringLiteral("other user");
}

void TestRecovery::unwritableFolderSaysSoAndEditingGoesOn()
{
    QFETCH(QString, kind);
    const QString elsewhere = m_state->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    if (kind == QLatin1String("file")) {
        const QString file = m_state->filePath(QStringLiteral("file"));
        writeBytes(file, "not a folder");
        // The state folder is a regular file, so no recovery folder can be made under it.
        qputenv("XDG_STATE_HOME", QFile::encodeName(file));
    } else {
        QVERIFY(QDir().mkpath(m_state->filePath(QStringLiteral("tivelle"))));
        if (kind == QLatin1String("link")) {
            // The recovery folder is a link to elsewhere, and nothing may be written through it.
            QVERIFY(QFile::link(elsewhere, folder()));
        } else {
            QVERIFY(QDir().mkpath(folder()));
            // The folder exists but belongs to uid and gid 65534 instead of the running user.
            QVERIFY(::chown(QFile::encodeName(folder()).constData(), 65534, 65534) == 0);
        }
    }
    EditorWindow window;
    window.show();
    window.editor()->append(QStringLiteral("typed on"));
    window.documents().journal().waitForDisk();
    // The notice is polled until it appears, then editing must go on as before.
    QTRY_VERIFY(
        window.statusPanes()->passingNotice().startsWith(QStringLiteral("无法写入恢复文件：")));
    window.editor()->append(QStringLiteral(" and on"));
    QVERIFY(window.editor()->wholeText().endsWith(QStringLiteral("typed on and on")));
    // Nothing reached the link's target, and the journal holds no path.
    QVERIFY(journalFiles(elsewhere).isEmpty());
    QVERIFY(window.documents().journal().path().isEmpty());
}

// Past a file-size limit the journal cannot be written (as on a full disk); the window says so
// once, and the journal is written whole again once the limit is gone.
void TestRecovery::fullDiskSaysSoAndMends()
{
    rlimit saved = {};
    // The old limits are kept, to be put back once the failure has been seen.
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
    EditorWindow window;
    window.show();
    rlimit tight = saved;
    // A 2048-byte soft limit: appending 3000 characters needs more than that, so writing the
    // journal fails; initTestCase made such a write fail instead of ending the process.
    tight.rlim_cur = 2048;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &tight) == 0);
    window.editor()->append(QString(3000, QLatin1Char('x')));
    window.documents().journal().waitForDisk();
    QTRY_VERIFY(
        window.statusPanes()->passingNotice().startsWith(QStringLiteral("无法写入恢复文件：")));
    // This edit comes while writes still fail, and it must reach the journal once the limit is
    // back.
    window.editor()->append(QStringLiteral("more"));
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &saved) == 0);

    RecoveryJournal &journal = window.documents().journal();
    // flush hands the waiting edits over again with the limit restored, and the file must then
    // replay to the whole text.
    journal.flush();
    journal.waitForDisk();
    const JournalContents contents = readJournal(readFile(journal.path()));
    QVERIFY(!contents.damaged);
    QCOMPARE(contents.text, editorBytes(*window.editor()));
}

// Each window keeps a journal of its own, locked while it runs: no other window offers it.
void TestRecovery::twoWindowsKeepTwoJournals()
{
    // The windows are never shown; each journals as soon as its text changes.
    auto first = std::make_unique<EditorWindow>();
    auto second = std::make_unique<EditorWindow>();
    first->editor()->append(QStringLiteral("first"));
    second->editor()->append(QStringLiteral("second"));
    first->documents().journal().waitForDisk();
    second->documents().journal().waitForDisk();
    QCOMPARE(journalFiles(folder()).size(), 2);
    QVERIFY(first->documents().journal().path() != second->documents().journal().path());
    QString reason;
    FileDescriptor opened = openRecoveryFolder(folder(), false, reason);
    QVERIFY2(opened, qPrintable(reason));
    QCOMPARE(findLeftJournals(opened.get()).size(), std::size_t(0));

    const QByteArray secondText = editorBytes(*second->editor());
    endKeepingText(second);
    // Once the second window has ended, its journal is the only one left to find, and it replays
    // to that window's text.
    std::vector<LeftJournal> left = findLeftJournals(opened.get());
    QCOMPARE(left.size(), std::size_t(1));
    QCOMPARE(examineJournal(left.front()).contents.text, secondText);
    first->documents().journal().discard();
}

void TestRecovery::journalLivesWhileTextIsUnsaved_data()
{
    QTest::addColumn<std::function<void(EditorWindow &, const QString &)>>("settle");
    QTest::addColumn<bool>("kept");
    using Settle = std::function<void(EditorWindow &, const QString &)>;
    QTest::newRow("saved") << Settle([](EditorWindow &w, const QString &path) {
        QVERIFY(w.documents().saveFile(path));
    }) << false;
    QTest::newRow("No, then a new page") << Settle([](EditorWindow &w, const QString &) {
        QCOMPARE(runAnswering(choose(w, QStringLiteral("新建css文件")),
                              {{QStringLiteral("question"), press(QMessageBox::No)}}),
                 QString());
    }) << false;
    // After No, cancelling the open dialog leaves the changed text in the window, so its journal
    // stays.
    QTest::newRow("No, then the open dialog cancelled")
        << Settle([](EditorWindow &w, const QString &) {
               QCOMPARE(runAnswering(choose(w, QStringLiteral("打开")),
                                     {{QStringLiteral("question"), press(QMessageBox::No)},
                                      {QStringLiteral("open dialog"), closeBox()}}),
                        QString());
           })
        << true;
    QTest::newRow("Cancel in the save question") << Settle([](EditorWindow &w, const QString &) {
        QCOMPARE(runAnswering(choose(w, QStringLiteral("新建asp文件")),
                              {{QStringLiteral("question"), press(QMessageBox::Cancel)}}),
                 QString());
    }) << true;
    QTest::newRow("another file opened") << Settle([](EditorWindow &w, const QString &path) {
        writeBytes(path, "<p>other</p>");
        w.documents().openFile(path);
    }) << false;
    QTest::newRow("closed with No") << Settle([](EditorWindow &w, const QString &) {
        QCOMPARE(runAnswering([&w] { w.close(); },
                              {{QStringLiteral("question"), press(QMessageBox::No)}}),
                 QString());
    }) << false;
}

// The journal exists from the first change until the text is saved or let go, and only then.
void TestRecovery::journalLivesWhileTextIsUnsaved()
{
    QFETCH(std::function<void(EditorWindow &, const QString &)>, settle);
    QFETCH(bool, kept);
    const QString path = m_pages.filePath(QStringLiteral("settled.html"));
    EditorWindow window;
    window.show();
    RecoveryJournal &journal = window.documents().journal();
    // The start-up page is a new document: nothing to keep.
    journal.waitForDisk();
    QVERIFY(journalFiles(folder()).isEmpty());
    window.editor()->append(QStringLiteral("<p>改动</p>"));
    journal.waitForDisk();
    // The first change makes exactly one journal file.
    QCOMPARE(journalFiles(folder()).size(), 1);
    settle(window, path);
    journal.waitForDisk();
    // Settling must leave the file and the unsaved state agreeing with the row: both gone, or both
    // kept.
    QCOMPARE(journalFiles(folder()).size(), kept ? 1 : 0);
    QCOMPARE(journal.hasUnsavedText(), kept);
}

void TestRecovery::encodingsRoundTrip_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("GBK with stray bytes, CR line breaks")
        << QByteArray("<p>\xcd\xf8\xd2\xb3\x80\xff</p>\r\x81\r");
    QTest::newRow("UTF-16LE with its mark")
        << encodeDocument(QStringLiteral("<p>网页 \U0001F600</p>\n"), {Encoding::Utf16Le, true});
    QTest::newRow("UTF-16BE with its mark")
        << encodeDocument(QStringLiteral("<p>网页</p>\r\n"), {Encoding::Utf16Be, true});
    QTest::newRow("UTF-8 with its mark, LF") << QByteArray("\xef\xbb\xbf<p>\xe7\xbd\x91</p>\n");
    QTest::newRow("GB18030 four-byte characters")
        << encodeDocument(QStringLiteral("<p>\U00020000 €</p>\r\n"), {Encoding::Gbk, false});
}

// Text recovered from the journal of a window that ended is the text that window had, in the
// same form: saving it writes the bytes that window would have written.
void TestRecovery::encodingsRoundTrip()
{
    QFETCH(QByteArray, file);
    const QString path = m_pages.filePath(QStringLiteral("round.html"));
    writeBytes(path, file);
    auto ended = std::make_unique<EditorWindow>();
    ended->documents().openFile(path);
    SourceEditor &before = *ended->editor();
    // Typing at the end and then at the start changes both edges of the text.
    before.SendScintilla(SourceEditor::SCI_GOTOPOS, static_cast<unsigned long>(before.length()));
    before.InsertAtCaret(QStringLiteral("新\r\n"));
    before.SendScintilla(SourceEditor::SCI_GOTOPOS, 0UL);
    before.InsertAtCaret(QStringLiteral("x"));
    const QByteArray text = editorBytes(before);
    const FileEncoding encoding = before.fileEncoding();
    const LineBreak lineBreak = before.lineBreak();
    // The bytes the ended window would have saved are worked out now, from its own encoding,
    // before it ends.
    const QByteArray expected = encodeDocument(QByteArrayView(text), encoding);
    endKeepingText(ended);

    EditorWindow window;
    QCOMPARE(offer(window, {{QStringLiteral("question"), pressCaption(kRecover)}}), QString());
    QCOMPARE(editorBytes(*window.editor()), text);
    QCOMPARE(window.editor()->fileEncoding(), encoding);
    QCOMPARE(window.editor()->lineBreak(), lineBreak);
    QCOMPARE(window.documents().documentPath(), path);
    // The recovered text counts as modified, since nothing has saved it yet.
    QCOMPARE(window.ModifiedFlag(), 1);
    const QString saved = m_pages.filePath(QStringLiteral("saved.html"));
    QVERIFY(window.documents().saveFile(saved));
    QCOMPARE(readFile(saved), expected);
}

void TestRecovery::questionAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("recovered");
    QTest::addColumn<bool>("journalStays");
    QTest::newRow("恢复") << kRecover << true << false;
    QTest::newRow("丢弃") << kDiscard << false << false;
    QTest::newRow("以后再说") << kLater << false << true;
}

void TestRecovery::questionAnswers()
{
    QFETCH(QString, answer);
    QFETCH(bool, recovered);
    QFETCH(bool, journalStays);
    auto ended = std::make_unique<EditorWindow>();
    ended->editor()->append(QStringLiteral("<p>未保存</p>"));
    const QByteArray text = editorBytes(*ended->editor());
    endKeepingText(ended);
    // Ending the window must leave exactly one journal behind.
    const QStringList left = journalFiles(folder());
    QCOMPARE(left.size(), 1);

    EditorWindow window;
    const QByteArray startUp = editorBytes(*window.editor());
    QString question;
    QCOMPARE(offer(window, {{QStringLiteral("question"), pressCaption(answer, &question)}}),
             QString());
    // The question's wording is checked at its fixed start and end; the part between is not.
    QVERIFY(question.startsWith(QStringLiteral("上次未保存的内容可以恢复：新文档（")));
    QVERIFY(question.endsWith(QStringLiteral(" 修改）。要恢复吗？")));
    QCOMPARE(editorBytes(*window.editor()), recovered ? text : startUp);
    window.documents().journal().waitForDisk();
    // The recovered text is unsaved: this window's journal took the left one's place.
    QCOMPARE(journalFiles(folder()).contains(left.front()), journalStays);
    // One file is left when the text was recovered (this window's journal) or put off (the old
    // one), none when it was discarded.
    QCOMPARE(journalFiles(folder()).size(), recovered || journalStays ? 1 : 0);
    QCOMPARE(window.documents().journal().hasUnsavedText(), recovered);
    // Asked once: a later start asks again only about what was put off.
    EditorWindow later;
    // The later window expects a question only when the first answer put the journal off; an empty
    // list means no question may come.
    QCOMPARE(offer(later, journalStays ? QList<ExpectedWindow>{{QStringLiteral("question"),
                                                                pressCaption(kLater)}}
                                       : QList<ExpectedWindow>{}),
             QString());
    window.documents().journal().discard();
}

void TestRecovery::changedOrGoneFileIsSaidAndRecovered_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("note");
    QTest::newRow("changed by another program")
        << QStringLiteral("changed") << QStringLiteral("已被其他程序修改");
    QTest::newRow("deleted") << QStringLiteral("deleted") << QStringLiteral("已不存在");
    QTest::newRow("a pipe in its place, never read")
        << QStringLiteral("pipe") << QStringLiteral("已被其他程序修改");
    QTest::newRow("unchanged") << QStringLiteral("unchanged") << QString();
}

// A file that changed or went since the text was opened is no reason to drop the text: the
// question says so, and the text comes back (as a new document when the file is gone).
void TestRecovery::changedOrGoneFileIsSaidAndRecovered()
{
    QFETCH(QString, change);
    QFETCH(QString, note);
    // A file of the row's own: a pipe left in its place would hold up the next row's write.
    const QString path = m_pages.filePath(change + QStringLiteral(".html"));
    writeBytes(path, "<p>on disk</p>\r\n");
    auto ended = std::make_unique<EditorWindow>();
    ended->documents().openFile(path);
    ended->editor()->append(QStringLiteral("<p>typed</p>"));
    const QByteArray text = editorBytes(*ended->editor());
    endKeepingText(ended);
    // Each change is made after the window has ended, so its journal still holds the file as it
    // was when opened.
    if (change == QLatin1String("changed"))
        writeBytes(path, "<p>another program</p>\r\n");
    else if (change != QLatin1String("unchanged"))
        QVERIFY(QFile::remove(path));
    // A FIFO in the file's place: opening it for reading would block with no writer, so recovery
    // must not read it, and its note says the file changed.
    if (change == QLatin1String("pipe"))
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);

    EditorWindow window;
    QString question;
    QString notes;
    QCOMPARE(
        offer(window, {{QStringLiteral("question"), pressCaption(kRecover, &question, &notes)}}),
        QString());
    // The question names the file by its native path.
    QVERIFY2(question.contains(QDir::toNativeSeparators(path)), qPrintable(question));
    // With no note expected, the informative text must be empty.
    QVERIFY2(note.isEmpty() ? notes.isEmpty() : notes.contains(note), qPrintable(notes));
    QCOMPARE(editorBytes(*window.editor()), text);
    // A deleted file comes back as a new document with no path; otherwise the path is kept.
    QCOMPARE(window.documents().documentPath(),
             change == QLatin1String("deleted") ? QString() : path);
    window.documents().journal().discard();
}

void TestRecovery::journalsOfOthersAreLeftAlone_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("otherOwner");
    JournalOwner other = currentOwner();
    // A header naming a user id one above the running user's.
    other.userId += 1;
    JournalDocument document;
    document.baseline = JournalBaseline::None;
    QTest::newRow("another user's, by its header")
        << journalHeader(other, document, 0, "x").append('x') << false;
    QByteArray newer = journalHeader(currentOwner(), document, 0, "x").append('x');
    // One header byte of an otherwise well-formed journal is set to 2, the case the row calls a
    // newer format.
    newer[8] = 2;
    QTest::newRow("a newer format") << newer << false;
    // The length 19 keeps the embedded NUL bytes that a plain C string would end at.
    QTest::newRow("no journal at all") << QByteArray("TVLJRNL\n\x01\0\0\0garbage", 19) << false;
    if (::geteuid() == 0)
        QTest::newRow("another user's file")
            << journalHeader(currentOwner(), document, 0, "x").append('x') << true;
}

void TestRecovery::journalsOfOthersAreLeftAlone()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, otherOwner);
    const QString path = leaveJournal(bytes);
    if (otherOwner)
        QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
    EditorWindow window;
    // No expected windows: the offer must ask nothing about any of these.
    QCOMPARE(offer(window, {}), QString());
    // The file must be left byte for byte, neither removed nor rewritten.
    QCOMPARE(readFile(path), bytes);
    // A journal written by this user offers itself the same way.
    QVERIFY(QFile::remove(path));
    JournalDocument document;
    // The same kind of header written for the running user does bring a question, answered with
    // the later caption.
    leaveJournal(journalHeader(currentOwner(), document, 0, "x").append('x'));
    QCOMPARE(offer(window, {{QStringLiteral("question"), pressCaption(kLater)}}), QString());
}

void TestRecovery::damagedJournalIsRecoveredAndSaid()
{
    auto ended = std::make_unique<EditorWindow>();
    ended->editor()->append(QStringLiteral("甲"));
    // The first wait puts the text with 甲 on disk before 乙 is added.
    ended->documents().journal().waitForDisk();
    const QByteArray good = editorBytes(*ended->editor());
    ended->editor()->append(QStringLiteral("乙"));
    ended->documents().journal().waitForDisk();
    const QString path = ended->documents().journal().path();
    endKeepingText(ended);
    QByteArray bytes = readFile(path);
    // Dropping the last byte cuts the final record short, so only the text before 乙 can be
    // recovered.
    bytes.chop(1);
    writeBytes(path, bytes);

    EditorWindow window;
    QString notes;
    QCOMPARE(offer(window, {{QStringLiteral("question"), pressCaption(kRecover, nullptr, &notes)}}),
             QString());
    // The informative text must say that the journal was damaged.
    QVERIFY2(notes.contains(QStringLiteral("损坏")), qPrintable(notes));
    QCOMPARE(editorBytes(*window.editor()), good);
    window.documents().journal().discard();
}

// Several journals: one question each, newest first. Recovering a second while the first
// recovered text is unsaved asks the save question first; Cancel keeps the second for later.
void TestRecovery::severalJournalsNewestFirst()
{
    QStringList texts;
    for (const char *text : {"<p>older</p>", "<p>newer</p>"}) {
        auto ended = std::make_unique<EditorWindow>();
        ended->editor()->append(QString::fromUtf8(text));
        texts << QString::fromUtf8(text);
        ended->documents().journal().waitForDisk();
        const QString path = ended->documents().journal().path();
        endKeepingText(ended);
        // Written a minute apart.
        const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000 + 60 * texts.size(), 0}};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
    }
    EditorWindow window;
    // The first Recover takes the newer journal; the second takes the older, which brings up the
    // save question for the unsaved newer text, and Cancel leaves the older one in place.
    QCOMPARE(offer(window, {{QStringLiteral("question"), pressCaption(kRecover)},
                            {QStringLiteral("question"), pressCaption(kRecover)},
                            {QStringLiteral("question"), press(QMessageBox::Cancel)}}),
             QString());
    QVERIFY(window.editor()->wholeText().endsWith(texts.last()));
    window.documents().journal().waitForDisk();
    // Two files remain: this window's journal for the newer text and the older one left over.
    QCOMPARE(journalFiles(folder()).size(), 2);
    // The first window still holds its journal, so the later window is asked only about the older
    // one, which must be a new document.
    EditorWindow later;
    QString question;
    QCOMPARE(offer(later, {{QStringLiteral("question"), pressCaption(kDiscard, &question)}}),
             QString());
    QVERIFY2(question.contains(QStringLiteral("新文档")), qPrintable(question));
    // Once the first window lets its journal go, the folder is empty.
    window.documents().journal().discard();
    window.documents().journal().waitForDisk();
    QVERIFY(journalFiles(folder()).isEmpty());
}

void TestRecovery::textAsSavedGoesQuietly_data()
{
    QTest::addColumn<bool>("opened");
    QTest::newRow("a file, its edit undone") << true;
    QTest::newRow("a new page, typed and deleted again") << false;
}

// A journal whose text is what the file (or the new page) already holds asks nothing: it goes.
void TestRecovery::textAsSavedGoesQuietly()
{
    QFETCH(bool, opened);
    const QString path = m_pages.filePath(QStringLiteral("same.html"));
    writeBytes(path, gbkPage(4096));
    auto ended = std::make_unique<EditorWindow>();
    if (opened)
        ended->documents().openFile(path);
    SourceEditor &editor = *ended->editor();
    editor.SendScintilla(SourceEditor::SCI_GOTOPOS, 10UL);
    // 网页 is two characters, so the two backspaces in the new-page row remove exactly what was
    // typed.
    editor.InsertAtCaret(QStringLiteral("网页"));
    // The change reaches the disk before it is taken back, so a journal file exists.
    ended->documents().journal().waitForDisk();
    if (opened)
        editor.undo();
    else
        backspaces(editor, 2);
    endKeepingText(ended);
    // The journal is still there after the window ends; the offer is what removes it.
    QCOMPARE(journalFiles(folder()).size(), 1);

    EditorWindow window;
    QCOMPARE(offer(window, {}), QString());
    QVERIFY(journalFiles(folder()).isEmpty());
}

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
