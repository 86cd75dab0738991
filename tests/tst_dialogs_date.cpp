/*
 * Checks the date dialog three ways: composeDate on its own, the dialog's OK button inserting into
 * an emptied editor after picks made by position, and the 时间标签 menu item replacing a selection
 * without any dialog. The weekday and the date are always joined by one space, even when either is
 * empty. cleanup fails any test that leaves a top-level window visible.
 */
#include "DialogDriver.h"
#include "DialogTestSupport.h"

#include "dialogs/DateDialog.h"

#include <QtTest>

using namespace DialogDriver;
using namespace DialogTestSupport;

// QtTest runs the private slots in declaration order, calls cleanup after each test, and feeds
// each test the rows of its _data slot.
class TestDialogsDate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void composition_data();
    void composition();
    void okInserts_data();
    void okInserts();
    void timeStamp();
};

void TestDialogsDate::cleanup()
{
    // A dialog that an answer failed to close fails the test here instead of spilling into the
    // next one.
    QCOMPARE(TestSupport::visibleTopLevels().size(), 0);
}

void TestDialogsDate::composition_data()
{
    QTest::addColumn<QString>("weekday");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("piece");

    QTest::newRow("Chinese date") << "星期二"
                                  << "2005年05月31日"
                                  << "星期二 2005年05月31日";
    QTest::newRow("weekday with comma") << "sunday,"
                                        << "05.31.2005"
                                        << "sunday, 05.31.2005";
    QTest::newRow("no date") << "星期二"
                             << ""
                             << "星期二 ";
    // Empty parts are not dropped: an empty weekday still leaves the separating space in front of
    // the date.
    QTest::newRow("empty weekday") << ""
                                   << "31/05/05"
                                   << " 31/05/05";
    QTest::newRow("neither") << ""
                             << ""
                             << " ";
}

void TestDialogsDate::composition()
{
    QFETCH(QString, weekday);
    QFETCH(QString, date);
    QFETCH(QString, piece);
    // The composition is always a one-element list.
    QCOMPARE(composeDate(weekday, date), QStringList{piece});
}

void TestDialogsDate::okInserts_data()
{
    // Picked by position, so the rows also hold the lists to their order.
    QTest::addColumn<int>("weekday"); // -1: left as it opened
    QTest::addColumn<int>("date");    // -1: nothing picked
    QTest::addColumn<QString>("text");

    // Untouched, the combo box yields the same weekday text as index 0, and with no date row
    // picked the piece ends in the bare space.
    QTest::newRow("nothing touched") << -1 << -1 << "星期二 ";
    QTest::newRow("2005年05月31日, weekday untouched") << -1 << 7 << "星期二 2005年05月31日";
    QTest::newRow("sunday, and 05.31.2005") << 3 << 4 << "sunday, 05.31.2005";
    QTest::newRow("empty weekday and 31/05/05") << 4 << 8 << " 31/05/05";
    QTest::newRow("second empty weekday, no date") << 5 << -1 << " ";
    QTest::newRow("星期二, and 2005-05-31") << 1 << 0 << "星期二, 2005-05-31";
    QTest::newRow("sunday and 05/31/05") << 2 << 1 << "sunday 05/31/05";
    QTest::newRow("5/31/05") << 0 << 2 << "星期二 5/31/05";
    QTest::newRow("05.31.05") << 0 << 3 << "星期二 05.31.05";
    QTest::newRow("05-31-2005") << 0 << 5 << "星期二 05-31-2005";
    QTest::newRow("2005/05/31") << 0 << 6 << "星期二 2005/05/31";
}

void TestDialogsDate::okInserts()
{
    QFETCH(int, weekday);
    QFETCH(int, date);
    QFETCH(QString, text);

    EditorWindow window;
    // Emptied first so that the whole text afterwards is exactly the inserted piece.
    window.editor()->setText(QString());
    // Runs while the modal dialog is up; the combo box and the list are set by position, then
    // 超级按钮1 inserts and closes.
    const Answer choose = [&](QWidget *dialog) {
        if (weekday >= 0)
            dialog->findChild<QComboBox *>("组合框1")->setCurrentIndex(weekday);
        if (date >= 0)
            dialog->findChild<QListWidget *>("列表框1")->setCurrentRow(date);
        clickButton(dialog, "超级按钮1");
    };
    QCOMPARE(runDialog(window, DialogKind::Date, choose), QString());
    QCOMPARE(window.editor()->text(), text);
}

// "时间标签" inserts the fixed stamp in place of the selection, without a dialog.
void TestDialogsDate::timeStamp()
{
    EditorWindow window;
    SourceEditor &editor = *window.editor();
    editor.setText(QStringLiteral("<p>OLD</p>"));
    editor.setSelection(0, 3, 0, 6);

    QVERIFY(runMenuItem(window, QStringLiteral("时间标签")));

    const QString head = QStringLiteral("<p><!--%TimeStamp%-->2005-05-31 21:31<!---->");
    QCOMPARE(editor.text(), head + QStringLiteral("</p>"));
    // Scintilla positions count UTF-8 bytes, so the caret right after the stamp sits at head's
    // byte length, not its QChar count.
    QCOMPARE(editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS), long(head.toUtf8().size()));
    QCOMPARE(editor.SelectionLength(), 0);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

QTEST_MAIN(TestDialogsDate)
#include "tst_dialogs_date.moc"
