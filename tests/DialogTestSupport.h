#pragma once

#include "DialogDriver.h"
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

// The role name of the element dialog of each kind, as the driver names its window.
inline QString roleName(DialogKind kind)
{
    static const char *const names[] = {
        "HyperlinkDialog", "EmailLinkDialog", "AnchorDialog",  "ImageDialog",
        "ScriptDialog",    "DateDialog",      "VideoDialog",   "BackgroundSoundDialog",
        "FlashDialog",     "TextFieldDialog", "LabelDialog",   "ButtonDialog",
        "FormDialog",      "DropDownDialog",  "CaptionDialog", "StyleSheetLinkDialog"};
    return QString::fromLatin1(names[int(kind)]);
}

// Opens the element dialog of kind over editor, browsing with shared, and answers it with act,
// then the windows act opens with the answers that follow. Returns what came otherwise, as
// DialogDriver::runAnswering does.
[[nodiscard]] inline QString runDialog(SourceEditor &editor, FileDialog &shared, DialogKind kind,
                                       DialogDriver::Answer act,
                                       QList<DialogDriver::ExpectedWindow> opened = {})
{
    opened.prepend({roleName(kind), std::move(act)});
    return DialogDriver::runAnswering([&] { openElementDialog(kind, editor, shared); },
                                      std::move(opened));
}

// The same over window, as its menu item or toolbar button does.
[[nodiscard]] inline QString runDialog(EditorWindow &window, DialogKind kind,
                                       DialogDriver::Answer act,
                                       QList<DialogDriver::ExpectedWindow> opened = {})
{
    return runDialog(*window.editor(), window.fileDialog(), kind, std::move(act),
                     std::move(opened));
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
