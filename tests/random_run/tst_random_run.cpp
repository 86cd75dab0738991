// Drives a real editor window with random but reproducible input for a bounded number of steps:
// menu items, toolbar buttons, typing, selections, right-clicks, reference lists, the find
// window, resizes and the File commands on files in a sandbox, every dialog answered at random,
// and the heavy commands (replace-all, the page check) on a big page, cancelled at random.
// After every step it checks what a user relies on. TIVELLE_RANDOM_STEPS sets the steps (400
// unless set), TIVELLE_RANDOM_SECONDS an outer limit of time (100 s unless set);
// TIVELLE_RANDOM_SEED replays the run a failure printed, step for step, and
// TIVELLE_RANDOM_LOG=1 prints every step as it goes.
#include "Dice.h"
#include "ModalAnswerer.h"
#include "RandomText.h"
#include "WriteWatch.h"

#include "app/EditorWindow.h"
#include "app/StatusBar.h"
#include "checking/PageCheckRunner.h"
#include "checking/PageCheckWindow.h"
#include "document/DocumentController.h"
#include "editor/SourceEditor.h"
#include "editor/WorkerGate.h"
#include "search/FindDialog.h"
#include "sitesearch/FolderSearchWindow.h"
#include "text/DocumentCodec.h"
#include "text/GbkByteCount.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <unistd.h>

namespace {

constexpr int kDefaultSteps = 400;
constexpr int kDefaultSeconds = 100;
// Cancelled checks and replacements must not leave threads behind: a few more than at the
// start may be Qt's own (its thread pool) or a worker that is ending.
constexpr int kSpareThreads = 12;
// Work a step started (a replacement in the big page, say) that has not ended after this long
// hangs.
constexpr int kLongestWorkMs = 120'000;
constexpr int kLogSteps = 30;
constexpr int kStatusPaneSize = 7;
constexpr int kStatusPaneLines = 1;

// The folders of a run: everything the editor may write goes below the root.
struct Sandbox
{
    QString root;
    QString documents;
};

// Created before the application: Qt reads HOME, TMPDIR and the XDG folders once.
Sandbox makeSandbox()
{
    const QByteArray base =
        qEnvironmentVariableIsEmpty("TMPDIR") ? QByteArray("/tmp") : qgetenv("TMPDIR");
    QByteArray pattern = base + "/tivelle-random-run-XXXXXX";
    if (!mkdtemp(pattern.data()))
        qFatal("cannot make a sandbox in %s", base.constData());
    const QString root = QDir(QString::fromLocal8Bit(pattern)).canonicalPath();
    const auto folder = [&root](const char *name) {
        const QString path = root + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    qputenv("HOME", folder("home").toLocal8Bit());
    qputenv("TMPDIR", folder("tmp").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", folder("home/.config").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", folder("home/.cache").toLocal8Bit());
    qputenv("XDG_DATA_HOME", folder("home/.local/share").toLocal8Bit());
    qputenv("XDG_STATE_HOME", folder("home/.local/state").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", folder("runtime").toLocal8Bit());
    const QString documents = folder("documents");
    // The file dialog starts in the working folder.
    if (!QDir::setCurrent(documents))
        qFatal("cannot enter %s", qPrintable(documents));
    return {root, documents};
}

Sandbox sandbox;

// A page minified onto one line of about 120,000 characters.
QByteArray minifiedLine()
{
    QByteArray line("<html><head><meta charset=\"gbk\"></head><body>");
    while (line.size() < 120000)
        line += "<div class=\"item\"><a href=\"p.html?id=7&amp;x=1\">\xcd\xf8\xd2\xb3</a>"
                "<span style=\"color:red\">aaaa zz</span></div>";
    return line + "</body></html>";
}

// A GBK page with CR LF of about 3 MB: replacing a frequent pattern or checking the page takes
// long enough on it for the progress window and its 取消 to come.
QByteArray bigPage()
{
    QByteArray page("<html>\r\n<head><meta charset=\"gbk\"><title>\xb4\xf3\xd2\xb3</title>"
                    "</head>\r\n<body>\r\n");
    for (int row = 0; page.size() < 3'000'000; ++row)
        page += "<div class=\"row\"><p>\xcd\xf8\xd2\xb3 " + QByteArray::number(row) +
                " <a href=\"a.html\">link</a> <b>bold</i></p></div>\r\n";
    return page + "</body>\r\n</html>\r\n";
}

// Files to open: a GBK page, an empty file, a long line, a minified page, bytes that are no
// text, UTF-8 with a byte-order mark and LF line breaks, a GBK page with stray bytes and CR
// line breaks; and links to files of /proc, which say they are empty but are not.
void writeFixtures(const QString &folder)
{
    const std::pair<const char *, QByteArray> fixtures[] = {
        {"gbk.html", QByteArray("<html>\r\n<body>\r\n\xcd\xf8\xd2\xb3\xb1\xe0\xbc\xad\r\n</body>"
                                "\r\n</html>\r\n")},
        {"empty.css", QByteArray()},
        {"one-line.html", QByteArray(20000, 'x').prepend("<p>").append("</p>")},
        {"binary.asp", QByteArray("\x00\x01\xff\xfe\x80", 5)},
        {"utf8.html", QByteArray("\xef\xbb\xbf<meta charset=\"utf-8\">\n<p>\xe7\xbd\x91\xe9\xa1"
                                 "\xb5 \xf0\x9f\x98\x80</p>\n")},
        {"stray.asp", QByteArray("<%\r\xcd\xf8\x80\xff\r%>\r")},
        {"minified.html", minifiedLine()},
        {"big.html", bigPage()},
    };
    for (const auto &[name, bytes] : fixtures) {
        QFile file(QDir(folder).filePath(QString::fromUtf8(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture %s", name);
    }
    for (const char *target : {"/proc/self/status", "/proc/cpuinfo", "/proc/self/maps"}) {
        const QString link =
            QDir(folder).filePath(QStringLiteral("proc-%1.txt").arg(QFileInfo(target).fileName()));
        if (!QFile::link(QString::fromUtf8(target), link))
            qFatal("cannot link %s", target);
    }
}

// Regular expressions a user might try, malformed ones and ones that backtrack without end
// included, with replacements that use groups and escapes.
constexpr const char16_t *kPatterns[] = {u"a.*z",
                                         u"=\"[^\"]*\"",
                                         u"<p>.*?z",
                                         u"(a*)*b",
                                         u"(x+x+)+y",
                                         u"(.*a){20}",
                                         u"[网页]+",
                                         u"^\\s*$",
                                         u"x*",
                                         u"(",
                                         u"\\",
                                         u"(?<=a)z",
                                         u"\\bZ\\b",
                                         u"<(\\w+)[^>]*>",
                                         u"$",
                                         u"(?i)DIV",
                                         u"[^\\x00-\\x7f]+"};
constexpr const char16_t *kReplacements[] = {u"", u"-", u"\\1", u"\\0\\0", u"\\n", u"\\\\", u"网"};
// Patterns that match very often in the big page, and what replaces them.
constexpr const char16_t *kFrequentPatterns[] = {u"[a-z]", u"\\d", u"<", u"网页", u"(\\w)(\\w)"};
constexpr const char16_t *kFrequentReplacements[] = {u"x", u"\\0\\0\\0\\0", u"", u"\\2\\1",
                                                     u"页\\n"};

// The threads of this process now.
int threadCount()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
}

// The offscreen platform says for every pop-up and raise what it cannot do; thousands of those
// would hide the run's own messages, its summary included, past Qt Test's warning limit.
QtMessageHandler testHandler = nullptr;
void dropPlatformLimits(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    testHandler(type, context, message);
}

// Stands in for the system's browser: previews are counted, nothing is started.
class BrowserStandIn : public QObject
{
    Q_OBJECT

public:
    int opened = 0;

public Q_SLOTS:
    void open(const QUrl &) { ++opened; }
};

class RandomRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void run();

private:
    void step();
    QStringList brokenInvariants();
    QStringList changedDocuments();
    void recordDocuments();

    void typeInEditor();
    void pressKeyInEditor();
    void clickInEditor();
    void rightClickInEditor();
    void selectInEditor();
    void chooseMenuItem();
    void clickToolbarButton();
    void doubleClickReference();
    void useFindWindow();
    void usePageCheckWindow();
    void searchWithPattern(FindDialog &find);
    void resizeWindow();
    void closeWindow();
    void dropFileOnWindow();
    void dropFile(const QString &path);
    void workOnBigPage();
    void replaceAllInBigPage();
    void checkAndCancel();
    void openAfterScrolling();
    // Cancels the next progress window that shows, whenever it shows: the choice is made at
    // once, so how fast the work runs never changes the choices that follow.
    void cancelNextProgress();
    void onProgressWatch();
    void waitForWorkToEnd();
    ModalAnswerer::Interruption chooseInterruption();

    QPoint randomPointIn(QWidget &widget);

    std::optional<Dice> m_dice;
    QPointer<EditorWindow> m_window;
    ModalAnswerer *m_answerer = nullptr;
    std::deque<QString> m_log;
    // The bytes of every file of the documents folder as the last step left them.
    std::map<QString, QByteArray> m_documents;
    BrowserStandIn m_browser;
    QString m_bigPage;
    QTimer m_progressWatch;
    // The view after an open that this step made: the top of the new page.
    std::optional<QString> m_openedAfterScrolling;
    long m_documentBeforeOpen = 0;
    // The watch for a progress window holds the workers at their gate until it has cancelled
    // one, so a cancelled command has always done nothing yet, however fast the machine is.
    bool m_gateHeld = false;
    bool m_watchEndsWhenIdle = false;
    int m_threadsAtStart = 0;
    int m_cancels = 0;
    int m_saves = 0;
    int m_interruptions = 0;
    bool m_logEveryStep = false;
    size_t m_logShown = 0;
};

void RandomRun::run()
{
    const quint32 seed = qEnvironmentVariableIsSet("TIVELLE_RANDOM_SEED")
                             ? qEnvironmentVariable("TIVELLE_RANDOM_SEED").toUInt()
                             : static_cast<quint32>(QDateTime::currentMSecsSinceEpoch());
    const int steps = qEnvironmentVariableIsSet("TIVELLE_RANDOM_STEPS")
                          ? qEnvironmentVariableIntValue("TIVELLE_RANDOM_STEPS")
                          : kDefaultSteps;
    const int seconds = qEnvironmentVariableIsSet("TIVELLE_RANDOM_SECONDS")
                            ? qEnvironmentVariableIntValue("TIVELLE_RANDOM_SECONDS")
                            : kDefaultSeconds;
    testHandler = qInstallMessageHandler(dropPlatformLimits);
    qInfo("random run: seed %u, %d steps, at most %d s (replay: TIVELLE_RANDOM_SEED=%u)", seed,
          steps, seconds, seed);
    m_dice.emplace(seed);
    m_logEveryStep = qEnvironmentVariableIntValue("TIVELLE_RANDOM_LOG") != 0;

    writeFixtures(sandbox.documents);
    m_bigPage = QDir(sandbox.documents).filePath(QStringLiteral("big.html"));
    recordDocuments();
    m_progressWatch.setInterval(5);
    connect(&m_progressWatch, &QTimer::timeout, this, &RandomRun::onProgressWatch);
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_browser, "open");
    const auto unsetHandler =
        qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
    QApplication::setQuitOnLastWindowClosed(false);
    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    m_window = &window;
    m_threadsAtStart = threadCount();
    ModalAnswerer answerer(*m_dice, sandbox.root, sandbox.documents, [this] {
        SourceEditor &editor = *m_window->editor();
        return encodeDocument(editor.utf8Text(), editor.fileEncoding());
    });
    m_answerer = &answerer;
    answerer.setInterruptions([this] { return chooseInterruption(); });
    // The skin kit library was written beside the program when the window was made; from
    // here on only the sandbox may change.
    WriteWatch::start({sandbox.root.toStdString()});

    QElapsedTimer clock;
    clock.start();
    int step = 0;
    while (step < steps && clock.elapsed() < seconds * 1000) {
        this->step();
        ++step;
        const QStringList broken = brokenInvariants();
        if (!broken.isEmpty()) {
            WriteWatch::stop();
            QString log;
            for (const QString &line : m_log)
                log += QStringLiteral("\n  ") + line;
            QFAIL(
                qPrintable(QStringLiteral("step %1 of seed %2 broke: %3\nlast steps:%4\n"
                                          "replay with TIVELLE_RANDOM_SEED=%2 TIVELLE_RANDOM_LOG=1")
                               .arg(step)
                               .arg(seed)
                               .arg(broken.join(QStringLiteral("; ")), log)));
        }
    }
    WriteWatch::stop();
    const double elapsed = clock.elapsed() / 1000.0;
    qInstallMessageHandler(testHandler);
    qInfo("random run: %d steps in %.1f s, %.1f steps per second; %d saves confirmed, %d "
          "previews, %d interruptions during work, %d progress windows cancelled, %zu files in "
          "the documents folder; %llu choices, digest %016llx",
          step, elapsed, step / elapsed, m_saves, m_browser.opened, m_interruptions, m_cancels,
          m_documents.size(), m_dice->choices(), m_dice->digest());
    if (step < steps)
        qWarning("random run: the time limit of %d s stopped it after %d of %d steps", seconds,
                 step, steps);
    m_answerer = nullptr;
    window.setWindowModified(false);
    // The window goes without asking about its text.
    window.hide();
}

void RandomRun::step()
{
    using Action = void (RandomRun::*)();
    // Weighted: editing comes most often, as it does for a user.
    static const std::pair<int, Action> actions[] = {
        {6, &RandomRun::typeInEditor},       {5, &RandomRun::pressKeyInEditor},
        {3, &RandomRun::clickInEditor},      {2, &RandomRun::rightClickInEditor},
        {3, &RandomRun::selectInEditor},     {6, &RandomRun::chooseMenuItem},
        {5, &RandomRun::clickToolbarButton}, {3, &RandomRun::doubleClickReference},
        {3, &RandomRun::useFindWindow},      {1, &RandomRun::resizeWindow},
        {1, &RandomRun::closeWindow},        {1, &RandomRun::dropFileOnWindow},
        {1, &RandomRun::usePageCheckWindow}, {1, &RandomRun::workOnBigPage},
        {1, &RandomRun::openAfterScrolling},
    };
    int total = 0;
    for (const auto &[weight, action] : actions)
        total += weight;
    int roll = m_dice->below(total);
    for (const auto &[weight, action] : actions) {
        if (roll < weight) {
            (this->*action)();
            break;
        }
        roll -= weight;
    }
    QApplication::processEvents();
    for (const QString &line : m_answerer->takeLog())
        m_log.push_back(QStringLiteral("    ") + line);
    // A logged run shows every step as it goes, so a crash shows what led to it.
    if (m_logEveryStep)
        for (auto line = m_log.begin() + std::min(m_log.size(), m_logShown); line != m_log.end();
             ++line)
            qInfo("%s", qPrintable(*line));
    while (m_log.size() > kLogSteps)
        m_log.pop_front();
    m_logShown = m_log.size();
    // A closed window is opened again, as a user starts the program again.
    if (m_window && !m_window->isVisible())
        m_window->show();
}

QStringList RandomRun::brokenInvariants()
{
    QStringList broken;
    if (!m_window)
        return {QStringLiteral("the window is gone")};
    SourceEditor &editor = *m_window->editor();
    StatusBar &status = *m_window->statusPanes();
    const qsizetype measured = editor.countEncodedSize();
    if (editor.encodedSize() != measured)
        broken << QStringLiteral("the running size is %1 bytes, the text measures %2")
                      .arg(editor.encodedSize())
                      .arg(measured);
    const QString size = formatKilobytes(measured);
    if (status.paneText(kStatusPaneSize) != size)
        broken << QStringLiteral("the size pane shows %1, the text measures %2")
                      .arg(status.paneText(kStatusPaneSize), size);
    const QString lines = QString::number(editor.lines());
    if (status.paneText(kStatusPaneLines) != lines)
        broken << QStringLiteral("pane 1 shows %1 lines, the text has %2")
                      .arg(status.paneText(kStatusPaneLines), lines);
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget != m_window && widget != &m_window->findDialog() &&
            widget != &m_window->folderSearch() && widget != m_window->pageCheck().checkWindow() &&
            widget->windowType() != Qt::ToolTip)
            broken << QStringLiteral("a window was left open: %1 \"%2\"")
                          .arg(widget->metaObject()->className(), widget->windowTitle());
    if (const int threads = threadCount(); threads > m_threadsAtStart + kSpareThreads)
        broken
            << QStringLiteral("%1 threads run, %2 at the start").arg(threads).arg(m_threadsAtStart);
    if (m_openedAfterScrolling) {
        const QString opened = *std::exchange(m_openedAfterScrolling, std::nullopt);
        if (editor.SendScintilla(SourceEditor::SCI_GETDOCPOINTER) != m_documentBeforeOpen) {
            const long firstLine = editor.SendScintilla(SourceEditor::SCI_GETFIRSTVISIBLELINE);
            const long xOffset = editor.SendScintilla(SourceEditor::SCI_GETXOFFSET);
            if (firstLine != 0 || xOffset != 0)
                broken << QStringLiteral(
                              "%1 opened showing line %2 scrolled %3 px sideways, not its top")
                              .arg(opened)
                              .arg(firstLine + 1)
                              .arg(xOffset);
        }
    }
    for (const std::string &write : WriteWatch::takeViolations())
        broken
            << QStringLiteral("written outside the sandbox: %1").arg(QString::fromStdString(write));
    broken << m_answerer->takeProblems();
    broken << changedDocuments();
    return broken;
}

// Every file of the documents folder holds what it held, or a document the editor saved there
// in this step, complete and byte for byte.
QStringList RandomRun::changedDocuments()
{
    std::multimap<QString, QByteArray> saved;
    for (ModalAnswerer::Save &save : m_answerer->takeSaves())
        saved.emplace(QDir::cleanPath(save.path), std::move(save.bytes));
    m_saves += static_cast<int>(saved.size());
    QStringList broken;
    std::map<QString, QByteArray> before = std::exchange(m_documents, {});
    recordDocuments();
    for (const auto &[path, bytes] : m_documents) {
        const auto old = before.find(path);
        if (old != before.end() && old->second == bytes)
            continue;
        const auto [first, last] = saved.equal_range(path);
        bool matches = false;
        for (auto it = first; it != last; ++it)
            matches = matches || it->second == bytes;
        if (!matches)
            broken << QStringLiteral("%1 holds %2 bytes that no save wrote")
                          .arg(path)
                          .arg(bytes.size());
    }
    for (const auto &[path, bytes] : before)
        if (!m_documents.count(path))
            broken << QStringLiteral("%1 disappeared").arg(path);
    return broken;
}

void RandomRun::recordDocuments()
{
    // Links to /proc are read by the editor only: one of them never ends.
    QDirIterator files(sandbox.documents, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = QDir::cleanPath(files.next());
        QFile file(path);
        m_documents[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
}

QPoint RandomRun::randomPointIn(QWidget &widget)
{
    return {m_dice->below(std::max(1, widget.width())),
            m_dice->below(std::max(1, widget.height()))};
}

void RandomRun::typeInEditor()
{
    const QString text = randomText(*m_dice, 8);
    m_log.push_back(QStringLiteral("type \"%1\"").arg(text));
    typeText(m_window->editor(), text);
}

void RandomRun::pressKeyInEditor()
{
    static const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Backspace, Qt::NoModifier},
        {Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_Left, Qt::ShiftModifier},
        {Qt::Key_Right, Qt::NoModifier},  {Qt::Key_Up, Qt::ShiftModifier},
        {Qt::Key_Down, Qt::NoModifier},   {Qt::Key_Home, Qt::NoModifier},
        {Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_PageDown, Qt::NoModifier},
        {Qt::Key_Tab, Qt::NoModifier},    {Qt::Key_Z, Qt::ControlModifier},
        {Qt::Key_Y, Qt::ControlModifier}, {Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_C, Qt::ControlModifier}, {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Delete, Qt::ShiftModifier},
    };
    const auto &[key, modifiers] = m_dice->pick(keys);
    m_log.push_back(QStringLiteral("key %1 with %2").arg(key).arg(modifiers.toInt()));
    QTest::keyClick(m_window->editor(), key, modifiers);
}

void RandomRun::clickInEditor()
{
    QWidget *viewport = m_window->editor()->viewport();
    const QPoint point = randomPointIn(*viewport);
    if (m_dice->chance(30)) {
        const QPoint end = randomPointIn(*viewport);
        m_log.push_back(QStringLiteral("drag in the editor from (%1, %2) to (%3, %4)")
                            .arg(point.x())
                            .arg(point.y())
                            .arg(end.x())
                            .arg(end.y()));
        QTest::mousePress(viewport, Qt::LeftButton, {}, point);
        QTest::mouseMove(viewport, end);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
        return;
    }
    m_log.push_back(
        QStringLiteral("click in the editor at (%1, %2)").arg(point.x()).arg(point.y()));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
}

void RandomRun::rightClickInEditor()
{
    QWidget *viewport = m_window->editor()->viewport();
    const QPoint point = randomPointIn(*viewport);
    m_log.push_back(
        QStringLiteral("right-click in the editor at (%1, %2)").arg(point.x()).arg(point.y()));
    QTest::mouseClick(viewport, Qt::RightButton, {}, point);
}

void RandomRun::selectInEditor()
{
    SourceEditor &editor = *m_window->editor();
    const long length = editor.SendScintilla(SourceEditor::SCI_GETLENGTH);
    const long anchor = m_dice->below(static_cast<int>(length) + 1);
    const long caret = m_dice->below(static_cast<int>(length) + 1);
    m_log.push_back(QStringLiteral("select %1 to %2").arg(anchor).arg(caret));
    // Positions inside a character move out of it, as Scintilla does for the mouse.
    editor.SendScintilla(
        SourceEditor::SCI_SETSEL,
        editor.SendScintilla(SourceEditor::SCI_POSITIONBEFORE,
                             editor.SendScintilla(SourceEditor::SCI_POSITIONAFTER, anchor)),
        editor.SendScintilla(SourceEditor::SCI_POSITIONBEFORE,
                             editor.SendScintilla(SourceEditor::SCI_POSITIONAFTER, caret)));
}

void RandomRun::chooseMenuItem()
{
    // Every item of the bar and of the right-button menu, submenus included.
    QList<QAction *> items;
    QList<QMenu *> menus{m_window->contextMenu()};
    for (QAction *action : m_window->menuBar()->actions())
        if (action->menu())
            menus << action->menu();
    while (!menus.isEmpty()) {
        for (QAction *action : menus.takeFirst()->actions()) {
            if (action->menu())
                menus << action->menu();
            else if (!action->isSeparator() && action->text() != QStringLiteral("实时预览"))
                items << action;
        }
    }
    // The live preview is left out: it starts a web engine of several processes whose timing
    // no seed replays, and its own test drives it.
    QAction *item = m_dice->pick(items);
    m_log.push_back(QStringLiteral("menu item \"%1\"").arg(item->text()));
    item->trigger();
}

void RandomRun::clickToolbarButton()
{
    QTabWidget &tabs = *m_window->toolbarTabs();
    const int page = m_dice->below(tabs.count());
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(page).center());
    QList<QToolButton *> buttons;
    for (QToolButton *button : tabs.currentWidget()->findChildren<QToolButton *>())
        if (button->isVisible())
            buttons << button;
    if (buttons.isEmpty()) {
        m_log.push_back(QStringLiteral("toolbar page %1 shows no button").arg(page));
        return;
    }
    QToolButton *button = m_dice->pick(buttons);
    m_log.push_back(
        QStringLiteral("toolbar button %1 \"%2\"").arg(button->objectName(), button->text()));
    QTest::mouseClick(button, Qt::LeftButton);
}

void RandomRun::doubleClickReference()
{
    QTabWidget &tabs = *m_window->referenceTabs();
    const int page = m_dice->below(tabs.count());
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(page).center());
    auto *list = tabs.currentWidget()->findChild<QListWidget *>();
    if (!list || list->count() == 0 || !list->isVisible())
        return;
    QListWidgetItem *item = list->item(m_dice->below(list->count()));
    list->scrollToItem(item);
    const QRect rect = list->visualItemRect(item);
    m_log.push_back(QStringLiteral("double-click %1 \"%2\"").arg(list->objectName(), item->text()));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// The find window stays open beside the editor while other steps go on.
void RandomRun::useFindWindow()
{
    FindDialog &find = m_window->findDialog();
    if (!find.isVisible()) {
        m_log.push_back(QStringLiteral("open the find window"));
        m_window->run(Command::Find);
        return;
    }
    if (m_dice->chance(30)) {
        searchWithPattern(find);
        return;
    }
    m_answerer->answerDialog(find);
}

// The page check's problem list stays open beside the editor too: a row is taken to its
// place, or the list is closed.
void RandomRun::usePageCheckWindow()
{
    PageCheckWindow *check = m_window->pageCheck().checkWindow();
    if (!check || !check->isVisible() || check->problemList()->count() == 0) {
        m_log.push_back(QStringLiteral("menu item \"检查网页\""));
        m_window->run(Command::CheckPage);
        return;
    }
    if (m_dice->chance(20)) {
        m_log.push_back(QStringLiteral("close the page check"));
        check->close();
        return;
    }
    QListWidget *list = check->problemList();
    QListWidgetItem *item = list->item(m_dice->below(list->count()));
    list->scrollToItem(item);
    m_log.push_back(QStringLiteral("double-click the problem \"%1\"").arg(item->text()));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

void RandomRun::searchWithPattern(FindDialog &find)
{
    const QString pattern = QString::fromUtf16(m_dice->pick(kPatterns));
    const QString replacement = QString::fromUtf16(m_dice->pick(kReplacements));
    static constexpr const char *kButtons[] = {"findNext", "replace", "replaceAll"};
    const char *button = m_dice->pick(kButtons);
    m_log.push_back(QStringLiteral("find window: regular expression \"%1\", replacement \"%2\", %3")
                        .arg(pattern, replacement, QString::fromUtf8(button)));
    find.findChild<QCheckBox *>(QStringLiteral("regularExpression"))->setChecked(true);
    find.findChild<QLineEdit *>(QStringLiteral("findText"))->setText(pattern);
    find.findChild<QLineEdit *>(QStringLiteral("replaceText"))->setText(replacement);
    auto *push = find.findChild<QPushButton *>(QString::fromUtf8(button));
    if (!push->isVisible())
        return;
    m_answerer->clickDuringWork(*push);
    waitForWorkToEnd();
}

void RandomRun::resizeWindow()
{
    const QSize size(m_dice->between(40, 1400), m_dice->between(40, 1000));
    m_log.push_back(QStringLiteral("resize to %1 × %2").arg(size.width()).arg(size.height()));
    m_window->resize(size);
}

void RandomRun::closeWindow()
{
    m_log.push_back(QStringLiteral("close the window"));
    m_window->close();
}

void RandomRun::dropFileOnWindow()
{
    const QStringList files = QDir(sandbox.documents).entryList(QDir::Files, QDir::Name);
    if (files.isEmpty())
        return;
    const QString path = QDir(sandbox.documents).filePath(m_dice->pick(files));
    m_log.push_back(QStringLiteral("drop %1 on the window").arg(path));
    dropFile(path);
}

void RandomRun::dropFile(const QString &path)
{
    if (!m_window || !m_window->isVisible())
        return;
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = m_window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(m_window, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(m_window, &drop);
}

// The heavy commands on the big page: replace-all of a pattern found everywhere, or the page
// check started and cancelled several times in a row. The page is dropped on the window first.
void RandomRun::workOnBigPage()
{
    if (m_window->documents().documentPath() != m_bigPage) {
        m_log.push_back(QStringLiteral("drop the big page on the window"));
        dropFile(m_bigPage);
        return;
    }
    if (m_dice->chance(50))
        replaceAllInBigPage();
    else
        checkAndCancel();
}

void RandomRun::replaceAllInBigPage()
{
    const QString pattern = QString::fromUtf16(m_dice->pick(kFrequentPatterns));
    const QString replacement = QString::fromUtf16(m_dice->pick(kFrequentReplacements));
    const bool cancel = m_dice->chance(50);
    m_log.push_back(
        QStringLiteral("replace all \"%1\" by \"%2\" in the big page%3")
            .arg(pattern, replacement, cancel ? QStringLiteral(", then 取消") : QString()));
    m_window->run(Command::Replace);
    FindDialog &find = m_window->findDialog();
    find.findChild<QCheckBox *>(QStringLiteral("regularExpression"))->setChecked(true);
    find.findChild<QLineEdit *>(QStringLiteral("findText"))->setText(pattern);
    find.findChild<QLineEdit *>(QStringLiteral("replaceText"))->setText(replacement);
    auto *push = find.findChild<QPushButton *>(QStringLiteral("replaceAll"));
    if (!push->isVisible())
        return;
    if (cancel)
        cancelNextProgress();
    m_watchEndsWhenIdle = true;
    QTest::mouseClick(push, Qt::LeftButton);
    waitForWorkToEnd();
}

// A step lasts as long as the work it started: what comes next sees its end.
void RandomRun::waitForWorkToEnd()
{
    QElapsedTimer clock;
    clock.start();
    while (m_window && m_window->editor()->isBusy() && clock.elapsed() < kLongestWorkMs)
        QTest::qWait(5);
}

void RandomRun::checkAndCancel()
{
    const int rounds = m_dice->between(1, 6);
    m_log.push_back(QStringLiteral("检查网页 and 取消, %1 times in a row").arg(rounds));
    m_window->pageCheck().setProgressDelay(0);
    for (int round = 0; round < rounds && m_window && m_window->isVisible(); ++round) {
        cancelNextProgress();
        m_watchEndsWhenIdle = false;
        QTest::keyClick(m_window, Qt::Key_F7);
        // The check has ended; a progress window that never came leaves nothing to cancel.
        m_progressWatch.stop();
        if (std::exchange(m_gateHeld, false))
            WorkerGate::open();
    }
}

void RandomRun::cancelNextProgress()
{
    WorkerGate::close();
    m_gateHeld = true;
    m_progressWatch.start();
}

void RandomRun::onProgressWatch()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *progress = qobject_cast<QProgressDialog *>(widget);
        if (progress && progress->isVisible() && !progress->wasCanceled()) {
            ++m_cancels;
            progress->cancel();
            m_progressWatch.stop();
            if (std::exchange(m_gateHeld, false))
                WorkerGate::open();
            return;
        }
    }
    if (m_watchEndsWhenIdle && m_window && !m_window->editor()->isBusy()) {
        m_progressWatch.stop();
        if (std::exchange(m_gateHeld, false))
            WorkerGate::open();
    }
}

// Scrolled to the end and sideways, then another page is dropped: it shows from its top.
void RandomRun::openAfterScrolling()
{
    SourceEditor &editor = *m_window->editor();
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    editor.SendScintilla(SourceEditor::SCI_SETXOFFSET, m_dice->below(3000));
    const QStringList files = QDir(sandbox.documents).entryList(QDir::Files, QDir::Name);
    if (files.isEmpty())
        return;
    const QString path = QDir(sandbox.documents).filePath(m_dice->pick(files));
    m_log.push_back(QStringLiteral("scroll to the end and sideways, then drop %1").arg(path));
    m_documentBeforeOpen = editor.SendScintilla(SourceEditor::SCI_GETDOCPOINTER);
    m_openedAfterScrolling = path;
    dropFile(path);
}

ModalAnswerer::Interruption RandomRun::chooseInterruption()
{
    // A window that a modal dialog blocks gets no drop, key or close box, as Qt has it for
    // the user's: the deed then does nothing.
    const auto done = [this](std::function<void()> deed) {
        return [this, deed = std::move(deed)] {
            if (!m_window || QApplication::activeModalWidget())
                return;
            ++m_interruptions;
            deed();
        };
    };
    switch (m_dice->below(4)) {
    case 0:
    case 1: {
        const QStringList files = QDir(sandbox.documents).entryList(QDir::Files, QDir::Name);
        const QString path =
            QDir(sandbox.documents).filePath(files.isEmpty() ? QString() : m_dice->pick(files));
        return {QStringLiteral("drop %1").arg(path), done([this, path] { dropFile(path); })};
    }
    case 2:
        return {QStringLiteral("F3"), done([this] { QTest::keyClick(m_window, Qt::Key_F3); })};
    default:
        return {QStringLiteral("close the window"), done([this] { m_window->close(); })};
    }
}

} // namespace

int main(int argc, char *argv[])
{
    sandbox = makeSandbox();
    int status = 0;
    {
        QApplication app(argc, argv);
        RandomRun run;
        QStringList arguments = app.arguments();
        // A logged run prints more lines than Qt Test lets through by default.
        if (qEnvironmentVariableIntValue("TIVELLE_RANDOM_LOG") != 0)
            arguments << QStringLiteral("-maxwarnings") << QStringLiteral("0");
        status = QTest::qExec(&run, arguments);
    }
    QDir(sandbox.root).removeRecursively();
    return status;
}

#include "tst_random_run.moc"
