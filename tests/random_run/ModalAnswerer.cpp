/*
 * Answers every popup menu and modal dialog that appears during a random run, so the run never
 * waits for a person. A 1 ms timer looks for the active popup or modal widget and queues one
 * answer for it. Each answer is drawn from the shared Dice and written to m_log, and surprises,
 * such as a file dialog opening outside the sandbox, go to m_problems. Names accepted in a Save
 * dialog are recorded in m_saves together with the document bytes at that moment. A per-widget
 * count caps how often one window is answered before it is closed, and an optional interruption
 * callback can queue a deed to arrive while work started by an answer is under way.
 */
#include "ModalAnswerer.h"

#include "RandomText.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

namespace {

// A modal dialog or menu runs its own event loop, and this timer keeps firing inside it. Polling
// therefore finds each new window without hooks in the code that opened it.
constexpr int kTickMs = 1;
// A menu or ordinary dialog gets this many answers before it is closed instead. The count rises
// even when an answer changes nothing, so a dialog that never closes itself still ends.
constexpr int kMaxAnswers = 8;
// A file dialog is accepted at most three times; on the fourth visit (answered is 3) it is closed.
// This covers, for instance, a name in a missing folder that keeps the dialog open.
constexpr int kMaxFileAnswers = 3;

// File names a user might give: each kind of page, Chinese, no extension, a folder that is
// not there.
constexpr const char *kNewNames[] = {"页面%1.html", "page%1.asp", "style%1.css", "notes%1",
                                     "no-such-folder/page%1.html"};

// findChildren searches all descendants. Hidden or disabled widgets, such as those on tab pages
// not shown, are left out so that every pick can take effect.
template <typename W> QList<W *> usable(QWidget &parent)
{
    QList<W *> found;
    for (W *widget : parent.findChildren<W *>())
        if (widget->isVisible() && widget->isEnabled())
            found << widget;
    return found;
}

} // namespace

// The timer starts here, so answering begins as soon as the object exists. documentBytes is called
// only when a Save name is chosen.
ModalAnswerer::ModalAnswerer(Dice &dice, QString sandbox, QString documents,
                             std::function<QByteArray()> documentBytes)
    : m_dice(dice), m_sandbox(std::move(sandbox)), m_documents(std::move(documents)),
      m_documentBytes(std::move(documentBytes))
{
    connect(&m_tick, &QTimer::timeout, this, &ModalAnswerer::onTick);
    m_tick.start(kTickMs);
}

void ModalAnswerer::onTick()
{
    // A popup is looked for first, since a menu open over a dialog is the one taking input.
    QWidget *widget = QApplication::activePopupWidget();
    if (!widget)
        widget = QApplication::activeModalWidget();
    // Open shows its progress window-modal, and ends it itself.
    if (!widget || !widget->isVisible() || qobject_cast<QProgressDialog *>(widget))
        return;
    // Only one answer waits at a time; ticks before it runs do nothing.
    if (m_answerQueued)
        return;
    // The count is dropped when the widget is destroyed, so a later widget at the same address
    // starts from zero.
    if (!m_answers.contains(widget))
        connect(widget, &QObject::destroyed, this, [this, widget] { m_answers.remove(widget); });
    // An answer may run a dialog of its own. A timer does not fire again while its own slot
    // runs, so the answer runs from the event loop instead, and the ticks inside the new
    // dialog's loop answer that one.
    m_answerQueued = true;
    // QPointer turns null if the widget is destroyed before the queued call runs, and a window
    // hidden in the meantime is left alone.
    QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(widget)] {
        m_answerQueued = false;
        if (target && target->isVisible())
            answer(target);
    });
}

void ModalAnswerer::answer(QWidget *widget)
{
    // Post-increment: answered is the number of earlier answers, which is 0 on the first visit.
    const int answered = m_answers[widget]++;
    if (auto *menu = qobject_cast<QMenu *>(widget)) {
        if (answered >= kMaxAnswers)
            menu->close();
        else
            answerMenu(*menu);
    } else if (auto *files = qobject_cast<QFileDialog *>(widget)) {
        if (answered >= kMaxFileAnswers)
            closeDialog(*files);
        else
            answerFileDialog(*files);
    } else if (auto *box = qobject_cast<QMessageBox *>(widget)) {
        answerMessageBox(*box);
    } else if (auto *dialog = qobject_cast<QDialog *>(widget)) {
        if (answered >= kMaxAnswers)
            closeDialog(*dialog);
        else
            answerDialog(*dialog);
    } else {
        // Any other modal window is recorded and closed so that the run can go on.
        m_problems << QStringLiteral("a modal window that is no dialog: %1 (%2)")
                          .arg(widget->objectName(), widget->metaObject()->className());
        widget->close();
    }
}

void ModalAnswerer::answerFileDialog(QFileDialog &dialog)
{
    const QString start = QDir::cleanPath(dialog.directory().absolutePath());
    // The check only records a problem; the dialog is still answered. A dialog starting at the
    // sandbox folder itself, not below it, also counts as outside.
    if (!start.startsWith(m_sandbox + QLatin1Char('/')))
        m_problems << QStringLiteral("the file dialog starts in %1").arg(start);
    if (m_dice.chance(20)) {
        m_log << QStringLiteral("file dialog: cancel");
        dialog.reject();
        return;
    }
    const bool saving = dialog.acceptMode() == QFileDialog::AcceptSave;
    const QString path = chooseFile(saving);
    m_log << QStringLiteral("file dialog: %1").arg(path);
    // Qt's widget-based file dialog gives its name field this object name. Without the field, the
    // dialog is rejected and reported.
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!name) {
        m_problems << QStringLiteral("the file dialog has no name field");
        dialog.reject();
        return;
    }
    name->setText(path);
    if (saving) {
        // A bare name is resolved against the folder the dialog started in, as the dialog itself
        // would resolve it. The bytes are taken before accept, so they are the document as it
        // stood when Save was chosen.
        m_saves.push_back({QDir(start).absoluteFilePath(path), m_documentBytes()});
        // Queued before accept, so a deed can land while the save started by accepting is running.
        maybeInterrupt();
    }
    // Confirming an existing name may ask first; the ticks inside that question answer it.
    static_cast<QDialog &>(dialog).accept();
}

void ModalAnswerer::maybeInterrupt()
{
    // Only when a callback was set, and then 30 percent of the time. The deed goes on a zero
    // timer, which fires on the next pass of whatever event loop is running then.
    if (!m_interruption || !m_dice.chance(30))
        return;
    Interruption interruption = m_interruption();
    m_log << QStringLiteral("queued to arrive during the work: %1").arg(interruption.what);
    QTimer::singleShot(0, this, std::move(interruption.deed));
}

void ModalAnswerer::clickDuringWork(QAbstractButton &button)
{
    // The interruption is queued before the click, so if the click starts work that spins an event
    // loop, the deed arrives during that work.
    maybeInterrupt();
    QTest::mouseClick(&button, Qt::LeftButton);
}

QString ModalAnswerer::chooseFile(bool saving)
{
    // Links to /proc are there to be opened; nothing is saved over them.
    const QDir::Filters kinds = saving ? QDir::Files | QDir::NoSymLinks : QDir::Files;
    const QStringList existing = QDir(m_documents).entryList(kinds, QDir::Name);
    // With no existing files the chance is never rolled, so the number of choices differs. It
    // stays the same for one seed and one folder's contents.
    const bool pickExisting = !existing.isEmpty() && m_dice.chance(saving ? 40 : 80);
    // Each new name takes the next number from ++m_fileNumber, so new names never repeat. For
    // example, page%1.asp with number 3 becomes page3.asp.
    const QString name = pickExisting
                             ? m_dice.pick(existing)
                             : QString::fromUtf8(m_dice.pick(kNewNames)).arg(++m_fileNumber);
    // Typed as a bare name, taken from the dialog's folder, or as a whole path.
    return m_dice.chance(50) ? name : QDir(m_documents).absoluteFilePath(name);
}

void ModalAnswerer::answerMessageBox(QMessageBox &box)
{
    const QList<QAbstractButton *> buttons = box.buttons();
    // Message boxes have no answer cap; each answer clicks one of their buttons, and a box without
    // buttons is closed.
    if (buttons.isEmpty()) {
        box.close();
        return;
    }
    QAbstractButton *button = m_dice.pick(buttons);
    m_log << QStringLiteral("message box \"%1\": %2").arg(box.windowTitle(), button->text());
    button->click();
}

void ModalAnswerer::answerMenu(QMenu &menu)
{
    QList<QAction *> actions;
    for (QAction *action : menu.actions())
        if (action->isEnabled() && action->isVisible() && !action->isSeparator())
            actions << action;
    // Escape is also used when every item is disabled, hidden or a separator, so an empty menu
    // still closes.
    if (actions.isEmpty() || m_dice.chance(25)) {
        m_log << QStringLiteral("menu %1: Escape").arg(menu.title());
        QTest::keyClick(&menu, Qt::Key_Escape);
        return;
    }
    QAction *action = m_dice.pick(actions);
    m_log << QStringLiteral("menu %1: %2").arg(menu.title(), action->text());
    // The item is chosen as a keyboard user would choose it, by highlighting it and pressing
    // Return, so the menu closes through its own handling.
    menu.setActiveAction(action);
    QTest::keyClick(&menu, Qt::Key_Return);
}

void ModalAnswerer::answerDialog(QDialog &dialog)
{
    // The log names a dialog by its object name, or by its title when it has none.
    const QString where =
        dialog.objectName().isEmpty() ? dialog.windowTitle() : dialog.objectName();
    if (m_dice.chance(12)) {
        closeDialog(dialog);
        return;
    }
    const QList<QLineEdit *> edits = usable<QLineEdit>(dialog);
    const QList<QPlainTextEdit *> areas = usable<QPlainTextEdit>(dialog);
    const QList<QTextEdit *> richAreas = usable<QTextEdit>(dialog);
    const QList<QComboBox *> boxes = usable<QComboBox>(dialog);
    const QList<QListWidget *> lists = usable<QListWidget>(dialog);
    const QList<QAbstractButton *> buttons = usable<QAbstractButton>(dialog);
    const QList<QTabWidget *> tabs = usable<QTabWidget>(dialog);
    const QList<QAbstractSpinBox *> spins = usable<QAbstractSpinBox>(dialog);

    // Eight outcomes: one for each of six kinds of input, and two for a button click. If the
    // dialog lacks the chosen kind, this answer does nothing, but it still counts toward
    // kMaxAnswers.
    switch (m_dice.below(8)) {
    case 0:
        if (!edits.isEmpty()) {
            QLineEdit *edit = m_dice.pick(edits);
            const QString text = randomText(m_dice, 4);
            m_log << QStringLiteral("%1: type \"%2\" into %3").arg(where, text, edit->objectName());
            // Half the time the new text is appended to what the field already holds.
            if (m_dice.chance(50))
                edit->clear();
            typeText(edit, text);
        }
        break;
    case 1:
        if (!areas.isEmpty() || !richAreas.isEmpty()) {
            const QString text = randomText(m_dice, 6);
            m_log << QStringLiteral("%1: type \"%2\" into a text area").arg(where, text);
            if (!areas.isEmpty())
                typeText(m_dice.pick(areas), text);
            else
                typeText(m_dice.pick(richAreas), text);
        }
        break;
    case 2:
        if (!boxes.isEmpty()) {
            QComboBox *box = m_dice.pick(boxes);
            // An editable box takes typed text 40 percent of the time; a box with no items is left
            // alone.
            if (box->isEditable() && m_dice.chance(40)) {
                const QString text = randomText(m_dice, 3);
                m_log << QStringLiteral("%1: %2 edit text \"%3\"")
                             .arg(where, box->objectName(), text);
                box->setEditText(text);
            } else if (box->count() > 0) {
                const int index = m_dice.below(box->count());
                m_log << QStringLiteral("%1: %2 item %3").arg(where, box->objectName()).arg(index);
                box->setCurrentIndex(index);
            }
        }
        break;
    case 3:
        if (!lists.isEmpty()) {
            QListWidget *list = m_dice.pick(lists);
            if (list->count() > 0) {
                const int row = m_dice.below(list->count());
                m_log << QStringLiteral("%1: %2 row %3").arg(where, list->objectName()).arg(row);
                list->setCurrentRow(row);
            }
        }
        break;
    case 4:
        if (!tabs.isEmpty()) {
            QTabWidget *tab = m_dice.pick(tabs);
            const int index = m_dice.below(tab->count());
            m_log << QStringLiteral("%1: tab %2").arg(where).arg(index);
            tab->setCurrentIndex(index);
        }
        break;
    case 5:
        if (!spins.isEmpty()) {
            QAbstractSpinBox *spin = m_dice.pick(spins);
            m_log << QStringLiteral("%1: step %2").arg(where, spin->objectName());
            if (m_dice.chance(50))
                spin->stepUp();
            else
                spin->stepDown();
        }
        break;
    default:
        if (!buttons.isEmpty()) {
            QAbstractButton *button = m_dice.pick(buttons);
            m_log << QStringLiteral("%1: click %2 \"%3\"")
                         .arg(where, button->objectName(), button->text());
            // Buttons go through clickDuringWork, since a click such as OK may start work that an
            // interruption can land in.
            clickDuringWork(*button);
        }
        break;
    }
}

void ModalAnswerer::closeDialog(QDialog &dialog)
{
    // Picks one of three ways a user shuts a dialog, each logged by the dialog's title.
    switch (m_dice.below(3)) {
    case 0:
        m_log << QStringLiteral("%1: Escape").arg(dialog.windowTitle());
        QTest::keyClick(&dialog, Qt::Key_Escape);
        break;
    case 1:
        m_log << QStringLiteral("%1: close box").arg(dialog.windowTitle());
        dialog.close();
        break;
    default:
        m_log << QStringLiteral("%1: reject").arg(dialog.windowTitle());
        dialog.reject();
        break;
    }
    // Escape may land in a child that keeps it.
    if (dialog.isVisible())
        dialog.reject();
}
