#pragma once

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Drives the modal windows a command brings up, the way a user answers them: a sequence of
// expected windows, each answered by an action. Queue nothing by hand: runAnswering starts
// watching, runs the command and stops watching when the command returns.
namespace DialogDriver {

using Answer = std::function<void(QWidget *)>;

// A window the command is expected to bring up, by the name describe() gives it, and what to
// do with it.
struct ExpectedWindow
{
    QString name;
    Answer answer;
    // The window goes by itself, after the answer is done with it: a progress dialog.
    bool goesByItself = false;
    // The window may not come at all: a progress dialog that shows only when the work lasts.
    bool mayNotCome = false;
};

// What a window is, as the expected windows name it: a file dialog by its purpose, a message
// box by its icon, our own windows by their role name.
inline QString describe(QWidget *window)
{
    if (auto *files = qobject_cast<QFileDialog *>(window))
        return files->acceptMode() == QFileDialog::AcceptSave ? QStringLiteral("save dialog")
                                                              : QStringLiteral("open dialog");
    if (auto *box = qobject_cast<QMessageBox *>(window)) {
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
    if (qobject_cast<QProgressDialog *>(window))
        return QStringLiteral("progress");
    if (qobject_cast<QColorDialog *>(window))
        return QStringLiteral("colour dialog");
    if (!window->objectName().isEmpty())
        return window->objectName();
    return QString::fromLatin1(window->metaObject()->className());
}

namespace Detail {

// Shared by the watches of one run.
struct Run
{
    QList<ExpectedWindow> expected;
    QStringList faults;
    // Windows whose answer is still running: a watch that sees one of them leaves it alone.
    QList<QPointer<QWidget>> answering;
    bool finished = false;
};

inline QWidget *frontWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activePopupWidget();
}

inline bool beingAnswered(const Run &run, QWidget *window)
{
    for (const QPointer<QWidget> &answered : run.answering)
        if (answered == window)
            return true;
    return false;
}

void watch(const std::shared_ptr<Run> &run);

// Answers the next expected window, or logs and closes one nobody expected. The next watch
// starts before the answer runs, so a window the answer opens is found too.
inline void meet(const std::shared_ptr<Run> &run, QWidget *window)
{
    const QString name = describe(window);
    while (!run->expected.isEmpty() && run->expected.constFirst().mayNotCome &&
           run->expected.constFirst().name != name)
        run->expected.removeFirst();
    if (run->expected.isEmpty() || run->expected.constFirst().name != name) {
        run->faults << QStringLiteral("unexpected ") + name;
        window->close();
        watch(run);
        return;
    }
    const ExpectedWindow expected = run->expected.takeFirst();
    watch(run);
    run->answering << window;
    expected.answer(window);
    if (!expected.goesByItself)
        run->answering.removeAll(window);
}

// Polls for a window in front until the command has returned. A fresh timer each time: Qt
// does not fire a timer again while its previous timeout still runs, as an answer does while
// a window it opened is up.
inline void watch(const std::shared_ptr<Run> &run)
{
    // Owned by the application, so a watch still waiting when the program ends is freed.
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [run, timer] {
        QWidget *window = frontWindow();
        if (!run->finished && (!window || beingAnswered(*run, window)))
            return;
        timer->stop();
        timer->deleteLater();
        if (!run->finished)
            meet(run, window);
    });
    timer->start();
}

} // namespace Detail

// Runs command while answering the windows it brings up, in order. Returns what went
// otherwise, one "; " between faults: windows nobody expected (each closed unanswered) and
// expected ones that never came; empty when the windows came as expected. An answer must
// close its window, or the window counts as unexpected when the answer returns, unless it
// goes by itself.
[[nodiscard]] inline QString runAnswering(const std::function<void()> &command,
                                          QList<ExpectedWindow> expected)
{
    auto run = std::make_shared<Detail::Run>();
    run->expected = std::move(expected);
    Detail::watch(run);
    command();
    run->finished = true;
    for (const ExpectedWindow &missing : std::as_const(run->expected))
        if (!missing.mayNotCome)
            run->faults << QStringLiteral("missing ") + missing.name;
    return run->faults.join(QStringLiteral("; "));
}

// Answers

// Presses the message box's button; closes any other window.
inline Answer press(QMessageBox::StandardButton button)
{
    return [button](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (box && box->button(button))
            box->button(button)->click();
        else
            window->close();
    };
}

// Closes the window with its close box, as the user does to cancel.
inline Answer closeBox()
{
    return [](QWidget *window) { window->close(); };
}

// Clicks the named push button of the window.
inline Answer click(const QString &buttonName)
{
    return [buttonName](QWidget *window) {
        if (auto *button = window->findChild<QPushButton *>(buttonName))
            button->click();
    };
}

inline QLineEdit *fileNameEdit(QWidget *files)
{
    return files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

// Types the path into the file dialog's name field, then lets finish confirm it; closes any
// other window.
inline Answer typePath(const QString &path, std::function<void(QFileDialog *)> finish)
{
    return [path, finish = std::move(finish)](QWidget *window) {
        auto *files = qobject_cast<QFileDialog *>(window);
        if (!files || !fileNameEdit(files)) {
            window->close();
            return;
        }
        fileNameEdit(files)->setText(path);
        finish(files);
    };
}

// Types the path into the file dialog and presses its accept button, with the dialog's own
// checks (an existing file for Open, the overwrite question for Save).
inline Answer chooseFile(const QString &path)
{
    return typePath(path, [path](QFileDialog *files) {
        // selectFile() drops a proposed entry but leaves a focused name field alone, so the
        // name is typed as well, as the user does.
        files->selectFile(path);
        fileNameEdit(files)->setText(path);
        static_cast<QDialog *>(files)->accept(); // QFileDialog::accept is protected
    });
}

// Confirms the path without the dialog's checks: the file went away, or turned out to be a
// folder, between choosing and reading.
inline Answer confirmUnchecked(const QString &path)
{
    return typePath(
        path, [](QFileDialog *files) { static_cast<QDialog *>(files)->done(QDialog::Accepted); });
}

// How a file dialog was set up when it came.
struct FileDialogSetup
{
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptSave;
    QStringList nameFilters;
    QString proposedName; // the name field's text
    QString proposedPath; // that name in the dialog's folder; empty when there is none
};

// Notes what the window shows (a message box's text, a file dialog's setup), then answers.
inline Answer noting(QString *messageText, Answer then)
{
    return [messageText, then = std::move(then)](QWidget *window) {
        if (auto *box = qobject_cast<QMessageBox *>(window))
            *messageText = box->text();
        then(window);
    };
}

inline Answer noting(FileDialogSetup *setup, Answer then)
{
    return [setup, then = std::move(then)](QWidget *window) {
        if (auto *files = qobject_cast<QFileDialog *>(window)) {
            setup->acceptMode = files->acceptMode();
            setup->nameFilters = files->nameFilters();
            setup->proposedName = fileNameEdit(files) ? fileNameEdit(files)->text() : QString();
            setup->proposedPath = setup->proposedName.isEmpty()
                                      ? QString()
                                      : QDir(files->directory()).filePath(setup->proposedName);
        }
        then(window);
    };
}

// What a progress dialog showed.
struct ProgressSetup
{
    QString title;
    QString label;
    QString cancelText;
};

// Notes what the progress dialog shows, then presses its Cancel button.
inline Answer cancelNoting(ProgressSetup *setup)
{
    return [setup](QWidget *window) {
        auto *progress = qobject_cast<QProgressDialog *>(window);
        auto *cancel = progress ? progress->findChild<QPushButton *>() : nullptr;
        if (!cancel) {
            window->close();
            return;
        }
        setup->title = progress->windowTitle();
        setup->label = progress->labelText();
        setup->cancelText = cancel->text();
        cancel->click();
    };
}

} // namespace DialogDriver
