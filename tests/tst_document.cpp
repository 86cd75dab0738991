/*
 * Tests the editor's document handling: decoding file bytes into text, read failures, the
 * save-changes question, the New templates, byte-exact open and save, failed saves, and turning
 * highlighting off for big files or long lines. Most tests drive an EditorWindow through its File
 * menu with runAnswering. That helper triggers a command while a chain of Steps answers each modal
 * dialog in turn, then returns the labels of the dialogs that came up, so a test checks both the
 * dialog sequence and the resulting editor text or file bytes. AsOrdinaryUser, SmallDisk and
 * makeUnopenable rely on Linux calls to drop root, mount a tiny tmpfs and build files that cannot
 * be opened.
 */
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "app/StatusBar.h"
#include "document/DocumentController.h"
#include "document/PageSkeleton.h"
#include "editor/DocumentFile.h"
#include "editor/DocumentLoader.h"
#include "editor/GbkByteCount.h"
#include "editor/SourceEditor.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWindow>
#include <Qsci/qscilexerhtml.h>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

using Step = std::function<void(QWidget *)>;

// The modal widgets that came up while a command ran, in order.
struct ModalLog
{
    // Labels from describe, in the order the modals appeared; runAnswering returns this list for
    // comparison.
    QStringList seen;
    // Set once the command has returned, so a watcher still armed after that neither logs nor
    // touches later widgets.
    bool finished = false;
};

// Gives each modal the label tests compare: file dialogs by accept mode, message boxes by icon,
// and anything else by its class name, so an unexpected widget shows up by name in a failed
// comparison.
QString describe(QWidget *modal)
{
    if (auto *dialog = qobject_cast<QFileDialog *>(modal))
        return dialog->acceptMode() == QFileDialog::AcceptSave ? QStringLiteral("save dialog")
                                                               : QStringLiteral("open dialog");
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        // Only the icon decides the label, so Information and NoIcon boxes both come out as
        // "message".
        switch (box->icon()) {
        case QMessageBox::Question:
            return QStringLiteral("question");
        case QMessageBox::Critical:
            return QStringLiteral("error");
        case QMessageBox::Warning:
            return QStringLiteral("warning");
        default:
            return QStringLiteral("message");
        }
    }
    return QString::fromLatin1(modal->metaObject()->className());
}

// Runs the steps on the modal widgets that come up one after another. Each step queues the
// next before it acts, so a dialog opened from inside the step is found too. A modal widget
// beyond the last step is logged and closed, so an unexpected dialog fails the comparison
// instead of hanging the test.
void answerInTurn(const std::shared_ptr<ModalLog> &log, QList<Step> steps)
{
    // The timeout handed to whenModal is short when no step is left, because then only a stray
    // dialog is being watched for. Pending steps expect a real dialog and get the longer wait.
    const int timeoutMs = steps.isEmpty() ? 1000 : 5000;
    whenModal(
        [log, steps](QWidget *modal) mutable {
            // The command has already returned; a later modal belongs to someone else and is left
            // alone.
            if (log->finished)
                return;
            log->seen << describe(modal);
            if (steps.isEmpty()) {
                modal->close();
                return;
            }
            // The lambda is mutable and holds its own copy of the list, so takeFirst shrinks only
            // that copy, and the recursive call below gets the remainder by value.
            const Step step = steps.takeFirst();
            answerInTurn(log, steps);
            step(modal);
        },
        timeoutMs);
}

// Runs the command with the steps answering its dialogs; returns what came up.
QStringList runAnswering(const std::function<void()> &command, QList<Step> steps)
{
    // The log is shared with the watcher lambdas, which can outlive this call, so it is held by
    // shared_ptr rather than on the stack.
    auto log = std::make_shared<ModalLog>();
    answerInTurn(log, std::move(steps));
    // The command runs synchronously; every modal it opens spins its own event loop, and that is
    // where the armed watchers answer it.
    command();
    // Set before returning so that watchers still pending, for steps never used, stay silent.
    log->finished = true;
    return log->seen;
}

// Clicks the given standard button. A widget that is not a message box, or lacks that button, is
// closed instead, so the test goes on and the mismatch shows in the logged labels rather than
// hanging.
Step answer(QMessageBox::StandardButton button)
{
    return [button](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (box && box->button(button))
            box->button(button)->click();
        else
            modal->close();
    };
}

// Closing stands for dismissing a dialog without any answer, as its close box or Escape would.
Step cancel()
{
    return [](QWidget *modal) { modal->close(); };
}

// findChild returns null when no child has this object name; the steps dereference the result, so
// they need the widget-based QFileDialog that has such a line edit.
QLineEdit *fileNameEdit(QWidget *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

// Types the path into the file dialog and presses its accept button, with the dialog's own
// checks (an existing file for Open, the overwrite question for Save).
Step chooseFile(const QString &path)
{
    return [path](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        // The full path typed into the name field makes the dialog's current directory irrelevant.
        fileNameEdit(dialog)->setText(path);
        // accept is virtual, so the static_cast still reaches QFileDialog's override, with its
        // existence and overwrite checks; that is how the overwrite warning appears as its own
        // modal.
        static_cast<QDialog *>(dialog)->accept();
    };
}

// Confirms the path without the dialog's checks: the file went away, or turned out to be a
// folder, between choosing and reading.
Step confirmUnchecked(const QString &path)
{
    return [path](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        fileNameEdit(dialog)->setText(path);
        // done(Accepted) ends the dialog without the checks accept would make, so a missing file,
        // folder, pipe or device path gets through to the editor's own reading.
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
    };
}

// Notes what the modal widget shows (a message box's text, the file a file dialog
// proposes), then goes on with the step.
Step noting(QString *shown, Step then)
{
    // For a file dialog the proposal is the dialog's directory joined with the name field's text.
    // An empty field leaves *shown empty, which saveProposesOpenedFile reads as "nothing
    // proposed".
    return [shown, then = std::move(then)](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            *shown = box->text();
        else if (auto *dialog = qobject_cast<QFileDialog *>(modal))
            *shown = fileNameEdit(dialog)->text().isEmpty()
                         ? QString()
                         : QDir(dialog->directory()).filePath(fileNameEdit(dialog)->text());
        // The note is taken before the step acts, since acting closes the widget.
        then(modal);
    };
}

// The File menu item with this caption, submenus included.
QAction *fileMenuItem(EditorWindow &window, const QString &caption)
{
    // The first menu bar entry is taken as the File menu. The loop walks breadth-first, appending
    // submenu entries so nested items are found; an entry that owns a submenu is never returned
    // itself, and the first exact caption match wins.
    QList<QAction *> pending = window.menuBar()->actions().constFirst()->menu()->actions();
    while (!pending.isEmpty()) {
        QAction *action = pending.takeFirst();
        if (action->menu())
            pending << action->menu()->actions();
        else if (action->text() == caption)
            return action;
    }
    return nullptr;
}

std::function<void()> choose(EditorWindow &window, const QString &caption)
{
    QAction *item = fileMenuItem(window, caption);
    // A missing caption stops the whole run at once instead of handing a null action to the test.
    if (!item)
        qFatal("the File menu has no item %s", qPrintable(caption));
    // The item is looked up now and triggered later, inside runAnswering, once the dialog watchers
    // are armed.
    return [item] { item->trigger(); };
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be read yields a marker instead of empty bytes, so a comparison against
    // expected empty bytes still fails when the file is gone.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // On failure QVERIFY and QCOMPARE return only from this helper; the calling test goes on but
    // is already marked failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Joins the kPageSkeleton lines; tests use the result both as the expected editor text after New
// and as the expected saved bytes.
QByteArray pageSkeletonBytes()
{
    QByteArray bytes;
    for (const char *line : kPageSkeleton)
        bytes += line;
    return bytes;
}

struct Selection
{
    // -1 marks fields that getSelection never filled. The defaulted == compares all four fields,
    // so any moved end of the selection fails a comparison.
    int lineFrom = -1, indexFrom = -1, lineTo = -1, indexTo = -1;
    bool operator==(const Selection &) const = default;
};

Selection selectionOf(SourceEditor *editor)
{
    Selection s;
    editor->getSelection(&s.lineFrom, &s.indexFrom, &s.lineTo, &s.indexTo);
    return s;
}

// kDraft holds CR LF and a second line, so line-and-index selections such as (1,2)-(1,6) fall
// inside it and line ends can be checked.
const QString kDraft = QStringLiteral("<p>草稿</p>\r\nsecond line");

constexpr uid_t kNobody = 65534;
// Owner and others get every bit, the group gets none. After the switch, the process as nobody
// counts as "other" for files that root owns.
constexpr QFileDevice::Permissions kEveryoneAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::WriteOther | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions kEveryoneRead = QFileDevice::ReadOwner | QFileDevice::ReadOther;

// While it lives the program runs as the user "nobody", so permission bits count as they do
// for the people who use the editor: root reads and writes whatever it likes. Root stays the
// saved user and takes over again at the end. Changes nothing for an ordinary user.
class AsOrdinaryUser
{
public:
    AsOrdinaryUser()
    {
        // The group is switched first, while the process is still root; once the uid has been
        // dropped it could no longer change groups. The saved ids stay 0 so the destructor can
        // take root back.
        if (geteuid() != 0 || setresgid(kNobody, kNobody, 0) != 0)
            return;
        m_switched = setresuid(kNobody, kNobody, 0) == 0;
        // If the uid switch fails, the group is put back so the process is never left half
        // switched.
        if (!m_switched)
            setresgid(0, 0, 0);
    }
    ~AsOrdinaryUser()
    {
        if (m_switched) {
            // The uid goes back to root first, since only then may the group be set to 0 again.
            setresuid(0, 0, 0);
            setresgid(0, 0, 0);
        }
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

    // True when permission bits will be enforced: either the switch took place or the process was
    // never root. Callers QVERIFY this so a failed switch fails the test instead of letting root
    // read everything.
    bool permissionsCount() const { return m_switched || geteuid() != 0; }

private:
    bool m_switched = false;
};

// Where a file named in a test table lives: in the test's folder unless the name is a path.
QString pathIn(const QTemporaryDir &dir, const QString &name)
{
    // Absolute names such as /dev/zero are used as given.
    return QDir::isAbsolutePath(name) ? name : dir.filePath(name);
}

// A file that cannot be opened, made in dir by its name: a folder, a pipe, a file only its
// owner (root) may write and nobody may read, one just over the size limit (sparse, so it
// takes no room); any other name gets the bytes, if any. The folder is open to everyone.
void makeUnopenable(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    // The folder is opened to everyone so that the process, once switched to nobody, can still
    // reach the entries inside it.
    QVERIFY(QFile::setPermissions(dir.path(), kEveryoneAll));
    const QString path = pathIn(dir, name);
    if (name == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(name));
    } else if (name == QLatin1String("pipe")) {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (name == QLatin1String("secret.html")) {
        writeBytes(path, "<p>");
        // Only the owner, root, may write, and no one may read, so a read by nobody fails with
        // EACCES.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    } else if (name == QLatin1String("huge.html")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // resize only extends the file, so it stays sparse; its size is one byte over
        // kMaxDocumentFileSize.
        QVERIFY(file.resize(kMaxDocumentFileSize + 1));
    } else if (!bytes.isEmpty()) {
        // A name with no bytes, such as missing.html or gone.html, gets no file at all, which is
        // what the missing-file rows need.
        writeBytes(path, bytes);
    }
}

// A 64 KB file system mounted on a folder while it lives, to fill up.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &folder) : m_folder(QFile::encodeName(folder))
    {
        // Mounting needs privileges. On failure the errno text is kept so that failedSave can skip
        // with the reason. mode=0777 lets the process, switched to nobody, write there.
        m_mounted = mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=64k,mode=0777") == 0;
        if (!m_mounted)
            m_error = qt_error_string(errno);
    }
    ~SmallDisk()
    {
        // MNT_DETACH unmounts lazily, so teardown goes on even if something still holds the mount.
        if (m_mounted)
            umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    QString m_error;
};

// A GBK page of at least the given size: markup and Chinese, CR LF line ends.
QByteArray gbkPage(qsizetype size)
{
    // The row goes through encodeDocument, so the page holds exactly the bytes the editor itself
    // writes for that text.
    const QByteArray row =
        encodeDocument(QStringLiteral("<tr><td>网页编辑器</td><td>产品说明</td></tr>\r\n"));
    QByteArray page;
    page.reserve(size + row.size());
    // Whole rows are appended until the size is reached, so the page can exceed the requested size
    // by up to one row less a byte; the reserve above covers that overshoot.
    while (page.size() < size)
        page += row;
    return page;
}

} // namespace

// One slot per behaviour; each _data slot feeds rows to the slot of the same name.
class TestDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void decode_data();
    void decode();
    void readFailures_data();
    void readFailures();
    void questionBox();
    void noQuestionWhileUnchanged();
    void templates_data();
    void templates();
    void gbkRoundTrip();
    void openThenSaveKeepsEveryByte();
    void saveProposesOpenedFile();
    void questionAnswers_data();
    void questionAnswers();
    void failedSave_data();
    void failedSave();
    void unreadableOpen_data();
    void unreadableOpen();
    void emptyFileOpens();
    void bigFileWithoutHighlighting();
    void longLineWithoutHighlighting_data();
    void longLineWithoutHighlighting();
};

void TestDocument::cleanup()
{
    // QTRY_ waits for the event loop, because windows closed during a test may disappear only
    // after pending events run.
    QTRY_COMPARE(visibleTopLevels().size(), 0);
}

void TestDocument::decode_data()
{
    // Each row pairs raw bytes with a verdict and the text expected when they are valid; invalid
    // rows must give empty text, never a partial decode.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty file") << QByteArray() << true << QString();
    QTest::newRow("ASCII, CR LF kept")
        << QByteArray("<p>\r\n</p>\n") << true << QStringLiteral("<p>\r\n</p>\n");
    QTest::newRow("two-byte GBK") << QByteArray("\xD6\xD0\xCE\xC4") << true
                                  << QStringLiteral("中文");
    QTest::newRow("four-byte GB18030")
        << QByteArray("a\x94\x39\xFC\x36") << true << QStringLiteral("a\U0001F600");
    QTest::newRow("NUL byte") << QByteArray("GIF89a\0\x01", 8) << false << QString();
    QTest::newRow("bad second byte") << QByteArray("a\x81\x20z") << false << QString();
    QTest::newRow("lone 0x80") << QByteArray("\x80") << false << QString();
    QTest::newRow("0xFF") << QByteArray("ok\xFF") << false << QString();
    QTest::newRow("ends after a lead byte") << QByteArray("abc\xD6") << false << QString();
    QTest::newRow("Chinese between line breaks and digits")
        << QByteArray("1\xD6\xD0\r\n\x94\x39\xFC\x36"
                      "2\xCE\xC4 3")
        << true << QStringLiteral("1中\r\n\U0001F6002文 3");
    QTest::newRow("ends inside a four-byte code")
        << QByteArray("abc\x81\x30\x81") << false << QString();
}

void TestDocument::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(QString, text);
    // Whole-buffer decoding first; the loop below decodes the same bytes through the piecewise
    // overload.
    const DocumentText document = decodeDocument(bytes);
    QCOMPARE(document.ok(), valid);
    if (valid)
        QCOMPARE(document.text, text);
    else
        QVERIFY(document.text.isEmpty());

    // Big files decode in pieces: every piece size gives the same verdict and the same text.
    for (qsizetype pieceSize = 1; pieceSize <= 4; ++pieceSize) {
        // Piece sizes 1 to 4 split the longest, four-byte, sequences at every offset. The callback
        // returns true to keep decoding and gathers the UTF-8 it is handed.
        QByteArray utf8;
        const QString error = decodeDocument(
            bytes,
            [&utf8](QByteArrayView piece) {
                utf8 += piece;
                return true;
            },
            pieceSize);
        // An empty error string means success, so it must match the row's verdict.
        QCOMPARE(error.isEmpty(), valid);
        if (valid)
            QCOMPARE(QString::fromUtf8(utf8), text);
    }
}

void TestDocument::readFailures_data()
{
    // reason is a substring the error text must contain; errno rows use the system's own message
    // for that errno.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << "missing.html" << qt_error_string(ENOENT);
    QTest::newRow("a folder") << "folder" << QStringLiteral("directory");
    QTest::newRow("no permission") << "secret.html" << qt_error_string(EACCES);
    // Opening a pipe waits for a writer for ever; a device may never end.
    QTest::newRow("a pipe") << "pipe" << QStringLiteral("不是普通文件");
    QTest::newRow("a device") << "/dev/zero" << QStringLiteral("不是普通文件");
    QTest::newRow("over the size limit") << "huge.html" << QStringLiteral("1024 MB");
}

void TestDocument::readFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // These rows need no bytes; the missing-file row therefore gets no file at all.
    makeUnopenable(dir, name, {});

    // Privileges are dropped only after the files were made as root, since secret.html must belong
    // to root to be unreadable to nobody.
    const AsOrdinaryUser user;
    QVERIFY(user.permissionsCount());
    const DocumentBytes document = readDocumentBytes(pathIn(dir, name));
    QVERIFY(!document.ok());
    QVERIFY(document.bytes.isEmpty());
    // QVERIFY2 prints the actual error text when the expected reason is missing from it.
    QVERIFY2(document.error.contains(reason), qPrintable(document.error));
}

void TestDocument::questionBox()
{
    EditorWindow window;
    // A fresh window already reports 1, the flag value under which New asks first, as
    // noQuestionWhileUnchanged shows.
    QCOMPARE(window.ModifiedFlag(), 1);
    window.editor()->setText(kDraft);
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QAbstractButton *defaultButton = nullptr, *yesButton = nullptr;
    const Step inspectThenCancel = [&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        defaultButton = box->defaultButton();
        yesButton = box->button(QMessageBox::Yes);
        // Cancel is clicked so the command stops there and no other dialog follows.
        box->button(QMessageBox::Cancel)->click();
    };
    const QStringList seen = runAnswering(choose(window, "新建html文件"), {inspectThenCancel});
    QCOMPARE(seen, QStringList{"question"});
    QCOMPARE(title, QStringLiteral("询问"));
    QCOMPARE(text, QStringLiteral("文件已经被修改，是否保存？"));
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QVERIFY(yesButton);
    QCOMPARE(defaultButton, yesButton);
    QCOMPARE(window.editor()->text(), kDraft);
}

void TestDocument::noQuestionWhileUnchanged()
{
    // A bare DocumentController over a plain editor lets the test set directly the modified flag
    // the controller reads.
    QWidget owner;
    SourceEditor editor(&owner);
    FileDialog fileDialog;
    qint32 modifiedFlag = 0;
    // The controller keeps reading this local variable: setting it to 1 below changes whether a
    // New command asks.
    DocumentController documents(&owner, editor, fileDialog, modifiedFlag);
    editor.setText(kDraft);

    // With the flag at 0 no dialog may come up; with no steps the watcher waits only briefly for a
    // stray one.
    QCOMPARE(runAnswering([&] { documents.newAsp(); }, {}), QStringList());
    QCOMPARE(editor.text(), QStringLiteral("<%\r\n\r\n%>"));
    // A flag of 0 also lets the document close without asking.
    QVERIFY(documents.mayClose());

    modifiedFlag = 1;
    // Cancel must stop newCss, so the ASP template from above stays in the editor.
    QCOMPARE(runAnswering([&] { documents.newCss(); }, {answer(QMessageBox::Cancel)}),
             QStringList{"question"});
    QCOMPARE(editor.text(), QStringLiteral("<%\r\n\r\n%>"));
}

void TestDocument::templates_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("html") << "新建html文件" << pageSkeletonBytes();
    QTest::newRow("asp, 8 bytes") << "新建asp文件" << QByteArray("<%\r\n\r\n%>");
    QTest::newRow("css, 33 bytes")
        << "新建css文件" << QByteArray("<Style Type=text/css>\r\n\r\n</Style>");
}

void TestDocument::templates()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.html"));
    EditorWindow window;
    SourceEditor *editor = window.editor();
    editor->setText(kDraft);
    // A selection is set first so the test can prove that the template replaces it with a bare
    // caret.
    editor->setSelection(0, 1, 0, 3);

    QCOMPARE(runAnswering(choose(window, command), {answer(QMessageBox::No)}),
             QStringList{"question"});
    QCOMPARE(editor->text(), QString::fromLatin1(bytes));
    // The caret ends at the end of the template text.
    QCOMPARE(editor->SendScintilla(SourceEditor::SCI_GETCURRENTPOS),
             editor->SendScintilla(SourceEditor::SCI_GETLENGTH));
    QCOMPARE(editor->SelectionLength(), 0);
    // A fresh template counts as modified, so leaving it asks again.
    QCOMPARE(window.ModifiedFlag(), 1);

    // new.html does not exist yet, so Save shows no overwrite warning and writes the template
    // bytes unchanged.
    QCOMPARE(runAnswering(choose(window, "保存"), {chooseFile(path)}), QStringList{"save dialog"});
    QCOMPARE(fileBytes(path), bytes);
}

void TestDocument::gbkRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    // Chinese as two-byte GBK, a character outside GBK as GB18030's four bytes, no BOM.
    const QString text = QStringLiteral("<p>中文</p>\r\n\U0001F600");
    const QByteArray bytes("<p>\xD6\xD0\xCE\xC4</p>\r\n\x94\x39\xFC\x36");
    EditorWindow window;
    window.editor()->setText(text);

    QCOMPARE(runAnswering(choose(window, "另存为..."), {chooseFile(path)}),
             QStringList{"save dialog"});
    QCOMPARE(fileBytes(path), bytes);

    window.editor()->setText(kDraft);
    // Open asks first because the draft counts as modified; No discards it, and then the file
    // dialog opens.
    QCOMPARE(runAnswering(choose(window, "打开"), {answer(QMessageBox::No), chooseFile(path)}),
             (QStringList{"question", "open dialog"}));
    QCOMPARE(window.editor()->text(), text);
}

void TestDocument::openThenSaveKeepsEveryByte()
{
    // A file may begin with GB18030's byte-order mark (U+FEFF): it is text like any other and
    // must come back on saving.
    QTemporaryDir dir;
    const QString opened = dir.filePath(QStringLiteral("marked.html"));
    const QString saved = dir.filePath(QStringLiteral("saved.html"));
    const QByteArray bytes("\x84\x31\x95\x33<p>\xD6\xD0</p>\r\n");
    writeBytes(opened, bytes);
    EditorWindow window;

    window.documents().openFile(opened);
    QCOMPARE(window.editor()->wholeText(), QStringLiteral("\uFEFF<p>中</p>\r\n"));
    // A direct save with no dialog; its result is not checked here, only the bytes it wrote.
    window.documents().saveFile(saved);
    QCOMPARE(fileBytes(saved), bytes);
}

void TestDocument::saveProposesOpenedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("opened.html"));
    writeBytes(path, "<p>opened</p>");
    EditorWindow window;

    QCOMPARE(runAnswering(choose(window, "打开"), {answer(QMessageBox::No), chooseFile(path)}),
             (QStringList{"question", "open dialog"}));
    // Open records the chosen path in fileDialog().fileName, which Save then proposes.
    QCOMPARE(window.fileDialog().fileName, path);
    window.editor()->append(QStringLiteral("\r\nadded"));

    // The opened file is proposed; it is written only after the overwrite question.
    QString proposed;
    // The proposed file exists, so the file dialog's overwrite warning comes up and is answered
    // Yes.
    QCOMPARE(runAnswering(choose(window, "保存"),
                          {noting(&proposed, chooseFile(path)), answer(QMessageBox::Yes)}),
             (QStringList{"save dialog", "warning"}));
    QCOMPARE(proposed, path);
    QCOMPARE(fileBytes(path), QByteArray("<p>opened</p>\r\nadded"));

    // A sentinel that noting must overwrite; the empty result proves that the second Save dialog
    // came up with an empty name field.
    proposed = QStringLiteral("not noted");
    QCOMPARE(runAnswering(choose(window, "保存"), {noting(&proposed, cancel())}),
             QStringList{"save dialog"});
    QVERIFY2(proposed.isEmpty(), qPrintable(proposed));

    // Saving never resets the changed state: New asks again.
    QCOMPARE(runAnswering(choose(window, "新建html文件"), {answer(QMessageBox::Cancel)}),
             QStringList{"question"});
    QCOMPARE(window.editor()->text(), QStringLiteral("<p>opened</p>\r\nadded"));
}

namespace {
// Each Answer names the reply to the question plus what happens after it. Action's order must
// match the commands array in questionAnswers, which is indexed by int(action).
enum class Answer { YesSaved, YesSaveCancelled, YesWriteFails, No, Cancel, BoxClosed };
enum class Action { NewAsp, Open, Exit, CloseBox };
} // namespace

void TestDocument::questionAnswers_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<bool>("goesOn");

    struct AnswerRow
    {
        const char *name;
        Answer answer;
        QStringList dialogs;
        bool goesOn;
    };
    // Each row lists the dialogs up to the question's outcome; goesOn tells whether the command
    // then carries on.
    const AnswerRow answers[] = {
        {"Yes, saved", Answer::YesSaved, {"question", "save dialog"}, true},
        {"Yes, save cancelled", Answer::YesSaveCancelled, {"question", "save dialog"}, false},
        {"Yes, write fails", Answer::YesWriteFails, {"question", "save dialog", "error"}, false},
        {"No", Answer::No, {"question"}, true},
        {"Cancel", Answer::Cancel, {"question"}, false},
        {"box closed", Answer::BoxClosed, {"question"}, false},
    };
    const std::pair<const char *, Action> actions[] = {{"New ASP", Action::NewAsp},
                                                       {"Open", Action::Open},
                                                       {"Exit", Action::Exit},
                                                       {"close box", Action::CloseBox}};
    for (const auto &[actionName, action] : actions)
        for (const AnswerRow &row : answers) {
            QStringList dialogs = row.dialogs;
            // Open adds its own file dialog only when the question lets it go on.
            if (action == Action::Open && row.goesOn)
                dialogs << QStringLiteral("open dialog");
            QTest::addRow("%s: %s", actionName, row.name)
                << action << row.answer << dialogs << row.goesOn;
        }
}

void TestDocument::questionAnswers()
{
    QFETCH(Action, action);
    QFETCH(Answer, answer);
    QFETCH(QStringList, dialogs);
    QFETCH(bool, goesOn);

    QTemporaryDir dir;
    const QString savePath = dir.filePath(QStringLiteral("saved.html"));
    const QString otherPath = dir.filePath(QStringLiteral("other.html"));
    writeBytes(otherPath, "<b>other</b>");
    writeBytes(dir.filePath(QStringLiteral("file.txt")), "a regular file");

    QList<Step> steps;
    switch (answer) {
    case Answer::YesSaved:
        // The local variable answer hides the helper of the same name, so the helper is reached
        // through the global scope.
        steps = {::answer(QMessageBox::Yes), chooseFile(savePath)};
        break;
    case Answer::YesSaveCancelled:
        steps = {::answer(QMessageBox::Yes), cancel()};
        break;
    case Answer::YesWriteFails:
        // The target lies under file.txt, a regular file, so the write fails and an error box
        // follows, closed with Ok.
        steps = {::answer(QMessageBox::Yes),
                 chooseFile(dir.filePath(QStringLiteral("file.txt/saved.html"))),
                 ::answer(QMessageBox::Ok)};
        break;
    case Answer::No:
        steps = {::answer(QMessageBox::No)};
        break;
    case Answer::Cancel:
        steps = {::answer(QMessageBox::Cancel)};
        break;
    case Answer::BoxClosed:
        steps = {cancel()};
        break;
    }
    // When the question stops the command this step is never used; the finished flag keeps its
    // watcher silent.
    if (action == Action::Open)
        steps << chooseFile(otherPath);

    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SourceEditor *editor = window.editor();
    editor->setText(kDraft);
    // The selection is kept so a stopped command can be shown to leave it exactly as it was.
    editor->setSelection(1, 2, 1, 6);
    const Selection selection = selectionOf(editor);

    // The close-box action closes the native window handle, so it runs through the window's close
    // handling just as the title bar button would.
    const std::function<void()> commands[] = {choose(window, "新建asp文件"), choose(window, "打开"),
                                              choose(window, "退出"),
                                              [&window] { window.windowHandle()->close(); }};
    QCOMPARE(runAnswering(commands[int(action)], steps), dialogs);

    // The save target exists only when Yes led to a completed save, and it then holds the encoded
    // draft.
    QCOMPARE(QFile::exists(savePath), answer == Answer::YesSaved);
    if (answer == Answer::YesSaved)
        QCOMPARE(fileBytes(savePath), encodeDocument(kDraft));

    const bool closing = action == Action::Exit || action == Action::CloseBox;
    // The window hides only when Exit or the close box went on past the question.
    QCOMPARE(window.isVisible(), !(closing && goesOn));
    if (!goesOn) {
        QCOMPARE(editor->text(), kDraft);
        QCOMPARE(selectionOf(editor), selection);
    } else if (action == Action::NewAsp) {
        QCOMPARE(editor->text(), QStringLiteral("<%\r\n\r\n%>"));
    } else if (action == Action::Open) {
        QCOMPARE(editor->text(), QStringLiteral("<b>other</b>"));
    }
}

void TestDocument::failedSave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("oldBytes"); // empty: no file there before
    QTest::addColumn<QString>("reason");      // what the message gives as the cause
    QTest::addColumn<int>("textSize");
    // Every row names the file to save and whether one was there before. textSize is chosen per
    // row: most rows need only a little text, while the size-limit and full-disk rows need enough
    // to outgrow their limit.
    QTest::newRow("path under a regular file")
        << "file.txt/page.html" << QByteArray() << qt_error_string(ENOTDIR) << 100;
    QTest::newRow("missing folder")
        << "missing/page.html" << QByteArray() << qt_error_string(ENOENT) << 100;
    QTest::newRow("read-only folder")
        << "readonly/page.html" << QByteArray("old") << qt_error_string(EACCES) << 100;
    QTest::newRow("read-only file")
        << "locked.html" << QByteArray("old page") << QStringLiteral("not writable") << 100;
    // Past the 4096-byte limit: once within a write buffer's size, once beyond it.
    QTest::newRow("file-size limit, 6000 bytes")
        << "page.html" << QByteArray("old page") << qt_error_string(EFBIG) << 6000;
    QTest::newRow("file-size limit, 100000 bytes")
        << "page.html" << QByteArray("old page") << qt_error_string(EFBIG) << 100000;
    QTest::newRow("full disk") << "full/page.html" << QByteArray("old page")
                               << qt_error_string(ENOSPC) << 200000;
}

void TestDocument::failedSave()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, oldBytes);
    QFETCH(QString, reason);
    QFETCH(int, textSize);

    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), kEveryoneAll));
    const QString path = dir.filePath(name);
    writeBytes(dir.filePath(QStringLiteral("file.txt")), "a regular file");
    const QString folder = QFileInfo(path).path();
    // The read-only and full rows need a subfolder of their own to lock or to mount over; the
    // other rows use the test folder or a folder that does not exist.
    const bool ownFolder =
        name.startsWith(QLatin1String("readonly")) || name.startsWith(QLatin1String("full"));
    if (ownFolder)
        QVERIFY(QDir(dir.path()).mkdir(QFileInfo(folder).fileName()));
    std::optional<SmallDisk> disk;
    if (name.startsWith(QLatin1String("full"))) {
        // The tmpfs is mounted over the folder that was just made.
        disk.emplace(folder);
        if (!disk->mounted())
            QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs to fill up (%1); "
                                            "run where mounting is allowed to see this")
                                 .arg(disk->error())));
    }
    if (!oldBytes.isEmpty()) {
        // As root the old file is handed to nobody, so only permission bits, not ownership, stand
        // between the save and the file.
        writeBytes(path, oldBytes);
        // The user's own file.
        if (geteuid() == 0)
            QCOMPARE(chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
    }
    if (name == QLatin1String("locked.html"))
        QVERIFY(QFile::setPermissions(path, kEveryoneRead));
    if (name.startsWith(QLatin1String("readonly")))
        QVERIFY(QFile::setPermissions(folder, kEveryoneRead | QFileDevice::ExeOwner |
                                                  QFileDevice::ExeOther));
    // The entries are compared after the save to show that no temporary or partial file was left
    // behind.
    const QStringList entriesBefore =
        QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

    // The text outgrows the file-size limit, so the write comes up short; without the signal
    // ignored the kernel would end the test program.
    rlimit oldLimit{};
    // The old limit and handler are taken first so that the guard can put them back.
    getrlimit(RLIMIT_FSIZE, &oldLimit);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // The guard restores the limit, the signal handler and the folder's permissions even when a
    // check returns early; the permissions must come back so the temporary folder can be removed.
    const auto restore = qScopeGuard([&] {
        setrlimit(RLIMIT_FSIZE, &oldLimit);
        std::signal(SIGXFSZ, oldHandler);
        QFile::setPermissions(folder, kEveryoneAll);
    });
    if (reason == qt_error_string(EFBIG)) {
        rlimit limit = oldLimit;
        // Only the soft limit is lowered; the hard limit stays, so the guard can raise the soft
        // limit again after root has dropped privileges and taken them back. Resource limits
        // survive the uid switch.
        limit.rlim_cur = 4096;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &limit) == 0);
    }

    EditorWindow window;
    // 'x' encodes to one byte, so 6000 characters give 6000 bytes against the 4096-byte limit.
    const QString text = QString(textSize, u'x');
    window.editor()->setText(text);
    QList<Step> steps = {chooseFile(path)};
    QStringList expected = {"save dialog"};
    if (!oldBytes.isEmpty()) {
        steps << answer(QMessageBox::Yes);
        expected << "warning";
    }
    QString message;
    steps << noting(&message, answer(QMessageBox::Ok));
    expected << "error";

    {
        // The scope ends before the checks, so root is back for them and for the guard's cleanup.
        const AsOrdinaryUser user;
        QVERIFY(user.permissionsCount());
        QCOMPARE(runAnswering(choose(window, "保存"), steps), expected);
    }
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(window.editor()->text(), text);
    // A failed save must leave things as they were: no new file, or the old bytes untouched.
    if (oldBytes.isEmpty())
        QVERIFY(!QFile::exists(path));
    else
        QCOMPARE(fileBytes(path), oldBytes);
    QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), entriesBefore);
}

void TestDocument::unreadableOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // Rows whose problem only shows when the file is read are confirmed with confirmUnchecked, so
    // the editor's own reading meets them.
    QTest::addColumn<bool>("checkedByDialog"); // false: the dialog cannot see the problem
    QTest::newRow("binary file") << "picture.html" << QByteArray("GIF89a\x01\0\x01\0", 10) << true;
    QTest::newRow("not GBK text") << "latin.html" << QByteArray("caf\xE9 \xFF") << true;
    QTest::newRow("ends in a lone lead byte")
        << "cut.html" << QByteArray("<p>\xD6\xD0</p>\r\n\x81") << true;
    QTest::newRow("missing file") << "gone.html" << QByteArray() << false;
    QTest::newRow("a folder") << "folder" << QByteArray() << false;
    QTest::newRow("no permission") << "secret.html" << QByteArray() << false;
    QTest::newRow("a pipe") << "pipe" << QByteArray() << false;
    QTest::newRow("a device") << "/dev/zero" << QByteArray() << false;
    // The oversized file does exist, so the dialog accepts it; only reading refuses it.
    QTest::newRow("over the size limit") << "huge.html" << QByteArray() << true;
}

void TestDocument::unreadableOpen()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, checkedByDialog);

    QTemporaryDir dir;
    const QString path = pathIn(dir, name);
    makeUnopenable(dir, name, bytes);

    EditorWindow window;
    SourceEditor *editor = window.editor();
    editor->setText(kDraft);
    editor->setSelection(0, 3, 1, 2);
    const Selection selection = selectionOf(editor);

    QString message;
    {
        const AsOrdinaryUser user;
        QVERIFY(user.permissionsCount());
        // No discards the unsaved draft prompt; the failed read that follows must still leave the
        // draft and its selection in place.
        QCOMPARE(runAnswering(choose(window, "打开"),
                              {answer(QMessageBox::No),
                               checkedByDialog ? chooseFile(path) : confirmUnchecked(path),
                               noting(&message, answer(QMessageBox::Ok))}),
                 (QStringList{"question", "open dialog", "error"}));
    }
    // The error names the path with native separators.
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QCOMPARE(editor->text(), kDraft);
    QCOMPARE(selectionOf(editor), selection);
}

void TestDocument::emptyFileOpens()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.html"));
    writeBytes(path, {});
    EditorWindow window;
    SourceEditor *editor = window.editor();
    editor->setText(kDraft);

    QCOMPARE(runAnswering(choose(window, "打开"), {answer(QMessageBox::No), chooseFile(path)}),
             (QStringList{"question", "open dialog"}));
    QCOMPARE(editor->text(), QString());
    // Pane 7 shows the document size through formatKilobytes; an empty file shows 0.
    QCOMPARE(window.statusPanes()->paneText(7), formatKilobytes(0));
    // Even an opened file reports 1 here.
    QCOMPARE(window.ModifiedFlag(), 1);
    // Opening is no edit: there is nothing to undo.
    QVERIFY(!editor->isUndoAvailable());
}

void TestDocument::bigFileWithoutHighlighting()
{
    QTemporaryDir dir;
    const QString bigPath = dir.filePath(QStringLiteral("big.html"));
    // The page is at least one byte over kHighlightingSizeLimit, so opening it turns highlighting
    // off.
    const QByteArray big = gbkPage(kHighlightingSizeLimit + 1);
    writeBytes(bigPath, big);
    const QString smallPath = dir.filePath(QStringLiteral("small.html"));
    writeBytes(smallPath, gbkPage(1000));

    EditorWindow window;
    SourceEditor *editor = window.editor();
    StatusBar *status = window.statusPanes();
    // Whether the text at position 1 (inside the first tag) is styled as a tag.
    const auto tagStyled = [editor] {
        editor->recolor();
        return editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 1UL) == QsciLexerHTML::Tag;
    };
    // A fresh window highlights, which sets the baseline for the checks that follow.
    QVERIFY(tagStyled());

    window.documents().openFile(bigPath);
    // Re-encoding the editor text must give back the file's bytes exactly: nothing lost or
    // converted on the way in.
    QCOMPARE(encodeDocument(editor->text()), big);
    QCOMPARE(status->paneText(7), formatKilobytes(big.size()));
    QVERIFY(!editor->isUndoAvailable());
    QVERIFY(!editor->isHighlighted());
    QVERIFY(!tagStyled());
    const QString bigFileRemark = status->remark();
    QVERIFY(!bigFileRemark.isEmpty());

    // A long line names itself as the reason, and the size comes back with the big file.
    const QString longLinePath = dir.filePath(QStringLiteral("long-line.html"));
    // A small file whose single line is one byte over the line limit; highlighting goes off with a
    // remark different from the big-file one.
    writeBytes(longLinePath, QByteArray(kHighlightingLineLimit + 1, 'a'));
    window.documents().openFile(longLinePath);
    QVERIFY(!editor->isHighlighted());
    QVERIFY(!status->remark().isEmpty());
    QVERIFY(status->remark() != bigFileRemark);
    window.documents().openFile(bigPath);
    QCOMPARE(status->remark(), bigFileRemark);

    // The editor font and text colour still reach the plain text.
    editor->setEditorFont(QFont(QStringLiteral("宋体"), 17), QColor(0x12, 0x34, 0x56));
    // Style 0 must carry the font size even with highlighting off.
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, 0UL), 17L);
    // Scintilla holds colours as 0xBBGGRR, so red 0x12, green 0x34, blue 0x56 reads back as
    // 0x563412.
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, 0UL), 0x563412L);

    // A smaller document brings highlighting back, from New as from Open.
    QCOMPARE(runAnswering(choose(window, "新建html文件"), {answer(QMessageBox::No)}),
             QStringList{"question"});
    // The skeleton must arrive whole even though the previous document was the big one.
    QCOMPARE(editor->text().toUtf8(), pageSkeletonBytes());
    QVERIFY(tagStyled());
    QVERIFY(status->remark().isEmpty());

    window.documents().openFile(bigPath);
    QVERIFY(!editor->isHighlighted());
    window.documents().openFile(smallPath);
    QVERIFY(tagStyled());
    QVERIFY(status->remark().isEmpty());
}

void TestDocument::longLineWithoutHighlighting_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("highlighted");

    const QByteArray atLimit(kHighlightingLineLimit, 'a');
    const QByteArray overLimit(kHighlightingLineLimit + 1, 'a');
    // 网 is two bytes in the file and three in the editor: the editor's bytes count.
    QByteArray chinese;
    // L/3+1 characters take 3(L/3+1) bytes in the editor, which is over L, while the file holds
    // only 2(L/3+1). For L = 300 that gives 101 characters: 303 editor bytes but 202 file bytes.
    for (qsizetype i = 0; i < kHighlightingLineLimit / 3 + 1; ++i)
        chinese += "\xcd\xf8";
    QByteArray shortLines;
    // The loop runs while the total is at most the limit, so the whole text ends up past the limit
    // while every line stays short.
    while (shortLines.size() <= kHighlightingLineLimit)
        shortLines += "<p>\xcd\xf8\xd2\xb3</p>\r\n";

    QTest::newRow("one line at the limit") << atLimit << true;
    QTest::newRow("one line over the limit") << overLimit << false;
    QTest::newRow("Chinese over the limit in the editor") << chinese << false;
    // Only the longest line decides; the short lines around it do not save highlighting.
    QTest::newRow("a long line between short ones")
        << QByteArray("<p>\r\n" + overLimit + "\r\n</p>\r\n") << false;
    QTest::newRow("many short lines") << shortLines << true;
}

void TestDocument::longLineWithoutHighlighting()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, highlighted);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    writeBytes(path, bytes);

    EditorWindow window;
    SourceEditor *editor = window.editor();
    StatusBar *status = window.statusPanes();
    window.documents().openFile(path);
    QCOMPARE(editor->isHighlighted(), highlighted);
    // The remark is empty exactly when highlighting stays on.
    QCOMPARE(status->remark().isEmpty(), highlighted);
    QCOMPARE(status->paneText(7), formatKilobytes(bytes.size()));

    // Typing at the end of the text keeps the line, and every byte of the file.
    editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    // The caret was moved to the end first; the two ASCII characters add two bytes to the size
    // shown in pane 7.
    QTest::keyClicks(editor, QStringLiteral("xy"));
    QCOMPARE(status->paneText(7), formatKilobytes(bytes.size() + 2));
    // Both typed characters are deleted again, so the saved file must match the original bytes
    // exactly.
    editor->SendScintilla(QsciScintillaBase::SCI_DELETEBACK);
    editor->SendScintilla(QsciScintillaBase::SCI_DELETEBACK);
    const QString saved = dir.filePath(QStringLiteral("saved.html"));
    QVERIFY(window.documents().saveFile(saved));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
}

// QTEST_MAIN creates the application object the widget tests need; the moc include is required
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDocument)
#include "tst_document.moc"
