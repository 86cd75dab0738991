/*
 * Checks the image dialog. composeImage turns seven fields into an img tag with a usemap
 * reference, a map block holding one fixed rect area, and a closing tag. OK in the live dialog
 * must insert those pieces joined. Its browse button must use the editor window's shared
 * FileDialog in open mode, which browse seeds per row before running the dialog.
 */
#include "DialogDriver.h"
#include "DialogTestSupport.h"

#include "dialogs/ImageDialog.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace DialogDriver;
using namespace DialogTestSupport;

// Lets the Kind enum be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(FileDialog::Kind)

namespace {

// The same area line whatever the fields hold; only the img tag and the map name vary.
const QString kArea = QStringLiteral("<area shape=\"rect\" coords=\"0,0,16,16\" href=\"#\">\r\n");

ImageFields imageFields(const QStringList &values)
{
    // value() yields an empty string past the end, so a short or empty list leaves the remaining
    // fields empty.
    return {values.value(0), values.value(1), values.value(2), values.value(3),
            values.value(4), values.value(5), values.value(6)};
}

} // namespace

class TestDialogsImage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void composition_data();
    void composition();
    void okInserts_data();
    void okInserts();
    void browse_data();
    void browse();
};

void TestDialogsImage::cleanup()
{
    QCOMPARE(TestSupport::visibleTopLevels().size(), 0);
}

void TestDialogsImage::composition_data()
{
    // location, width, height, align, border, alt, map name
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("pieces");

    QTest::newRow("nothing entered")
        << QStringList()
        << QStringList{"<img src=\"\" width=\"\" height=\"\" align=\"\" border=\"\" alt=\"\" "
                       "usemap=#>\r\n",
                       "<map name=>\r\n", kArea, "</map>"};
    // Every attribute but the map reference is quoted; usemap=# and name= take the map name bare.
    QTest::newRow("map name unquoted in both places")
        << QStringList{"", "", "", "", "", "", "m1"}
        << QStringList{"<img src=\"\" width=\"\" height=\"\" align=\"\" border=\"\" alt=\"\" "
                       "usemap=#m1>\r\n",
                       "<map name=m1>\r\n", kArea, "</map>"};
    QTest::newRow("every field in its place")
        << QStringList{"pic/a.gif", "100px", "50%", "middle", "0", "一张图", "nav"}
        << QStringList{"<img src=\"pic/a.gif\" width=\"100px\" height=\"50%\" align=\"middle\" "
                       "border=\"0\" alt=\"一张图\" usemap=#nav>\r\n",
                       "<map name=nav>\r\n", kArea, "</map>"};
    // Quotes inside fields are copied as they are, with no escaping.
    QTest::newRow("double quote kept")
        << QStringList{"", "", "", "", "", "say \"cheese\"", "a\"b"}
        << QStringList{"<img src=\"\" width=\"\" height=\"\" align=\"\" border=\"\" "
                       "alt=\"say \"cheese\"\" usemap=#a\"b>\r\n",
                       "<map name=a\"b>\r\n", kArea, "</map>"};
    // Percent sequences pass through unchanged, so no field is expanded as a placeholder.
    QTest::newRow("percent signs are text")
        << QStringList{"%7", "%6", "", "", "", "", "%1"}
        << QStringList{"<img src=\"%7\" width=\"%6\" height=\"\" align=\"\" border=\"\" "
                       "alt=\"\" usemap=#%1>\r\n",
                       "<map name=%1>\r\n", kArea, "</map>"};
}

void TestDialogsImage::composition()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, pieces);
    QCOMPARE(composeImage(imageFields(fields)), pieces);
}

void TestDialogsImage::okInserts_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("values"); // as the composition takes them

    QTest::newRow("nothing entered, no alignment") << QStringList() << QStringList();
    // Pairs of object name and text for setFields; the rows call middle picked and left typed, and
    // both reach the alignment unchanged.
    QTest::newRow("every field") << QStringList{"编辑框1", "a.png", "编辑框2", "1",
                                                "编辑框3", "2",     "组合框1", "bottom",
                                                "编辑框4", "3",     "编辑框5", "说明",
                                                "编辑框6", "m"}
                                 << QStringList{"a.png", "1", "2", "bottom", "3", "说明", "m"};
    QTest::newRow("middle picked")
        << QStringList{"组合框1", "middle"} << QStringList{"", "", "", "middle"};
    QTest::newRow("alignment typed")
        << QStringList{"组合框1", "left"} << QStringList{"", "", "", "left"};
}

void TestDialogsImage::okInserts()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, values);

    EditorWindow window;
    window.editor()->setText(QString());
    bool filled = false;
    QCOMPARE(runDialog(window, DialogKind::Image,
                       [&](QWidget *dialog) {
                           // The test requires setFields to report success.
                           filled = setFields(dialog, fields);
                           // 超级按钮2 inserts the image and closes the dialog.
                           clickButton(dialog, "超级按钮2");
                       }),
             QString());
    QVERIFY(filled);
    // The expectation comes from composeImage itself, joined with no separator, so this checks the
    // dialog's field wiring while composition pins the format.
    QCOMPARE(window.editor()->text(), composeImage(imageFields(values)).join(QString()));
}

void TestDialogsImage::browse_data()
{
    QTest::addColumn<FileDialog::Kind>("lastKind"); // how the document commands left it
    QTest::addColumn<bool>("holdsDocument");        // a document was opened through it
    QTest::addColumn<bool>("confirm");

    QTest::newRow("after Open, confirmed") << FileDialog::Kind::Open << true << true;
    QTest::newRow("after Open, cancelled") << FileDialog::Kind::Open << true << false;
    QTest::newRow("nothing chosen yet, cancelled") << FileDialog::Kind::Open << false << false;
    QTest::newRow("after Save, confirmed") << FileDialog::Kind::Save << false << true;
    // Even after the font command, the dialog must browse in open mode.
    QTest::newRow("after the font command, confirmed") << FileDialog::Kind::Font << true << true;
}

// The shared file dialog: always open mode with the document filter, starting from the name
// it holds; a confirmed picture stays its file name, a cancel changes nothing.
void TestDialogsImage::browse()
{
    QFETCH(FileDialog::Kind, lastKind);
    QFETCH(bool, holdsDocument);
    QFETCH(bool, confirm);

    // Both files exist on disk, so chooseFile can return the picture's path.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString document = dir.filePath("page.html");
    const QString picture = dir.filePath("pic.png");
    for (const QString &path : {document, picture}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    EditorWindow window;
    window.editor()->setText(QString());
    FileDialog &shared = window.fileDialog();
    // Seeds the shared dialog as the document commands would have left it.
    shared.kind = lastKind;
    shared.fileName = holdsDocument ? document : QString();

    FileDialogSetup setup;
    QString field;
    // Types a name, browses with 超级按钮1, reads the field back, then cancels the image dialog with
    // 超级按钮3 so nothing is inserted.
    const Answer browse = [&](QWidget *dialog) {
        setField(dialog, "编辑框1", "typed.gif");
        clickButton(dialog, "超级按钮1");
        field = dialog->findChild<QLineEdit *>("编辑框1")->text();
        clickButton(dialog, "超级按钮3");
    };
    QCOMPARE(
        runDialog(window, DialogKind::Image, browse,
                  {{"open dialog", noting(&setup, confirm ? chooseFile(picture) : closeBox())}}),
        QString());

    QCOMPARE(setup.acceptMode, QFileDialog::AcceptOpen);
    QCOMPARE(setup.nameFilters, FileDialog::toQtFilter(shared.filter()).split(";;"));
    QVERIFY(setup.nameFilters.contains("所有文件 (*.*)"));
    // Only the base name of the held document is proposed, and nothing when no document is held.
    QCOMPARE(setup.proposedName, holdsDocument ? QStringLiteral("page.html") : QString());
    QCOMPARE(field, confirm ? picture : QStringLiteral("typed.gif"));
    // A confirmed choice becomes the shared dialog's file name; a cancel leaves whatever it held.
    QCOMPARE(shared.fileName, confirm ? picture : (holdsDocument ? document : QString()));
    QCOMPARE(window.editor()->text(), QString()); // the dialog was cancelled
}

QTEST_MAIN(TestDialogsImage)
#include "tst_dialogs_image.moc"
