/*
 * Tests the placement and keyboard behaviour of the editor's dialogs. centredPosition is checked
 * as a plain function against a fixed 1280×900 screen. The other tests open real dialogs from an
 * EditorWindow through runDialog or DialogDriver::runAnswering, which hand each shown dialog to a
 * callback that inspects it, sends keys and closes it. They check that dialogs centre on the
 * window frame wherever the window stands, which field holds the focus when a dialog opens, and
 * whether Enter and Esc close the dialog, insert into the editor, or leave it open.
 */
#include "DialogTestSupport.h"

#include "platform/WindowPlacement.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QtTest>

using namespace TestSupport;
using namespace DialogTestSupport;

namespace {

// One data row per dialog: the test tag, the dialog kind, and the object name of the field
// expected to hold the focus.
struct FirstField
{
    const char *row;
    DialogKind kind;
    const char *field;
};
// The field each element dialog opens with the focus in: the top-left one of its design.
constexpr FirstField kFirstFields[] = {
    {"hyperlink", DialogKind::Hyperlink, "编辑框1"},
    {"e-mail link", DialogKind::EmailLink, "编辑框1"},
    {"anchor", DialogKind::Anchor, "编辑框1"},
    {"image", DialogKind::Image, "编辑框1"},
    {"script", DialogKind::Script, "组合框1"},
    {"video", DialogKind::Video, "编辑框1"},
    {"background sound", DialogKind::BackgroundSound, "编辑框1"},
    {"flash", DialogKind::Flash, "编辑框1"},
    {"text field", DialogKind::TextField, "编辑框1"},
    {"label", DialogKind::Label, "编辑框1"},
    {"button", DialogKind::Button, "组合框1"},
    {"form", DialogKind::Form, "组合框1"},
    {"drop-down", DialogKind::DropDown, "编辑框1"},
    {"caption", DialogKind::Caption, "编辑框1"},
    {"style sheet link", DialogKind::StyleSheetLink, "编辑框1"},
};

} // namespace

class DialogKeysTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void centredPositionKeepsOnScreen_data();
    void centredPositionKeepsOnScreen();
    void dialogsOpenOverTheWindow_data();
    void dialogsOpenOverTheWindow();
    void firstFieldHasTheFocus_data();
    void firstFieldHasTheFocus();
    void enterAndEsc_data();
    void enterAndEsc();
};

void DialogKeysTest::cleanup()
{
    // Retries until no top-level window is visible, failing only if one stays shown past the QTRY
    // timeout.
    QTRY_VERIFY(visibleTopLevels().isEmpty());
}

// Worked rows: the anchor (100,100,702,551) has centre (450,375), and subtracting half of 380×250
// gives (260,250). Moved right, the same arithmetic gives x 1260, and the expected 900 is 1280
// minus 380. Moved up, it gives y −350, and the expected y is 0. An outer size larger than the
// screen is expected at the screen's corner.
void DialogKeysTest::centredPositionKeepsOnScreen_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("expected");

    QTest::newRow("centred") << QRect(100, 100, 702, 551) << QSize(380, 250) << QPoint(260, 250);
    QTest::newRow("past the right edge")
        << QRect(1100, 100, 702, 551) << QSize(380, 250) << QPoint(900, 250);
    QTest::newRow("above the top")
        << QRect(100, -500, 702, 551) << QSize(380, 250) << QPoint(260, 0);
    QTest::newRow("larger than the screen")
        << QRect(0, 0, 702, 551) << QSize(1400, 1000) << QPoint(0, 0);
}

void DialogKeysTest::centredPositionKeepsOnScreen()
{
    QFETCH(QRect, anchor);
    QFETCH(QSize, outer);
    QFETCH(QPoint, expected);
    // The screen rectangle is passed explicitly, so the result does not depend on the monitor of
    // the machine running the test.
    QCOMPARE(centredPosition(anchor, outer, QRect(0, 0, 1280, 900)), expected);
}

void DialogKeysTest::dialogsOpenOverTheWindow_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QSize>("outerSize"); // empty: the dialog lays itself out
    QTest::addColumn<QPoint>("windowPosition");
    QTest::addColumn<QString>("name");

    // Each dialog is tried at two window positions, so a dialog placed by the screen rather than
    // by the window would fail at one of them.
    for (const QPoint position : {QPoint(0, 0), QPoint(48, 26)}) {
        const QByteArray at =
            QByteArray::number(position.x()) + "," + QByteArray::number(position.y());
        QTest::newRow("超级链接... at " + at)
            << "超级链接..." << QSize(380, 250) << position << "HyperlinkDialog";
        QTest::newRow("关于 at " + at) << "关于" << QSize(380, 272) << position << "AboutDialog";
        QTest::newRow("背景设置 at " + at)
            << "背景设置" << QSize(321, 191) << position << "BackgroundDialog";
        // An invalid QSize marks a dialog whose size is not checked.
        QTest::newRow("字体设置 at " + at) << "字体设置" << QSize() << position << "FontDialog";
    }
}

void DialogKeysTest::dialogsOpenOverTheWindow()
{
    QFETCH(QString, menuItem);
    QFETCH(QSize, outerSize);
    QFETCH(QPoint, windowPosition);
    QFETCH(QString, name);

    EditorWindow window;
    window.move(windowPosition);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QRect seen;
    // runAnswering runs the menu item and answers the dialog of the given object name with the
    // callback; the frame is recorded before closing, and the returned text is empty when nothing
    // went wrong.
    const QString faults = DialogDriver::runAnswering(
        [&] { QVERIFY(runMenuItem(window, menuItem)); }, {{name, [&seen](QWidget *dialog) {
                                                               seen = dialog->frameGeometry();
                                                               dialog->close();
                                                           }}});
    QCOMPARE(faults, QString());
    if (outerSize.isValid())
        QCOMPARE(seen.size(), outerSize);
    // Both centres come from frame geometries, so title bars and borders count on both sides; up
    // to 2 pixels of Manhattan distance allows for rounding with odd sizes.
    const QPoint offset = seen.center() - window.frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1 stands %2,%3 off the window's centre")
                            .arg(name)
                            .arg(offset.x())
                            .arg(offset.y())));
}

void DialogKeysTest::firstFieldHasTheFocus_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QString>("field");
    for (const FirstField &row : kFirstFields)
        QTest::newRow(row.row) << row.kind << QString::fromUtf8(row.field);
}

void DialogKeysTest::firstFieldHasTheFocus()
{
    QFETCH(DialogKind, kind);
    QFETCH(QString, field);

    EditorWindow window;
    window.show();
    QString focused;
    runDialog(window, kind, [&focused](QWidget *dialog) {
        // QTRY because the focus can arrive after the dialog is first handed over.
        QTRY_VERIFY(dialog->focusWidget());
        QWidget *widget = dialog->focusWidget();
        // An editable drop-down hands the focus on to its line.
        if (!qobject_cast<QComboBox *>(widget) && qobject_cast<QComboBox *>(widget->parentWidget()))
            widget = widget->parentWidget();
        // The object name is compared with the design name from kFirstFields.
        focused = widget->objectName();
    });
    QCOMPARE(focused, field);
}

void DialogKeysTest::enterAndEsc_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<int>("page"); // the tab page in view
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    // An empty value means the editor must stay empty; otherwise its text must begin with this
    // prefix.
    QTest::addColumn<QString>("inserted"); // how the text starts; empty: nothing inserted
    QTest::addColumn<bool>("staysOpen");

    const int enter = Qt::Key_Return;
    const int esc = Qt::Key_Escape;
    QTest::newRow("Enter in a field")
        << DialogKind::Hyperlink << 0 << "编辑框1" << enter << "<a href=" << false;
    QTest::newRow("Enter in a drop-down")
        << DialogKind::Hyperlink << 0 << "组合框1" << enter << "<a href=" << false;
    // Qt::Key_Enter is the keypad key and differs from Qt::Key_Return, so both are covered.
    QTest::newRow("keypad Enter") << DialogKind::Anchor << 0 << "编辑框1" << int(Qt::Key_Enter)
                                  << "<a name=" << false;
    QTest::newRow("Enter on a button")
        << DialogKind::Hyperlink << 0 << "超级按钮1" << enter << "<a href=" << false;
    QTest::newRow("Esc in a field")
        << DialogKind::Hyperlink << 0 << "编辑框1" << esc << "" << false;
    // In the script dialog's multi-line field, Enter leaves the dialog open and inserts nothing,
    // while Esc still closes it.
    QTest::newRow("Enter in a multi-line field")
        << DialogKind::Script << 0 << "编辑框1" << enter << "" << true;
    QTest::newRow("Esc in a multi-line field")
        << DialogKind::Script << 0 << "编辑框1" << esc << "" << false;
    // The text-area page's OK inserts and leaves the dialog open for another one.
    QTest::newRow("Enter on the second page")
        << DialogKind::TextField << 1 << "编辑框3" << enter << "<textarea" << true;
    // On the text field dialog's first page, Enter closes the dialog without inserting anything.
    QTest::newRow("Enter on the first page")
        << DialogKind::TextField << 0 << "编辑框1" << enter << "" << false;
}

void DialogKeysTest::enterAndEsc()
{
    QFETCH(DialogKind, kind);
    QFETCH(int, page);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, inserted);
    QFETCH(bool, staysOpen);

    EditorWindow window;
    window.show();
    // Cleared so that an empty text afterwards means the dialog inserted nothing, and the prefix
    // check sees only the dialog's output.
    window.editor()->clear();
    bool openAfterKey = false;
    std::optional<QString> multiLineText;
    runDialog(window, kind, [&](QWidget *dialog) {
        // The page is switched before focusing, because the target may sit on a page that is not
        // in view.
        if (auto *tabs = dialog->findChild<QTabWidget *>())
            tabs->setCurrentIndex(page);
        QWidget *target = dialog->findChild<QWidget *>(focus);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        // Visibility is read straight after the key press, inside the callback, before anything
        // else can close the dialog.
        openAfterKey = dialog->isVisible();
        // Kept so that, after the dialog is gone, the test can check that Enter added a newline to
        // the field.
        if (auto *area = qobject_cast<QPlainTextEdit *>(target))
            multiLineText = area->toPlainText();
    });
    QCOMPARE(openAfterKey, staysOpen);
    if (inserted.isEmpty())
        QCOMPARE(window.editor()->text(), QString());
    else
        QVERIFY2(window.editor()->text().startsWith(inserted), qPrintable(window.editor()->text()));
    // Enter in a multi-line field is a new line there.
    if (multiLineText && key == Qt::Key_Return)
        QVERIFY(multiLineText->contains(QLatin1Char('\n')));
}

QTEST_MAIN(DialogKeysTest)
#include "tst_dialog_keys.moc"
