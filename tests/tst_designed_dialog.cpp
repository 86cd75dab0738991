/*
 * Tests DesignedDialog through SampleDialog, which is built from the kDesign table: two tab pages,
 * a group box, three radio buttons, and OK and Cancel buttons. Each test builds its own dialog,
 * and any dialog it shows is closed or hidden before it returns, so that cleanup can demand that
 * no top-level window stays visible. The tests check four things. Controls keep their design
 * positions within the tab control even when the tab bar grows. Radio buttons share one exclusive
 * group per container. OK passes through confirm() and accepts, while Cancel rejects. In debug
 * builds, a misspelt control name stops the process, which is proven by rerunning this test binary
 * as a child process.
 */
#include "TestSupport.h"

#include "platform/DesignedDialog.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace TestSupport;

namespace {

using enum ControlKind;

// Two pages; the first holds a group box with two radio buttons and a third radio button
// of its own, the second the OK and Cancel buttons.
constexpr ControlRow kDesign[] = {
    {TabControl, "新选择夹1", "", {0, 0, 300, 200}},
    {TabPage, "first", "first", {}, "新选择夹1"},
    {TabPage, "second", "second", {}, "新选择夹1"},
    {GroupBox, "分组框1", "", {10, 40, 200, 80}, "first"},
    {RadioButton, "单选框1", "是", {10, 10, 60, 24}, "分组框1"},
    {RadioButton, "单选框2", "否", {80, 10, 60, 24}, "分组框1"},
    {RadioButton, "单选框3", "也许", {10, 150, 60, 24}, "first"},
    {OkButton, "超级按钮1", "确定", {20, 160, 50, 25}, "second"},
    {CancelButton, "超级按钮2", "取消", {100, 160, 50, 25}, "second"},
};

// Builds its controls from kDesign when constructed, counts calls to confirm, and exposes the
// protected control lookup to the tests.
class SampleDialog : public DesignedDialog
{
public:
    SampleDialog() : DesignedDialog("SampleDialog", "sample", {320, 240})
    {
        buildControls(kDesign);
    }

    // Raised only by the confirm override, so okConfirmsAndCancelRejects can tell whether a button
    // went through confirm: 1 after OK, 0 after Cancel.
    int confirmations = 0;

    // Public wrapper so misspeltControlNameStopsDebugBuilds can call control<W> from outside the
    // class.
    template <typename W> W *lookUp(const char *name) const { return control<W>(name); }

protected:
    void confirm() override
    {
        // Counts first and then calls the base, so the base's own handling still runs; the test
        // expects Accepted and a hidden dialog after OK.
        ++confirmations;
        DesignedDialog::confirm();
    }
};

} // namespace

class TestDesignedDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void pageControlsKeepTheirDesignPositions_data();
    void pageControlsKeepTheirDesignPositions();
    void radioButtonsOfOneContainerAnswerOneQuestion();
    void okConfirmsAndCancelRejects_data();
    void okConfirmsAndCancelRejects();
    void misspeltControlNameStopsDebugBuilds();
};

void TestDesignedDialog::cleanup()
{
    // Runs after every data row and fails if a test left a window shown, which is why each test
    // that shows a dialog ends by closing or hiding it.
    QCOMPARE(visibleTopLevels().size(), 0);
}

void TestDesignedDialog::pageControlsKeepTheirDesignPositions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("page");
    QTest::addColumn<QPoint>("designed");

    QTest::newRow("group box") << "分组框1" << 0 << QPoint(10, 40);
    QTest::newRow("radio button on the page") << "单选框3" << 0 << QPoint(10, 150);
    QTest::newRow("button on the second page") << "超级按钮1" << 1 << QPoint(20, 160);
}

// Positions count from the tab control's corner, header included, and hold when the header
// grows, as it does under another skin.
void TestDesignedDialog::pageControlsKeepTheirDesignPositions()
{
    QFETCH(QString, name);
    QFETCH(int, page);
    QFETCH(QPoint, designed);

    SampleDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *tabs = named<QTabWidget>(&dialog, QStringLiteral("新选择夹1"));
    auto *control = named(&dialog, name);
    QVERIFY(tabs && control);
    tabs->setCurrentIndex(page);
    // A control placed on its design page has the page, then the tab widget's stack, then the tab
    // widget as ancestors; a control placed straight on the dialog would fail here.
    QCOMPARE(control->parentWidget()->parentWidget()->parentWidget(), tabs); // page, stack
    // QTRY polls, because the layout can still move children just after the window is exposed.
    QTRY_COMPARE(control->mapTo(tabs, QPoint()), designed);

    // The current page's y offset within the tabs is the header height; a 40-pixel tab font must
    // push it lower, and the control must still land on its design point.
    const int headerBefore = tabs->currentWidget()->mapTo(tabs, QPoint()).y();
    QFont large = tabs->tabBar()->font();
    large.setPixelSize(40);
    tabs->tabBar()->setFont(large);
    QTRY_VERIFY(tabs->currentWidget()->mapTo(tabs, QPoint()).y() > headerBefore);
    QTRY_COMPARE(control->mapTo(tabs, QPoint()), designed);
    // Closed here so cleanup finds no visible window.
    dialog.close();
}

void TestDesignedDialog::radioButtonsOfOneContainerAnswerOneQuestion()
{
    // Never shown, because group membership and checked state do not need a visible window.
    SampleDialog dialog;
    auto *yes = named<QRadioButton>(&dialog, QStringLiteral("单选框1"));
    auto *no = named<QRadioButton>(&dialog, QStringLiteral("单选框2"));
    auto *maybe = named<QRadioButton>(&dialog, QStringLiteral("单选框3"));
    QVERIFY(yes && no && maybe);

    QVERIFY(yes->group());
    QCOMPARE(yes->group(), no->group());
    QVERIFY(yes->group()->exclusive());
    QVERIFY(maybe->group() != yes->group());
    // No button starts checked, so each checked state below comes only from the clicks.
    QVERIFY(!yes->isChecked() && !no->isChecked() && !maybe->isChecked());

    // Worked order: clicking the second button of the exclusive group unchecks the first, while
    // the third button sits in another group and stays checked.
    yes->click();
    maybe->click();
    no->click();
    QVERIFY(!yes->isChecked());
    QVERIFY(no->isChecked());
    QVERIFY(maybe->isChecked());
}

void TestDesignedDialog::okConfirmsAndCancelRejects_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("confirmations");
    QTest::addColumn<int>("result");

    QTest::newRow("OK") << "超级按钮1"
                        << "确定" << 1 << int(QDialog::Accepted);
    QTest::newRow("Cancel") << "超级按钮2"
                            << "取消" << 0 << int(QDialog::Rejected);
}

void TestDesignedDialog::okConfirmsAndCancelRejects()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(int, confirmations);
    QFETCH(int, result);

    SampleDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    named<QTabWidget>(&dialog, QStringLiteral("新选择夹1"))->setCurrentIndex(1);
    auto *pushButton = named<QPushButton>(&dialog, button);
    QVERIFY(pushButton);
    QCOMPARE(pushButton->text(), caption);
    // QDialog makes its push buttons auto-default unless told otherwise; the designed buttons must
    // not be.
    QVERIFY(!pushButton->autoDefault());

    // A real mouse click, so the button's clicked path runs; the dialog must end hidden either
    // way, which also satisfies cleanup.
    QTest::mouseClick(pushButton, Qt::LeftButton);
    QCOMPARE(dialog.confirmations, confirmations);
    QCOMPARE(dialog.result(), result);
    QVERIFY(!dialog.isVisible());
}

void TestDesignedDialog::misspeltControlNameStopsDebugBuilds()
{
    // The child run of this test: the lookup below must not return.
    if (qEnvironmentVariableIsSet("TIVELLE_LOOK_UP_MISSPELT")) {
        // Only the child process takes this branch; reaching the return means the lookup did not
        // stop the process, and the parent then sees no crash.
        const SampleDialog dialog;
        dialog.lookUp<QRadioButton>("单选框9");
        return;
    }
    const SampleDialog dialog;
    // Correct names return typed controls carrying their design captions.
    QCOMPARE(dialog.lookUp<QRadioButton>("单选框1")->text(), QStringLiteral("是"));
    QCOMPARE(dialog.lookUp<QPushButton>("超级按钮2")->text(), QStringLiteral("取消"));
#ifdef QT_NO_DEBUG
    QSKIP("a release build returns null for a name the design lacks");
#else
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TIVELLE_LOOK_UP_MISSPELT"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Reruns this same binary with only this test function selected, so the child runs just the
    // environment-variable branch above.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("misspeltControlNameStopsDebugBuilds")});
    // Allows 60 seconds; a child that hangs fails here instead of blocking the run.
    QVERIFY(child.waitForFinished(60000));
    // CrashExit means abnormal termination, not an ordinary nonzero exit code.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY2(child.readAllStandardError().contains("DesignedDialog::control"),
             "the stop names the lookup");
#endif
}

QTEST_MAIN(TestDesignedDialog)
#include "tst_designed_dialog.moc"
