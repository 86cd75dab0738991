/*
 * Drives the form-control dialogs (text field and text area, drop-down, label, button and form)
 * both through their compose functions and through live dialogs answered by lambdas. withDialog
 * gives each run a fresh FileDialog and hands the answer to runDialog, whose result must be empty.
 * The answers click buttons found by object name and record widget state into locals that the test
 * checks once the dialog has closed. Companion windows for adding text or options are found with
 * openWindow and clicked through the window system with userClick, which shows that they take
 * input while their dialog stays modal.
 */
#include "DialogDriver.h"
#include "DialogTestSupport.h"
#include "TestSupport.h"

#include "dialogs/ButtonDialog.h"
#include "dialogs/DialogLauncher.h"
#include "dialogs/DropDownDialog.h"
#include "dialogs/FormDialog.h"
#include "dialogs/LabelDialog.h"
#include "dialogs/TextFieldDialog.h"
#include "editor/SourceEditor.h"
#include "platform/FileDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QWindow>
#include <QtTest>

using namespace DialogDriver;
using namespace TestSupport;
using DialogTestSupport::runDialog;

namespace {

// The one visible top-level window with this role name, or null.
QWidget *openWindow(const QString &role)
{
    // No match and two or more matches both give null, so a duplicate window makes the caller's
    // check fail instead of picking one.
    QWidget *found = nullptr;
    for (QWidget *window : visibleTopLevels())
        if (window->objectName() == role) {
            if (found)
                return nullptr;
            found = window;
        }
    return found;
}

// A click as the user makes it, through the window system, so that a window blocked by a
// modal dialog does not receive it.
void userClick(QWidget *button)
{
    // A position given with a QWindow is in that window's coordinates, so the button's centre is
    // mapped up to its top-level widget; the window must be shown for windowHandle to exist.
    QWidget *window = button->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(window, button->rect().center()));
}

// Opens the dialog of kind over editor and answers it with step, then the windows step opens
// with the answers that follow; returns what came otherwise.
QString withDialog(DialogKind kind, SourceEditor &editor, const Answer &step,
                       QList<ExpectedWindow> opened = {})
{
    // A new FileDialog for each call, so no file name or mode carries over from one test to the
    // next.
    FileDialog shared;
    return runDialog(editor, shared, kind, step, std::move(opened));
}

QStringList rows(const QListWidget *list)
{
    QStringList texts;
    // Texts in row order, empty rows included.
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

QList<int> selectedRows(const QListWidget *list)
{
    // Row indexes in the order that selectedItems lists them.
    QList<int> result;
    for (const QListWidgetItem *item : list->selectedItems())
        result << list->row(item);
    return result;
}

// Line ending that composed opening tags and rows end with; closing tags carry none.
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

// QtTest runs these slots in declaration order, calls cleanup after each test, and feeds each test
// the rows of its _data slot.
class TestDialogsForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void textFieldComposition_data();
    void textFieldComposition();
    void textAreaComposition_data();
    void textAreaComposition();
    void dropDownComposition_data();
    void dropDownComposition();
    void singleLineThroughDialog_data();
    void singleLineThroughDialog();
    void textAreaStaysOpenAndInsertsTwice();
    void addTextWindowBesideDialog();
    void companionClosesWithItsDialog_data();
    void companionClosesWithItsDialog();
    void okInserts_data();
    void okInserts();
    void formBrowseCancelKeepsAction();
    void dropDownThroughDialog();
    void dropDownDeleteUsesEachListsSelection();
};

void TestDialogsForms::cleanup()
{
    // Each test must close every dialog and companion window it opened.
    QCOMPARE(visibleTopLevels().size(), 0);
}

void TestDialogsForms::textFieldComposition_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("expected");
    // Only PasswordChoice::Password adds the type attribute, size is always 20, and Unanswered
    // composes nothing even when a value is given.
    QTest::newRow("是") << "text1"
                        << "" << int(PasswordChoice::Password)
                        << QStringList{"<input name=\"text1\" size=\"20\" value=\"\" "
                                       "type=\"password\">"};
    QTest::newRow("否") << "text1"
                        << "" << int(PasswordChoice::Plain)
                        << QStringList{"<input name=\"text1\" size=\"20\" value=\"\">"};
    QTest::newRow("neither") << "text1"
                             << "x" << int(PasswordChoice::Unanswered) << QStringList{};
    // The value is copied unchanged, quote included, with no escaping.
    QTest::newRow("quote ends the value early")
        << "n"
        << "a\"b" << int(PasswordChoice::Plain)
        << QStringList{"<input name=\"n\" size=\"20\" value=\"a\"b\">"};
}

void TestDialogsForms::textFieldComposition()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(int, choice);
    QFETCH(QStringList, expected);
    // PasswordChoice travels through the table as an int and is cast back here.
    QCOMPARE(composeTextField(name, value, PasswordChoice(choice)), expected);
}

void TestDialogsForms::textAreaComposition_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");
    // Every line, empty or repeated, becomes its own row ending in CR LF, between the opening tag
    // and a closing tag with no line ending.
    const QString open = QStringLiteral("<textarea rows=\"10\" name=\"S1\" cols=\"40\">\r\n");
    QTest::newRow("design values, no lines") << QStringList{} << QStringList{open, "</textarea>"};
    QTest::newRow("empty and duplicate lines")
        << QStringList{"a", "", "a"} << QStringList{open, "a\r\n", "\r\n", "a\r\n", "</textarea>"};
}

void TestDialogsForms::textAreaComposition()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);
    QCOMPARE(composeTextArea("S1", "40", "10", lines), expected);
}

void TestDialogsForms::dropDownComposition_data()
{
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("expected");
    // Options and values pair by position: a missing value becomes empty, so {a, b} with {1} gives
    // b the value "", and surplus values are dropped; option text is always wrapped in double
    // quotes.
    const QString single = QStringLiteral("<select size=\"1\" name=\"Combo1\">\r\n");
    const QString end = QStringLiteral("</select>");
    QTest::newRow("one row") << false << QStringList{"one"} << QStringList{"1"}
                             << QStringList{single, "<option value=\"1\">\"one\"</option>\r\n",
                                            end};
    QTest::newRow("no rows") << false << QStringList{} << QStringList{} << QStringList{single, end};
    // Multiple raises size from 1 to 8 and adds the bare multiple attribute.
    QTest::newRow("multiple") << true << QStringList{} << QStringList{}
                              << QStringList{"<select size=\"8\" name=\"Combo1\" multiple>\r\n",
                                             end};
    QTest::newRow("empty row") << false << QStringList{""} << QStringList{""}
                               << QStringList{single, "<option value=\"\">\"\"</option>\r\n", end};
    QTest::newRow("more options than values")
        << false << QStringList{"a", "b"} << QStringList{"1"}
        << QStringList{single, "<option value=\"1\">\"a\"</option>\r\n",
                       "<option value=\"\">\"b\"</option>\r\n", end};
    QTest::newRow("fewer options than values")
        << false << QStringList{"a"} << QStringList{"1", "2"}
        << QStringList{single, "<option value=\"1\">\"a\"</option>\r\n", end};
}

void TestDialogsForms::dropDownComposition()
{
    QFETCH(bool, multiple);
    QFETCH(QStringList, options);
    QFETCH(QStringList, values);
    QFETCH(QStringList, expected);
    QCOMPARE(composeDropDown("Combo1", multiple, options, values), expected);
}

void TestDialogsForms::singleLineThroughDialog_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("expected");
    QTest::newRow("是") << "单选框1"
                        << "<input name=\"text1\" size=\"20\" value=\"\" type=\"password\">";
    QTest::newRow("否") << "单选框2"
                        << "<input name=\"text1\" size=\"20\" value=\"\">";
    // With no radio button checked, OK closes the dialog and inserts nothing.
    QTest::newRow("neither closes without inserting") << ""
                                                      << "";
}

void TestDialogsForms::singleLineThroughDialog()
{
    QFETCH(QString, radio);
    QFETCH(QString, expected);
    SourceEditor editor;
    int page = -1;
    bool answered = true;
    QCOMPARE(withDialog(DialogKind::TextField, editor,
                        [&](QWidget *dialog) {
                            // Recorded before anything is clicked: the dialog must open on its
                            // first page with neither radio button checked.
                            page = named<QTabWidget>(dialog, "新选择夹1")->currentIndex();
                            answered = named<QRadioButton>(dialog, "单选框1")->isChecked() ||
                                       named<QRadioButton>(dialog, "单选框2")->isChecked();
                            if (!radio.isEmpty())
                                named<QRadioButton>(dialog, radio)->click();
                            named<QPushButton>(dialog, "超级按钮1")->click();
                        }),
             QString());
    QCOMPARE(page, 0);
    QVERIFY(!answered);
    QCOMPARE(editor.text(), expected);
}

void TestDialogsForms::textAreaStaysOpenAndInsertsTwice()
{
    SourceEditor editor;
    bool openAfterOk = false;
    QString nameAfterOk;
    QCOMPARE(withDialog(DialogKind::TextField, editor,
                        [&](QWidget *dialog) {
                            // Page 1 holds the text area; 超级按钮3 inserts it without closing the
                            // dialog, so two clicks insert two copies and the name field keeps S1.
                            named<QTabWidget>(dialog, "新选择夹1")->setCurrentIndex(1);
                            auto *lines = named<QListWidget>(dialog, "列表框1");
                            lines->addItems({"a", "", "a"});
                            named<QPushButton>(dialog, "超级按钮3")->click();
                            named<QPushButton>(dialog, "超级按钮3")->click();
                            // Read while the answer still runs, so this is the dialog's own
                            // visibility right after an insert.
                            openAfterOk = dialog->isVisible();
                            nameAfterOk = named<QLineEdit>(dialog, "编辑框3")->text();
                            // 超级按钮4 closes the dialog and adds nothing of its own, so the editor
                            // holds only the two copies.
                            named<QPushButton>(dialog, "超级按钮4")->click();
                        }),
             QString());
    QVERIFY(openAfterOk);
    QCOMPARE(nameAfterOk, "S1");
    const QString area = "<textarea rows=\"10\" name=\"S1\" cols=\"40\">" + kCrLf + "a" + kCrLf +
                         kCrLf + "a" + kCrLf + "</textarea>";
    QCOMPARE(editor.text(), area + area);
}

void TestDialogsForms::addTextWindowBesideDialog()
{
    SourceEditor editor;
    QStringList afterAdds;
    QList<int> selectedAfterAdds;
    QString fieldAfterAdd;
    QStringList afterDeletes;
    bool secondAddReusedWindow = false;
    bool stillOpenAfterCancel = true;
    QCOMPARE(withDialog(DialogKind::TextField, editor,
                        [&](QWidget *dialog) {
                            auto *tabs = named<QTabWidget>(dialog, "新选择夹1");
                            tabs->setCurrentIndex(1);
                            auto *lines = named<QListWidget>(dialog, "列表框1");
                            // 超级按钮5 opens the AddTextWindow companion beside the modal dialog
                            // instead of a second modal one.
                            named<QPushButton>(dialog, "超级按钮5")->click();
                            QWidget *window = openWindow("AddTextWindow");
                            QVERIFY(window);
                            QCOMPARE(window->windowTitle(), "添加文本");

                            // The dialog stays modal, yet the user can work in the window beside
                            // it.
                            QCOMPARE(QApplication::activeModalWidget(), dialog);
                            auto *text = named<QLineEdit>(window, "编辑框1");
                            auto *ok = named<QPushButton>(window, "超级按钮1");
                            text->setText("first");
                            // Clicks go through the window system, so they land only if the modal
                            // dialog does not block the companion; the cleared field still adds an
                            // empty row, and the repeated text adds a duplicate.
                            userClick(ok);
                            text->clear();
                            userClick(ok);
                            text->setText("same");
                            userClick(ok);
                            userClick(ok);
                            // Each add selects the new row, here the fourth at index 3, and leaves
                            // the typed text in the field.
                            afterAdds = rows(lines);
                            selectedAfterAdds = selectedRows(lines);
                            fieldAfterAdd = text->text();

                            named<QPushButton>(dialog, "超级按钮5")->click();
                            // A second click on 超级按钮5 reuses the open companion window instead of
                            // making another.
                            secondAddReusedWindow = openWindow("AddTextWindow") == window;

                            // Delete removes the selected line only and leaves none selected, so a
                            // second Delete removes nothing.
                            lines->setCurrentRow(0);
                            named<QPushButton>(dialog, "超级按钮6")->click();
                            named<QPushButton>(dialog, "超级按钮6")->click();
                            afterDeletes = rows(lines);

                            // The companion's 超级按钮2 closes it, and the dialog's 超级按钮4 then closes
                            // the dialog without inserting anything.
                            named<QPushButton>(window, "超级按钮2")->click();
                            stillOpenAfterCancel = openWindow("AddTextWindow") != nullptr;
                            named<QPushButton>(dialog, "超级按钮4")->click();
                        }),
             QString());
    QCOMPARE(afterAdds, (QStringList{"first", "", "same", "same"}));
    QCOMPARE(selectedAfterAdds, QList<int>{3});
    QCOMPARE(fieldAfterAdd, "same");
    QVERIFY(secondAddReusedWindow);
    QCOMPARE(afterDeletes, (QStringList{"", "same", "same"}));
    QVERIFY(!stillOpenAfterCancel);
    QCOMPARE(editor.text(), QString());
}

void TestDialogsForms::companionClosesWithItsDialog_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("add");
    QTest::addColumn<QString>("companion");
    QTest::addColumn<QString>("cancel");
    // Each row names the dialog's add button, the companion's object name and the dialog's cancel
    // button.
    QTest::newRow("add text") << int(DialogKind::TextField) << "超级按钮5"
                              << "AddTextWindow"
                              << "超级按钮2";
    QTest::newRow("add option") << int(DialogKind::DropDown) << "超级按钮1"
                                << "AddOptionWindow"
                                << "超级按钮4";
}

void TestDialogsForms::companionClosesWithItsDialog()
{
    QFETCH(int, kind);
    QFETCH(QString, add);
    QFETCH(QString, companion);
    QFETCH(QString, cancel);
    SourceEditor editor;
    // QPointer turns null once the widget is deleted, so the check after the run shows that the
    // companion was destroyed with its dialog, not just hidden.
    QPointer<QWidget> window;
    bool opened = false;
    QCOMPARE(withDialog(DialogKind(kind), editor,
                        [&](QWidget *dialog) {
                            named<QPushButton>(dialog, add)->click();
                            window = openWindow(companion);
                            opened = window && window->isVisible();
                            named<QPushButton>(dialog, cancel)->click();
                        }),
             QString());
    QVERIFY(opened);
    QVERIFY(window.isNull());
    QCOMPARE(editor.text(), QString());
}

void TestDialogsForms::okInserts_data()
{
    QTest::addColumn<int>("kind");
    // fields alternates line-edit object names and their texts; combo is the text for 组合框1, empty
    // to leave it alone, or (empty) to pick index 3, whose text is empty.
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("expected");
    QTest::newRow("label") << int(DialogKind::Label) << QStringList{"编辑框1", "姓名"} << ""
                           << "超级按钮1"
                           << "<label>姓名</label>";
    // Untouched, the button type is button, and the name and value are empty.
    QTest::newRow("button design values") << int(DialogKind::Button) << QStringList{} << ""
                                          << "超级按钮1"
                                          << "<input type=\"button\" name=\"\" value=\"\">";
    QTest::newRow("button empty fourth type")
        << int(DialogKind::Button) << QStringList{} << "(empty)"
        << "超级按钮1"
        << "<input type=\"\" name=\"\" value=\"\">";
    QTest::newRow("button submit with quote")
        << int(DialogKind::Button) << QStringList{"编辑框1", "go", "编辑框2", "a\"b"} << "submit"
        << "超级按钮1"
        << "<input type=\"submit\" name=\"go\" value=\"a\"b\">";
    // The form dialog inserts with 超级按钮2; untouched, it uses method POST and puts an empty line
    // between the tags.
    QTest::newRow("form design values") << int(DialogKind::Form) << QStringList{} << ""
                                        << "超级按钮2"
                                        << "<Form method=\"POST\" action=\"\">\r\n\r\n</Form>";
    QTest::newRow("form GET") << int(DialogKind::Form) << QStringList{"编辑框1", "a.asp"} << "GET"
                              << "超级按钮2"
                              << "<Form method=\"GET\" action=\"a.asp\">\r\n\r\n</Form>";
}

void TestDialogsForms::okInserts()
{
    QFETCH(int, kind);
    QFETCH(QStringList, fields);
    QFETCH(QString, combo);
    QFETCH(QString, ok);
    QFETCH(QString, expected);
    SourceEditor editor;
    QCOMPARE(withDialog(DialogKind(kind), editor,
                        [&](QWidget *dialog) {
                            // Steps over pairs; an odd trailing name has no text and is ignored.
                            for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
                                named<QLineEdit>(dialog, fields[i])->setText(fields[i + 1]);
                            auto *box = named<QComboBox>(dialog, "组合框1");
                            if (combo == "(empty)")
                                box->setCurrentIndex(3);
                            else if (!combo.isEmpty())
                                box->setCurrentText(combo);
                            // Clicks the row's insert button; the pieces land in an editor that
                            // starts empty.
                            named<QPushButton>(dialog, ok)->click();
                        }),
             QString());
    QCOMPARE(editor.text(), expected);
    // The caret ends after the last piece, not on an empty line inside.
    QCOMPARE(editor.caretLine(), editor.lines());
    QCOMPARE(editor.SelectionLength(), 0);
}

void TestDialogsForms::formBrowseCancelKeepsAction()
{
    SourceEditor editor;
    QString action;
    QCOMPARE(withDialog(DialogKind::Form, editor,
                        [&](QWidget *dialog) {
                            auto *field = named<QLineEdit>(dialog, "编辑框1");
                            field->setText("save.asp");
                            // 超级按钮1 opens the shared open dialog, which the expected-window list
                            // cancels with closeBox; the typed action must survive that cancel.
                            named<QPushButton>(dialog, "超级按钮1")->click();
                            action = field->text();
                            // reject closes the form dialog without inserting.
                            qobject_cast<QDialog *>(dialog)->reject();
                        },
                        {{"open dialog", closeBox()}}),
             QString());
    QCOMPARE(action, "save.asp");
}

void TestDialogsForms::dropDownThroughDialog()
{
    SourceEditor editor;
    QStringList fieldsAfterAdd;
    QList<int> optionSelection;
    QList<int> valueSelection;
    QCOMPARE(withDialog(DialogKind::DropDown, editor,
                        [&](QWidget *dialog) {
                            // The drop-down dialog opens named Combo1 with 选择框1, which turns on
                            // multiple, unchecked.
                            QCOMPARE(named<QLineEdit>(dialog, "编辑框1")->text(), "Combo1");
                            QVERIFY(!named<QCheckBox>(dialog, "选择框1")->isChecked());
                            named<QPushButton>(dialog, "超级按钮1")->click();
                            QWidget *window = openWindow("AddOptionWindow");
                            QVERIFY(window);
                            auto *option = named<QLineEdit>(window, "编辑框1");
                            auto *value = named<QLineEdit>(window, "编辑框2");
                            option->setText("one");
                            value->setText("1");
                            userClick(named<QPushButton>(window, "超级按钮1"));
                            // An add empties both companion fields and selects the new row, index
                            // 0, in both lists.
                            fieldsAfterAdd = {option->text(), value->text()};
                            optionSelection = selectedRows(named<QListWidget>(dialog, "列表框1"));
                            valueSelection = selectedRows(named<QListWidget>(dialog, "列表框2"));
                            // Clicking again with both fields empty adds an option whose text and
                            // value are both empty.
                            userClick(named<QPushButton>(window, "超级按钮1"));
                            option->setText("t\"w\"o");
                            value->setText("2");
                            userClick(named<QPushButton>(window, "超级按钮1"));
                            // Checking 选择框1 makes the insert multiple with size 8; 超级按钮3 inserts
                            // and closes.
                            named<QCheckBox>(dialog, "选择框1")->click();
                            named<QPushButton>(dialog, "超级按钮3")->click();
                        }),
             QString());
    QCOMPARE(fieldsAfterAdd, (QStringList{"", ""}));
    QCOMPARE(optionSelection, QList<int>{0});
    QCOMPARE(valueSelection, QList<int>{0});
    QCOMPARE(editor.text(), "<select size=\"8\" name=\"Combo1\" multiple>" + kCrLf +
                                "<option value=\"1\">\"one\"</option>" + kCrLf +
                                "<option value=\"\">\"\"</option>" + kCrLf +
                                "<option value=\"2\">\"t\"w\"o\"</option>" + kCrLf + "</select>");
}

void TestDialogsForms::dropDownDeleteUsesEachListsSelection()
{
    SourceEditor editor;
    QStringList afterFirstDelete;
    QStringList afterSecondDelete;
    QStringList afterThirdDelete;
    QCOMPARE(
        withDialog(DialogKind::DropDown, editor,
                   [&](QWidget *dialog) {
                       auto *options = named<QListWidget>(dialog, "列表框1");
                       auto *values = named<QListWidget>(dialog, "列表框2");
                       auto *remove = named<QPushButton>(dialog, "超级按钮2");
                       named<QPushButton>(dialog, "超级按钮1")->click();
                       QWidget *window = openWindow("AddOptionWindow");
                       QVERIFY(window);
                       // Fills both companion fields and adds, three times; each add leaves both
                       // fields empty afterwards.
                       for (const char *row : {"1", "2", "3"}) {
                           named<QLineEdit>(window, "编辑框1")->setText(QStringLiteral("o") + row);
                           named<QLineEdit>(window, "编辑框2")->setText(QStringLiteral("v") + row);
                           named<QPushButton>(window, "超级按钮1")->click();
                       }
                       // Right after the adds both lists have their third row selected.
                       remove->click();
                       // 超级按钮2 removed o3 and v3, the selected row of each list.
                       afterFirstDelete = rows(options) + rows(values);
                       // Clicking the first option leaves the values list's selection alone.
                       named<QPushButton>(window, "超级按钮1")->click();
                       // A real mouse click on the viewport, so the list's own selection handling
                       // runs and only the options list changes its selection.
                       QTest::mouseClick(options->viewport(), Qt::LeftButton, {},
                                         options->visualItemRect(options->item(0)).center());
                       // The empty add above put an empty row at index 2 of both lists; now
                       // options selects row 0 while values still selects row 2, so this delete
                       // removes o1 and the empty value, leaving o2 and the empty option beside v1
                       // and v2.
                       remove->click();
                       afterSecondDelete = rows(options) + rows(values);
                       // Neither list keeps a selection after a delete, so this click removes
                       // nothing.
                       remove->click();
                       afterThirdDelete = rows(options) + rows(values);
                       // The editor gets the pairs by row: o2 with v1, and the empty option with
                       // v2.
                       named<QPushButton>(dialog, "超级按钮3")->click();
                   }),
        QString());
    QCOMPARE(afterFirstDelete, (QStringList{"o1", "o2", "v1", "v2"}));
    QCOMPARE(afterSecondDelete, (QStringList{"o2", "", "v1", "v2"}));
    QCOMPARE(afterThirdDelete, afterSecondDelete);
    QCOMPARE(editor.text(), "<select size=\"1\" name=\"Combo1\">" + kCrLf +
                                "<option value=\"v1\">\"o2\"</option>" + kCrLf +
                                "<option value=\"v2\">\"\"</option>" + kCrLf + "</select>");
}

QTEST_MAIN(TestDialogsForms)
#include "tst_dialogs_forms.moc"
