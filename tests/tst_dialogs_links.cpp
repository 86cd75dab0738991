/*
 * Tests the hyperlink, e-mail link and anchor dialogs. Data-driven rows first check
 * composeHyperlink, composeEmailLink and composeAnchor against exact HTML pieces. The real dialogs
 * are then driven inside an EditorWindow through runDialog, which fills fields and clicks buttons,
 * and the editor's final text is compared. The rows pin down that field text is copied verbatim:
 * quotes, ampersands, angle brackets, blanks and percent signs are never escaped or substituted.
 * schemeButtons and browse cover the hyperlink dialog's scheme buttons and its file browser, and
 * cleanup runs after every test function.
 */
#include "DialogDriver.h"
#include "DialogTestSupport.h"

#include "dialogs/AnchorDialog.h"
#include "dialogs/EmailLinkDialog.h"
#include "dialogs/HyperlinkDialog.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace DialogDriver;
using namespace DialogTestSupport;

// Qt Test runs each test slot once per row added by its matching _data slot, and runs cleanup
// after every test function.
class TestDialogsLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void hyperlinkComposition_data();
    void hyperlinkComposition();
    void emailLinkComposition_data();
    void emailLinkComposition();
    void anchorComposition_data();
    void anchorComposition();
    void okInserts_data();
    void okInserts();
    void schemeButtons_data();
    void schemeButtons();
    void browse_data();
    void browse();
};

void TestDialogsLinks::cleanup()
{
    // A dialog left open by an answer that never closed it would show up in the next test, so it
    // is caught here, right after the test that left it.
    QCOMPARE(TestSupport::visibleTopLevels().size(), 0);
}

void TestDialogsLinks::hyperlinkComposition_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("piece");

    // Every hyperlink piece ends with a single space after </a>, unlike the e-mail and anchor
    // pieces.
    QTest::newRow("nothing typed") << ""
                                   << ""
                                   << "_top"
                                   << "<a href=\"\" title=\"\" target=\"_top\"></a> ";
    QTest::newRow("all fields") << "http://www.x.cn/"
                                << "首页"
                                << "_blank"
                                << "<a href=\"http://www.x.cn/\" title=\"首页\" "
                                   "target=\"_blank\"></a> ";
    // An embedded double quote is copied unchanged into the title attribute.
    QTest::newRow("double quote kept") << "a.html"
                                       << "say \"hi\""
                                       << "_self"
                                       << "<a href=\"a.html\" title=\"say \"hi\"\" "
                                          "target=\"_self\"></a> ";
    // The characters &, < and > are copied unchanged, because composeHyperlink does no HTML
    // escaping.
    QTest::newRow("no escaping") << "a.asp?x=1&y=<2>"
                                 << ""
                                 << ""
                                 << "<a href=\"a.asp?x=1&y=<2>\" title=\"\" target=\"\"></a> ";
    // Leading and trailing blanks survive because no field is trimmed.
    QTest::newRow("blanks kept") << "  a  "
                                 << " "
                                 << "main "
                                 << "<a href=\"  a  \" title=\" \" target=\"main \"></a> ";
    // A field holding %1, %2 or %3 must stay literal. A template filled by successive QString::arg
    // calls would substitute into it, and this row would catch that.
    QTest::newRow("percent signs are text") << "%2"
                                            << "%1"
                                            << "%3"
                                            << "<a href=\"%2\" title=\"%1\" target=\"%3\"></a> ";
}

void TestDialogsLinks::hyperlinkComposition()
{
    QFETCH(QString, address);
    QFETCH(QString, title);
    QFETCH(QString, target);
    QFETCH(QString, piece);
    // Each row expects composeHyperlink's list to hold exactly one piece.
    QCOMPARE(composeHyperlink(address, title, target), QStringList{piece});
}

void TestDialogsLinks::emailLinkComposition_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("piece");

    // The ?subject= part is written even when both fields are empty.
    QTest::newRow("nothing typed") << ""
                                   << ""
                                   << "<a href=\"mailto:?subject=\"></a>";
    QTest::newRow("address only, subject still written")
        << "me@x.cn"
        << ""
        << "<a href=\"mailto:me@x.cn?subject=\"></a>";
    // Non-ASCII text and spaces in the subject are not percent-encoded.
    QTest::newRow("both") << "me@x.cn"
                          << "你好 world"
                          << "<a href=\"mailto:me@x.cn?subject=你好 world\"></a>";
    QTest::newRow("double quote kept") << "a\"b"
                                       << "\""
                                       << "<a href=\"mailto:a\"b?subject=\"\"></a>";
    QTest::newRow("percent signs are text") << "%2"
                                            << "%1"
                                            << "<a href=\"mailto:%2?subject=%1\"></a>";
}

void TestDialogsLinks::emailLinkComposition()
{
    QFETCH(QString, address);
    QFETCH(QString, subject);
    QFETCH(QString, piece);
    QCOMPARE(composeEmailLink(address, subject), QStringList{piece});
}

void TestDialogsLinks::anchorComposition_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("piece");

    // An empty name still yields a complete anchor element.
    QTest::newRow("empty name") << ""
                                << "<a name=\"\"></a>";
    QTest::newRow("name") << "第一章"
                          << "<a name=\"第一章\"></a>";
    QTest::newRow("double quote kept") << "a\"b"
                                       << "<a name=\"a\"b\"></a>";
    QTest::newRow("percent sign is text") << "%1"
                                          << "<a name=\"%1\"></a>";
}

void TestDialogsLinks::anchorComposition()
{
    QFETCH(QString, name);
    QFETCH(QString, piece);
    QCOMPARE(composeAnchor(name), QStringList{piece});
}

void TestDialogsLinks::okInserts_data()
{
    // kind picks the dialog runDialog opens. fields is a flat list of object name and value pairs
    // handed to setFields, and ok is the name of the button that inserts.
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("text");

    // With no fields set, the dialog's own defaults apply: an empty address and title, and the
    // target _top.
    QTest::newRow("hyperlink, nothing typed")
        << DialogKind::Hyperlink << QStringList() << "超级按钮6"
        << "<a href=\"\" title=\"\" target=\"_top\"></a> ";
    // Pairs may name fields in any order. Here the field 组合框1 receives the target _parent.
    QTest::newRow("hyperlink, every field")
        << DialogKind::Hyperlink
        << QStringList{"编辑框1", "http://x.cn/", "编辑框2", "说明", "组合框1", "_parent"}
        << "超级按钮6"
        << "<a href=\"http://x.cn/\" title=\"说明\" target=\"_parent\"></a> ";
    // mainFrame is not one of the other rows' targets and is inserted exactly as given.
    QTest::newRow("hyperlink, typed target")
        << DialogKind::Hyperlink << QStringList{"组合框1", "mainFrame"} << "超级按钮6"
        << "<a href=\"\" title=\"\" target=\"mainFrame\"></a> ";
    QTest::newRow("hyperlink, quote in title")
        << DialogKind::Hyperlink << QStringList{"编辑框2", "\"q\""} << "超级按钮6"
        << "<a href=\"\" title=\"\"q\"\" target=\"_top\"></a> ";
    QTest::newRow("e-mail, nothing typed") << DialogKind::EmailLink << QStringList() << "超级按钮1"
                                           << "<a href=\"mailto:?subject=\"></a>";
    QTest::newRow("e-mail, address only")
        << DialogKind::EmailLink << QStringList{"编辑框2", "me@x.cn"} << "超级按钮1"
        << "<a href=\"mailto:me@x.cn?subject=\"></a>";
    // In the e-mail dialog 编辑框1 supplies the subject and 编辑框2 the address, as the expected piece
    // shows.
    QTest::newRow("e-mail, text is the subject")
        << DialogKind::EmailLink << QStringList{"编辑框1", "问候", "编辑框2", "me@x.cn"}
        << "超级按钮1"
        << "<a href=\"mailto:me@x.cn?subject=问候\"></a>";
    QTest::newRow("anchor, empty name") << DialogKind::Anchor << QStringList() << "超级按钮1"
                                        << "<a name=\"\"></a>";
    QTest::newRow("anchor, name with quote")
        << DialogKind::Anchor << QStringList{"编辑框1", " top\" "} << "超级按钮1"
        << "<a name=\" top\" \"></a>";
}

void TestDialogsLinks::okInserts()
{
    QFETCH(DialogKind, kind);
    QFETCH(QStringList, fields);
    QFETCH(QString, ok);
    QFETCH(QString, text);

    // The editor starts empty, so its final text is exactly what the dialog inserted.
    EditorWindow window;
    window.editor()->setText(QString());
    bool filled = false;
    // An empty result from runDialog means the dialog appeared and was answered as expected.
    QCOMPARE(runDialog(window, kind,
                       [&](QWidget *dialog) {
                           filled = setFields(dialog, fields);
                           clickButton(dialog, ok);
                       }),
             QString());
    // A false from setFields fails the row here, after the dialog has closed, rather than inside
    // the answer lambda.
    QVERIFY(filled);
    QCOMPARE(window.editor()->text(), text);
}

void TestDialogsLinks::schemeButtons_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("address");

    QTest::newRow("http") << "www.x.cn"
                          << "超级按钮1"
                          << "http://";
    QTest::newRow("https replaces a typed address") << "http://www.x.cn"
                                                    << "超级按钮2"
                                                    << "https://";
    QTest::newRow("ftp") << ""
                         << "超级按钮3"
                         << "ftp://";
    QTest::newRow("mailto") << "me@x.cn"
                            << "超级按钮4"
                            << "mailto:";
}

void TestDialogsLinks::schemeButtons()
{
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, address);

    EditorWindow window;
    window.editor()->setText(QString());
    QString shown;
    QCOMPARE(runDialog(window, DialogKind::Hyperlink,
                       [&](QWidget *dialog) {
                           setField(dialog, "编辑框1", typed);
                           clickButton(dialog, button);
                           // The field is read between the scheme click and the OK click, so shown
                           // holds exactly what the button wrote.
                           shown = dialog->findChild<QLineEdit *>("编辑框1")->text();
                           clickButton(dialog, "超级按钮6");
                       }),
             QString());
    QCOMPARE(shown, address);
    // The inserted link must carry the scheme text alone, with the default empty title and the
    // target _top.
    QCOMPARE(window.editor()->text(), composeHyperlink(address, "", "_top").constFirst());
}

void TestDialogsLinks::browse_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosenFile"); // empty: the user cancels

    // The file name contains non-ASCII characters and a space, so the chosen path must come back
    // unaltered.
    QTest::newRow("confirmed over a typed address") << "typed.html"
                                                    << "页面 1.html";
    QTest::newRow("confirmed into an empty field") << ""
                                                   << "a.png";
    QTest::newRow("cancelled keeps the typed address") << "typed.html"
                                                       << "";
    QTest::newRow("cancelled keeps an empty field") << ""
                                                    << "";
}

// The dialog's own file dialog: open mode, no document filter, an empty file name at every
// opening; a confirmed choice writes the local path, a cancelled one changes nothing.
void TestDialogsLinks::browse()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosenFile);

    // Files live in a temporary directory so the file dialog can select a path that exists.
    // Cancelled rows leave path empty and create nothing.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = chosenFile.isEmpty() ? QString() : dir.filePath(chosenFile);
    if (!path.isEmpty()) {
        // Opening for writing creates the file empty, and the QFile closes it when this block
        // ends.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    EditorWindow window;
    window.editor()->setText(QString());
    // The dialog is opened twice in the same window. The second opening must again propose an
    // empty name and behave the same, and the editor ends with two copies of the link.
    for (int opening = 0; opening < 2; ++opening) {
        // noting wraps the file-dialog answer and records that dialog's settings into setup.
        FileDialogSetup setup;
        QString field;
        const Answer browse = [&](QWidget *dialog) {
            setField(dialog, "编辑框1", typed);
            clickButton(dialog, "超级按钮5");
            field = dialog->findChild<QLineEdit *>("编辑框1")->text();
            clickButton(dialog, "超级按钮6");
        };
        // The extra pair answers the file dialog with role "open dialog". closeBox dismisses it
        // for a cancelled row, and chooseFile selects path for a confirmed one.
        QCOMPARE(runDialog(window, DialogKind::Hyperlink, browse,
                           {{"open dialog",
                             noting(&setup, path.isEmpty() ? closeBox() : chooseFile(path))}}),
                 QString());
        QCOMPARE(setup.acceptMode, QFileDialog::AcceptOpen);
        // Only the absence of an *.html filter is asserted; other filters may be present.
        QVERIFY(!setup.nameFilters.join(' ').contains("*.html"));
        QCOMPARE(setup.proposedName, QString());
        // A confirmed choice overwrites the typed text with the full local path, while a cancelled
        // one leaves typed as it was.
        QCOMPARE(field, path.isEmpty() ? typed : path);
    }
    // Each opening appended one link, so the editor holds the same link twice in a row.
    const QString link = composeHyperlink(path.isEmpty() ? typed : path, "", "_top").constFirst();
    QCOMPARE(window.editor()->text(), link + link);
}

QTEST_MAIN(TestDialogsLinks)
#include "tst_dialogs_links.moc"
