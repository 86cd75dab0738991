/*
 * Checks what DocumentController::answerLogout returns when the session is about to end, and what
 * that leaves behind. DialogDriver::runAnswering handles the question box and the save dialog in
 * the order each row expects. Every row of answers fixes the user's reply, the LogoutAnswer,
 * whether one recovery journal file exists right after the answer, whether the following close
 * asks again, and whether a journal file survives the window's destruction. init gives each test
 * function its own state directory, so journals of one row never count in another.
 * changeAfterTheAnswerAsksAgain checks that typing after a settled logout makes the close ask once
 * more.
 */
#include "DialogDriver.h"
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "document/DocumentController.h"
#include "document/RecoveryJournal.h"
#include "editor/SourceEditor.h"

#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace DialogDriver;
using namespace DocumentTestSupport;
using namespace TestSupport;

namespace {

using LogoutAnswer = DocumentController::LogoutAnswer;

// Besides the three buttons and a save that is cancelled, NotAllowedToAsk makes the leave callback
// refuse, and NothingUnsaved leaves the editor without appended text, so there is nothing to ask
// about.
enum class Reply { Cancel, YesSaved, YesSaveCancelled, No, NotAllowedToAsk, NothingUnsaved };

} // namespace

// Registered so that Reply can be a column of answers_data and be read back with QFETCH.
Q_DECLARE_METATYPE(Reply)

// The answer to the session manager before logout, through the handler Qt's request reaches
// (tests/session_logout.sh drives the same handler through X11 session management).
class TestRecoveryLogout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void changeAfterTheAnswerAsksAgain();

private:
    // Held by pointer so init can replace it for each test function; the replaced directory is
    // deleted with its files.
    std::unique_ptr<QTemporaryDir> m_state;
    // Lives as long as the test object; each row that saves writes the same page.html inside it.
    QTemporaryDir m_pages;
};

void TestRecoveryLogout::init()
{
    m_state = std::make_unique<QTemporaryDir>();
    QVERIFY(m_state->isValid());
    // Set before the test's window exists, so anything placed under the XDG state location starts
    // from an empty directory.
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state->path()));
}

void TestRecoveryLogout::cleanup()
{
    // QTRY_ keeps processing events, so windows that go away through queued events are waited for
    // rather than counted.
    QTRY_COMPARE(visibleTopLevels().size(), 0);
}

void TestRecoveryLogout::answers_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<LogoutAnswer>("answer");
    QTest::addColumn<bool>("journalAfterAnswer");
    QTest::addColumn<bool>("closeAsks");
    QTest::addColumn<bool>("journalAtTheEnd");
    // Cancel refuses the logout and the journal stays, so the close asks again; its question is
    // cancelled here too, keeping the window shown. The journal is removed once the window is
    // destroyed.
    QTest::newRow("取消 cancels the logout")
        << Reply::Cancel << LogoutAnswer::Cancel << true << true << false;
    QTest::newRow("是 saves") << Reply::YesSaved << LogoutAnswer::LetGo << false << false << false;
    QTest::newRow("是 without a save cancels")
        << Reply::YesSaveCancelled << LogoutAnswer::Cancel << true << true << false;
    QTest::newRow("否 lets the text go")
        << Reply::No << LogoutAnswer::LetGo << false << false << false;
    // The only row whose journal outlives the window: the logout goes ahead without a question,
    // and the close does not ask either.
    QTest::newRow("no leave to ask keeps the text")
        << Reply::NotAllowedToAsk << LogoutAnswer::LetGo << true << false << true;
    QTest::newRow("nothing unsaved asks nothing")
        << Reply::NothingUnsaved << LogoutAnswer::LetGo << false << false << false;
}

void TestRecoveryLogout::answers()
{
    QFETCH(Reply, reply);
    QFETCH(LogoutAnswer, answer);
    QFETCH(bool, journalAfterAnswer);
    QFETCH(bool, closeAsks);
    QFETCH(bool, journalAtTheEnd);
    const QString page = m_pages.filePath(QStringLiteral("page.html"));
    auto window = std::make_unique<EditorWindow>();
    window->show();
    if (reply != Reply::NothingUnsaved)
        window->editor()->append(QStringLiteral("<p>登出之前</p>"));
    // Captured before answering, to compare with the bytes a save writes.
    const QByteArray text = window->editor()->utf8Text().toByteArray();
    RecoveryJournal &journal = window->documents().journal();

    QList<ExpectedWindow> windows;
    switch (reply) {
    case Reply::Cancel:
        windows = {{QStringLiteral("question"), press(QMessageBox::Cancel)}};
        break;
    case Reply::YesSaved:
        windows = {{QStringLiteral("question"), press(QMessageBox::Yes)},
                   {QStringLiteral("save dialog"), chooseFile(page)}};
        break;
    case Reply::YesSaveCancelled:
        windows = {{QStringLiteral("question"), press(QMessageBox::Yes)},
                   {QStringLiteral("save dialog"), closeBox()}};
        break;
    case Reply::No:
        windows = {{QStringLiteral("question"), press(QMessageBox::No)}};
        break;
    case Reply::NotAllowedToAsk:
    case Reply::NothingUnsaved:
        break;
    }
    int askedForLeave = 0;
    LogoutAnswer given = LogoutAnswer::Cancel;
    // runAnswering returns a description of what went wrong, so an empty string means every
    // expected window appeared and was answered.
    QCOMPARE(runAnswering(
                 [&] {
                     // The callback counts the requests for leave to ask, and refuses only in the
                     // NotAllowedToAsk row.
                     given = window->documents().answerLogout([&] {
                         ++askedForLeave;
                         return reply != Reply::NotAllowedToAsk;
                     });
                 },
                 windows),
             QString());
    QCOMPARE(given, answer);
    // Leave to ask is asked for only when there is something to ask about.
    QCOMPARE(askedForLeave, reply == Reply::NothingUnsaved ? 0 : 1);
    if (reply == Reply::YesSaved)
        QCOMPARE(fileBytes(page),
                 encodeDocument(QByteArrayView(text), window->editor()->fileEncoding()));
    const QString folder = window->documents().recoveryFolder();
    // A lambda, so the same count can be taken again after the window is destroyed.
    const auto journals = [&folder] { return QDir(folder).entryList(QDir::Files).size(); };
    // Counting after waitForDisk keeps a journal write still under way from making the count
    // depend on timing.
    journal.waitForDisk();
    QCOMPARE(journals(), journalAfterAnswer ? 1 : 0);

    // The close that ends the session asks again only while the logout did not settle the text.
    QCOMPARE(runAnswering([&] { window->close(); },
                          closeAsks ? QList<ExpectedWindow>{{QStringLiteral("question"),
                                                             press(QMessageBox::Cancel)}}
                                    : QList<ExpectedWindow>{}),
             QString());
    // Pressing Cancel on the close question keeps the window shown; without a question the close
    // goes through.
    QCOMPARE(window->isVisible(), closeAsks);
    window.reset();
    // Destroying the window removes the journal except in the NotAllowedToAsk row.
    QCOMPARE(journals(), journalAtTheEnd ? 1 : 0);
}

void TestRecoveryLogout::changeAfterTheAnswerAsksAgain()
{
    EditorWindow window;
    window.show();
    window.editor()->append(QStringLiteral("a"));
    // Answering No settles the text for the logout, as the No row of answers shows by its close
    // not asking.
    QCOMPARE(runAnswering([&] { window.documents().answerLogout([] { return true; }); },
                          {{QStringLiteral("question"), press(QMessageBox::No)}}),
             QString());
    // The logout was cancelled elsewhere, and the user typed on.
    window.editor()->append(QStringLiteral("b"));
    // The second append makes the text unsaved again after the answer, so the close has to ask; No
    // then lets the window close.
    QVERIFY(window.documents().journal().hasUnsavedText());
    QCOMPARE(runAnswering([&] { window.close(); },
                          {{QStringLiteral("question"), press(QMessageBox::No)}}),
             QString());
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestRecoveryLogout)
#include "tst_recovery_logout.moc"
