#include "DialogDriver.h"
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "app/StatusBar.h"
#include "document/DocumentController.h"
#include "editor/DocumentFile.h"
#include "editor/SourceEditor.h"
#include "search/FindDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <limits>
#include <memory>

using namespace DialogDriver;
using namespace DocumentTestSupport;
using namespace TestSupport;

namespace {

// Work that runs the window's events while it holds the document, and when the other command
// comes: before or after the progress dialog shows, or while Replace All's worker searches.
enum class Work { SaveBeforeProgress, SaveWithProgress, OpenWithProgress, ReplaceAll };
// The command that comes in the middle of it.
enum class Arrival { Drop, FindNext, Close, NewPage };

const QString kPage = QStringLiteral("<p>target 一</p>\r\n<p>target 二</p>\r\n");
const QString kOpened = QStringLiteral("<p>opened target</p>\r\n");
const QString kDropped = QStringLiteral("<p>dropped target</p>\r\n");
const QString kFound = QStringLiteral("target");
const QString kReplacement = QStringLiteral("target-x");
const QString kHeldNotice = QStringLiteral("正在处理文档，此操作将在完成后执行");

QAction *findNextKey(EditorWindow &window)
{
    for (QAction *action : window.actions())
        if (action->shortcut() == QKeySequence(Qt::Key_F3))
            return action;
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Work)
Q_DECLARE_METATYPE(Arrival)

class CommandHoldTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void commandWaitsForTheWork_data();
    void commandWaitsForTheWork();

private:
    QString page(const QString &name, const QString &text);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void CommandHoldTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void CommandHoldTest::cleanup()
{
    QTRY_COMPARE(visibleTopLevels().size(), 0);
}

QString CommandHoldTest::page(const QString &name, const QString &text)
{
    const QString path = m_dir->filePath(name);
    return writeDocumentFile(path, encodeDocument(text)).ok() ? path : QString();
}

void CommandHoldTest::commandWaitsForTheWork_data()
{
    QTest::addColumn<Work>("work");
    QTest::addColumn<Arrival>("arrival");

    const std::pair<const char *, Work> works[] = {
        {"save, before its progress shows", Work::SaveBeforeProgress},
        {"save, its progress shown", Work::SaveWithProgress},
        {"open, its progress shown", Work::OpenWithProgress},
        {"Replace All", Work::ReplaceAll},
    };
    const std::pair<const char *, Arrival> arrivals[] = {
        {"a drop", Arrival::Drop},
        {"F3", Arrival::FindNext},
        {"a close", Arrival::Close},
        {"新建html文件 from the menu", Arrival::NewPage},
    };
    for (const auto &[arrivalName, arrival] : arrivals)
        for (const auto &[workName, work] : works)
            QTest::addRow("%s during %s", arrivalName, workName) << work << arrival;
}

void CommandHoldTest::commandWaitsForTheWork()
{
    QFETCH(Work, work);
    QFETCH(Arrival, arrival);
    const QString pagePath = page(QStringLiteral("page.html"), kPage);
    const QString openedPath = page(QStringLiteral("opened.html"), kOpened);
    const QString droppedPath = page(QStringLiteral("dropped.html"), kDropped);
    const QString savedPath = m_dir->filePath(QStringLiteral("saved.html"));
    QVERIFY(!pagePath.isEmpty() && !openedPath.isEmpty() && !droppedPath.isEmpty());

    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.documents().openFile(pagePath);
    SourceEditor *editor = window.editor();
    FindDialog &find = window.findDialog();
    named<QLineEdit>(&find, QStringLiteral("findText"))->setText(kFound);
    named<QLineEdit>(&find, QStringLiteral("replaceText"))->setText(kReplacement);
    window.documents().setSaveProgressDelay(
        work == Work::SaveWithProgress ? 0 : std::numeric_limits<int>::max());

    // The document the window shows once everything has run, and the file it names.
    QString expectedPath = pagePath;
    QString expectedText = kPage;
    if (work == Work::SaveBeforeProgress || work == Work::SaveWithProgress)
        expectedPath = savedPath;
    if (work == Work::OpenWithProgress) {
        expectedPath = openedPath;
        expectedText = kOpened;
    }
    if (work == Work::ReplaceAll)
        expectedText.replace(kFound, kReplacement);
    if (arrival == Arrival::Drop) {
        expectedPath = droppedPath;
        expectedText = kDropped;
    }
    if (arrival == Arrival::NewPage) {
        expectedPath.clear();
        expectedText = QString::fromUtf8(pageSkeletonBytes());
    }

    const auto arrivalRan = [&] {
        switch (arrival) {
        case Arrival::Drop:
            return window.documents().documentPath() == droppedPath;
        case Arrival::FindNext:
            return editor->selectedText() == kFound;
        case Arrival::Close:
            return !window.isVisible();
        case Arrival::NewPage:
            return window.documents().documentPath().isEmpty();
        }
        return false;
    };
    const auto arrive = [&] {
        switch (arrival) {
        case Arrival::Drop:
            drop(editor->viewport(), filesData({droppedPath}));
            break;
        case Arrival::FindNext:
            findNextKey(window)->trigger();
            break;
        case Arrival::Close:
            window.close();
            break;
        case Arrival::NewPage:
            choose(window, QStringLiteral("新建html文件"))();
            break;
        }
    };

    // The workers wait at their start, so the work is under way whenever the command comes.
    HeldWorkers held;
    bool arrived = false;
    bool ranInTheMiddle = false;
    QString noticeInTheMiddle;
    const auto arriveInTheMiddle = [&] {
        if (arrived || !editor->isBusy())
            return;
        arrived = true;
        // The work cannot end before this returns to its event loop; a command run in the
        // middle by mistake may open a file of its own, and must not wait for ever.
        held.release();
        arrive();
        // The calls the arrival queued run, as the work's own event loop runs them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        ranInTheMiddle = arrivalRan();
        noticeInTheMiddle = window.statusPanes()->passingNotice();
    };
    // Before the save's progress shows, its event loop runs this, as the window's does while
    // Replace All's worker searches.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, arriveInTheMiddle);
    if (work == Work::SaveBeforeProgress || work == Work::ReplaceAll)
        poll.start(0);

    bool askedWhileBusy = false;
    QList<ExpectedWindow> expected;
    if (work == Work::SaveBeforeProgress || work == Work::SaveWithProgress)
        expected << ExpectedWindow{"save dialog", chooseFile(savedPath)};
    if (work == Work::SaveWithProgress || work == Work::OpenWithProgress)
        expected << ExpectedWindow{"progress", [&](QWidget *) { arriveInTheMiddle(); }, true};
    if (arrival != Arrival::FindNext)
        expected << ExpectedWindow{"question", [&](QWidget *question) {
                                       askedWhileBusy = editor->isBusy();
                                       press(QMessageBox::No)(question);
                                   }};
    const QString faults = runAnswering(
        [&] {
            switch (work) {
            case Work::SaveBeforeProgress:
            case Work::SaveWithProgress:
                choose(window, QStringLiteral("另存为..."))();
                break;
            case Work::OpenWithProgress:
                window.documents().openFile(openedPath);
                break;
            case Work::ReplaceAll:
                find.showReplace();
                named<QPushButton>(&find, QStringLiteral("replaceAll"))->click();
                break;
            }
            QTRY_VERIFY(arrivalRan());
        },
        expected);
    find.close();

    QCOMPARE(faults, QString());
    QVERIFY(arrived);
    QVERIFY(!ranInTheMiddle);
    QVERIFY(!askedWhileBusy);
    QCOMPARE(noticeInTheMiddle, kHeldNotice);
    // The held command ran once the work was over, and the window names the document it shows.
    QVERIFY(arrivalRan());
    QCOMPARE(window.documents().documentPath(), expectedPath);
    QCOMPARE(editor->text(), expectedText);
}

QTEST_MAIN(CommandHoldTest)
#include "tst_command_hold.moc"
