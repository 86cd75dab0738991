#pragma once

#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "app/MenuTable.h"
#include "app/StatusBar.h"
#include "dialogs/DialogLauncher.h"
#include "editor/SourceEditor.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

Q_DECLARE_METATYPE(DialogKind)

namespace DialogTestSupport {

// Sets one control of an open dialog, found by its name: an edit field gets the text, a
// drop-down box picks the item with that text or else takes it as typed text, a list box
// selects the entry with that text.
inline bool setField(QWidget *dialog, const QString &name, const QString &value)
{
    if (auto *edit = dialog->findChild<QLineEdit *>(name)) {
        edit->setText(value);
        return true;
    }
    if (auto *area = dialog->findChild<QPlainTextEdit *>(name)) {
        area->setPlainText(value);
        return true;
    }
    if (auto *box = dialog->findChild<QComboBox *>(name)) {
        const int index = box->findText(value); // case counts
        if (index >= 0)
            box->setCurrentIndex(index);
        else
            box->setEditText(value);
        return box->currentText() == value;
    }
    if (auto *list = dialog->findChild<QListWidget *>(name)) {
        const QList<QListWidgetItem *> items =
            list->findItems(value, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (items.isEmpty())
            return false;
        list->setCurrentItem(items.constFirst());
        return true;
    }
    return false;
}

// Sets the fields given as name, value, name, value, …; false when one is missing.
inline bool setFields(QWidget *dialog, const QStringList &namesAndValues)
{
    for (qsizetype i = 0; i + 1 < namesAndValues.size(); i += 2)
        if (!setField(dialog, namesAndValues[i], namesAndValues[i + 1]))
            return false;
    return true;
}

// Clicks a push button of the dialog with the mouse, as the user does.
inline bool clickButton(QWidget *dialog, const QString &name)
{
    auto *button = dialog->findChild<QPushButton *>(name);
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// Runs open, which shows a modal dialog, and works the dialog with act once it is up; act
// must close it. Returns the object name of the dialog that showed, or an empty text when
// none did or act left it open.
inline QString runModal(const std::function<void()> &open,
                        const std::function<void(QWidget *)> &act)
{
    QString seen;
    TestSupport::whenModal([&seen, &act](QWidget *dialog) {
        act(dialog);
        if (dialog->isVisible())
            dialog->close();
        else
            seen = dialog->objectName();
    });
    open();
    return seen;
}

// Opens the element dialog of kind over window as its menu item or toolbar button does.
inline QString runDialog(EditorWindow &window, DialogKind kind,
                         const std::function<void(QWidget *)> &act)
{
    return runModal(
        [&window, kind] { openElementDialog(kind, *window.editor(), window.fileDialog()); }, act);
}

// Runs the menu item with this caption.
inline bool runMenuItem(EditorWindow &window, const QString &caption)
{
    for (const MenuRow &row : menuTable()) {
        if (QString::fromUtf8(row.caption) == caption && row.action) {
            window.run(*row.action);
            return true;
        }
    }
    return false;
}

// Works the open-file dialog that a browse button shows: confirms path, or cancels when
// path is empty. Records the dialog so the caller can check how it was set up.
struct FileChoice
{
    QString path;
    bool shown = false;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptSave;
    QStringList nameFilters;
    QString preselected;
};

inline void chooseFile(QWidget *dialog, const QString &buttonName, FileChoice &choice)
{
    TestSupport::whenModal([&choice](QWidget *modal) {
        auto *files = qobject_cast<QFileDialog *>(modal);
        if (!files)
            return;
        choice.shown = true;
        choice.acceptMode = files->acceptMode();
        choice.nameFilters = files->nameFilters();
        auto *edit = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (edit)
            choice.preselected = edit->text();
        if (!edit || choice.path.isEmpty()) {
            files->reject();
            return;
        }
        // selectFile() drops the preselected entry but leaves a focused name field alone, so
        // the name is also typed, as the user does.
        files->selectFile(choice.path);
        edit->setText(choice.path);
        static_cast<QDialog *>(files)->accept(); // QFileDialog::accept is protected
        if (files->isVisible())
            files->reject();
    });
    // click() runs the file dialog at once, before the poll above can see the element dialog.
    if (auto *button = dialog->findChild<QPushButton *>(buttonName))
        button->click();
}

// Everything Cancel must leave alone: the text, and the status panes.
struct DocumentState
{
    QString text;
    QStringList panes;

    static DocumentState of(EditorWindow &window)
    {
        DocumentState state{window.editor()->text(), {}};
        for (int pane = 0; pane < 9; ++pane)
            state.panes << window.statusPanes()->paneText(pane);
        return state;
    }
    bool operator==(const DocumentState &) const = default;
};

} // namespace DialogTestSupport
