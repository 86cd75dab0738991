/*
 * Checks that, once Qt's translations are installed, the texts Qt itself supplies in dialogs and
 * menus are no longer English. Each test opens a window, either through the editor's menus under
 * DialogDriver::runAnswering or by building a Qt dialog directly. It gathers the window's texts
 * with shownTexts or menuTexts and requires englishIn to find none of the words in kEnglish.
 * initTestCase must install the translations before any test runs, and cleanup waits until no
 * top-level window is visible, so one test's windows never reach the next.
 */
#include "DialogTestSupport.h"

#include "document/DocumentController.h"
#include "platform/QtTranslations.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTreeView>
#include <QtTest>

using namespace TestSupport;
using namespace DialogTestSupport;

namespace {

// Texts Qt shows in English unless its translations are loaded.
const QStringList kEnglish{"Yes",
                           "No",
                           "Cancel",
                           "OK",
                           "Open",
                           "Save",
                           "Look in",
                           "File name",
                           "Files of type",
                           "Back",
                           "Forward",
                           "Parent Directory",
                           "Create New Folder",
                           "List View",
                           "Detail View",
                           "Name",
                           "Size",
                           "Type",
                           "Date Modified",
                           "Undo",
                           "Redo",
                           "Cut",
                           "Copy",
                           "Paste",
                           "Delete",
                           "Select All",
                           "Basic colors",
                           "Custom colors",
                           "Hue",
                           "Sat",
                           "Val",
                           "Red",
                           "Green",
                           "Blue",
                           "Alpha channel",
                           "Pick Screen Color",
                           "Add to Custom Colors",
                           "Recent Places",
                           "My Computer",
                           "Computer"};

// The English words among texts; a mnemonic's "&" does not hide one.
QStringList englishIn(const QStringList &texts)
{
    // Each hit is the word followed by the text it was found in, so a failing QCOMPARE against an
    // empty list prints where the English appeared.
    QStringList found;
    // The loop takes each text by value, so removing the ampersands leaves the caller's list
    // untouched: "&Save" is checked as "Save".
    for (QString text : texts) {
        text.remove(QLatin1Char('&'));
        for (const QString &word : kEnglish) {
            // A word counts only when no ASCII letter touches it on either side and its case
            // matches: "Cancel" is found in "(Cancel)", but "Open" is not found in "Opened", nor
            // "OK" in "ok".
            static const QString boundary = QStringLiteral("(^|[^A-Za-z])%1($|[^A-Za-z])");
            // Escaping makes each word match literally, whatever characters it holds.
            if (text.contains(QRegularExpression(boundary.arg(QRegularExpression::escape(word)))))
                found << word + QStringLiteral(" in \"") + text + QLatin1Char('"');
        }
    }
    return found;
}

// Everything a window shows as text: its title, labels, buttons and their tips, list headers
// and drop-down entries.
QStringList shownTexts(QWidget *window)
{
    // The title is always taken; every other text comes only from visible widgets, so children a
    // dialog keeps hidden in its current mode are not checked. Empty texts and tips add nothing,
    // since englishIn finds no word in them.
    QStringList texts{window->windowTitle()};
    for (auto *label : window->findChildren<QLabel *>())
        if (label->isVisible())
            texts << label->text();
    for (auto *button : window->findChildren<QAbstractButton *>())
        if (button->isVisible())
            texts << button->text() << button->toolTip();
    // A header without a model has no section texts to read, so it is skipped.
    for (auto *header : window->findChildren<QHeaderView *>())
        if (header->isVisible() && header->model())
            for (int section = 0; section < header->count(); ++section)
                texts << header->model()->headerData(section, header->orientation()).toString();
    for (auto *box : window->findChildren<QComboBox *>())
        if (box->isVisible())
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
    return texts;
}

// Returns the texts of a context menu's actions and deletes the menu, which
// createStandardContextMenu leaves the caller to own; the texts are read before the delete.
QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    delete menu;
    return texts;
}

} // namespace

// QtTest runs initTestCase once, then each remaining slot in order, calling cleanup after each
// one.
class QtTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void saveQuestion();
    void fileDialog();
    void messagesAndInput();
    void colourAndProgress();
    void fieldMenus();
};

void QtTextsTest::initTestCase()
{
    // Without the translations every later check would only find Qt's English, so the whole run
    // stops here.
    QVERIFY2(installQtTranslations(), "qt6-translations-l10n is missing: run scripts/setup.sh");
}

void QtTextsTest::cleanup()
{
    // Dialogs close asynchronously; polling until no top-level window is visible keeps one test's
    // windows out of the next.
    QTRY_VERIFY(visibleTopLevels().isEmpty());
}

void QtTextsTest::saveQuestion()
{
    EditorWindow window;
    window.show();
    QStringList texts;
    int buttons = 0;
    const QString faults = DialogDriver::runAnswering(
        [&] { QVERIFY(runMenuItem(window, QStringLiteral("新建html文件"))); },
        {{QStringLiteral("question"), [&](QWidget *modal) {
              auto *box = qobject_cast<QMessageBox *>(modal);
              texts = shownTexts(box);
              // The button count is kept so the test can require the three-button form of the
              // question.
              buttons = int(box->buttons().size());
              box->button(QMessageBox::Cancel)->click();
          }}});
    QCOMPARE(faults, QString());
    QCOMPARE(buttons, 3);
    // Finding the question's own text shows the texts came from the real box.
    QVERIFY(texts.contains(QStringLiteral("文件已经被修改，是否保存？")));
    QCOMPARE(englishIn(texts), QStringList());
}

void QtTextsTest::fileDialog()
{
    EditorWindow window;
    window.show();
    QStringList texts;
    // The question first (No), then the open-file dialog.
    const QString faults = DialogDriver::runAnswering(
        [&] { QVERIFY(runMenuItem(window, QStringLiteral("打开"))); },
        {{QStringLiteral("question"), DialogDriver::press(QMessageBox::No)},
         {QStringLiteral("open dialog"), [&](QWidget *files) {
              // The detail view shows the column headers.
              if (auto *detail =
                      files->findChild<QAbstractButton *>(QStringLiteral("detailModeButton")))
                  detail->click();
              texts = shownTexts(files);
              // reject closes the dialog without choosing a file, so nothing is opened.
              static_cast<QDialog *>(files)->reject();
          }}});
    QCOMPARE(faults, QString());
    // texts stays empty if the open dialog never reached the handler, which would let englishIn
    // pass on nothing.
    QVERIFY(!texts.isEmpty());
    QCOMPARE(englishIn(texts), QStringList());
}

void QtTextsTest::messagesAndInput()
{
    EditorWindow window;
    window.show();
    QStringList failure;
    // Opening a page in a folder that does not exist must raise a window the driver knows as
    // "error"; its texts are checked like a dialog's.
    QString faults = DialogDriver::runAnswering(
        [&] { window.documents().openFile(QStringLiteral("/no/such/folder/page.html")); },
        {{QStringLiteral("error"), [&](QWidget *modal) {
              failure = shownTexts(modal);
              modal->close();
          }}});
    QCOMPARE(faults, QString());
    QVERIFY(!failure.isEmpty());
    QCOMPARE(englishIn(failure), QStringList());

    QStringList goTo;
    faults = DialogDriver::runAnswering(
        [&] { QVERIFY(runMenuItem(window, QStringLiteral("转到行..."))); },
        {{QStringLiteral("GoToLineDialog"), [&](QWidget *modal) {
              goTo = shownTexts(modal);
              static_cast<QDialog *>(modal)->reject();
          }}});
    QCOMPARE(faults, QString());
    QVERIFY(!goTo.isEmpty());
    QCOMPARE(englishIn(goTo), QStringList());
}

void QtTextsTest::colourAndProgress()
{
    QColorDialog colours;
    // A native dialog would have no Qt child widgets to read, so Qt's own dialog is forced.
    colours.setOption(QColorDialog::DontUseNativeDialog);
    colours.show();
    // Waiting until the dialog is exposed makes its children visible, which shownTexts requires.
    QVERIFY(QTest::qWaitForWindowExposed(&colours));
    QCOMPARE(englishIn(shownTexts(&colours)), QStringList());
    colours.close();

    // Qt's own Cancel, as a progress window shows it when none is given.
    QProgressDialog progress;
    progress.show();
    QVERIFY(QTest::qWaitForWindowExposed(&progress));
    QCOMPARE(englishIn(shownTexts(&progress)), QStringList());
    progress.close();
}

void QtTextsTest::fieldMenus()
{
    QLineEdit line(QStringLiteral("text"));
    QPlainTextEdit area(QStringLiteral("text"));
    const QStringList texts =
        menuTexts(line.createStandardContextMenu()) + menuTexts(area.createStandardContextMenu());
    // More than six texts shows the menus were actually read before englishIn is asked about them.
    QVERIFY(texts.size() > 6);
    QCOMPARE(englishIn(texts), QStringList());
}

QTEST_MAIN(QtTextsTest)
#include "tst_qt_texts.moc"
