/*
 * Tests the script dialog. composeScript is checked for the exact three pieces it yields per
 * language, and the dialog is driven inside an EditorWindow to compare the inserted text. Only the
 * exact names JavaScript, JavaScript1.1, JavaScript1.2 and VBScript produce a block. Every other
 * spelling in the rows yields no pieces, and through the dialog it inserts nothing. cleanup
 * requires that no top-level window is left visible.
 */
#include "DialogDriver.h"
#include "DialogTestSupport.h"

#include "dialogs/ScriptDialog.h"

#include <QtTest>

using namespace DialogDriver;
using namespace DialogTestSupport;

class TestDialogsScript : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void composition_data();
    void composition();
    void okInserts_data();
    void okInserts();
};

void TestDialogsScript::cleanup()
{
    QCOMPARE(TestSupport::visibleTopLevels().size(), 0);
}

void TestDialogsScript::composition_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("pieces");

    // The language name fills both the language attribute and the text/ type. The content piece
    // ends in CR LF even when empty, so empty content still gives a blank line.
    QTest::newRow("JavaScript, empty content")
        << "JavaScript"
        << ""
        << QStringList{"<script language=\"JavaScript\" type=\"text/JavaScript\">\r\n", "\r\n",
                       "</script>"};
    QTest::newRow("JavaScript1.1")
        << "JavaScript1.1"
        << "f();"
        << QStringList{"<script language=\"JavaScript1.1\" type=\"text/JavaScript1.1\">\r\n",
                       "f();\r\n", "</script>"};
    QTest::newRow("JavaScript1.2")
        << "JavaScript1.2"
        << "g();"
        << QStringList{"<script language=\"JavaScript1.2\" type=\"text/JavaScript1.2\">\r\n",
                       "g();\r\n", "</script>"};
    QTest::newRow("VBScript, quotes kept")
        << "VBScript"
        << "MsgBox \"你好\""
        << QStringList{"<script language=\"VBScript\" type=\"text/VBScript\">\r\n",
                       "MsgBox \"你好\"\r\n", "</script>"};
    // Content that already holds CR LF is copied as is, with one more CR LF appended.
    QTest::newRow("two lines")
        << "JavaScript"
        << "a();\r\nb();"
        << QStringList{"<script language=\"JavaScript\" type=\"text/JavaScript\">\r\n",
                       "a();\r\nb();\r\n", "</script>"};
    // Matching is exact: a change of case, surrounding blanks, an empty name or an unlisted
    // version all give an empty list.
    for (const char *unknown :
         {"javascript", "", "JAVASCRIPT", "VBScript ", " JavaScript", "JavaScript1.3", "JScript"})
        QTest::addRow("unknown language \"%s\"", unknown) << unknown << "x();" << QStringList();
}

void TestDialogsScript::composition()
{
    QFETCH(QString, language);
    QFETCH(QString, content);
    QFETCH(QStringList, pieces);
    QCOMPARE(composeScript(language, content), pieces);
}

void TestDialogsScript::okInserts_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("text");

    // With nothing entered, the dialog defaults to JavaScript and empty content.
    QTest::newRow("nothing entered")
        << QStringList()
        << "<script language=\"JavaScript\" type=\"text/JavaScript\">\r\n\r\n</script>";
    QTest::newRow("VBScript picked")
        << QStringList{"组合框1", "VBScript", "编辑框1", "MsgBox 1"}
        << "<script language=\"VBScript\" type=\"text/VBScript\">\r\nMsgBox 1\r\n</script>";
    // A bare LF typed into the content becomes CR LF in the inserted text. The next row shows that
    // existing CR LF pairs are not doubled.
    QTest::newRow("typed lines end in CR LF")
        << QStringList{"组合框1", "JavaScript1.2", "编辑框1", "a();\nb();"}
        << "<script language=\"JavaScript1.2\" type=\"text/JavaScript1.2\">\r\na();\r\nb();\r\n"
           "</script>";
    QTest::newRow("pasted CR LF lines")
        << QStringList{"编辑框1", "a();\r\nb();"}
        << "<script language=\"JavaScript\" type=\"text/JavaScript\">\r\na();\r\nb();\r\n"
           "</script>";
    // A no-break space is not turned into a plain space.
    QTest::newRow("no-break space kept")
        << QStringList{"编辑框1", "a\u00A0b"}
        << "<script language=\"JavaScript\" type=\"text/JavaScript\">\r\na\u00A0b\r\n</script>";
    // An unknown language set into 组合框1 makes the OK button insert nothing, so the editor stays
    // empty.
    QTest::newRow("lower-case name inserts nothing")
        << QStringList{"组合框1", "javascript", "编辑框1", "x();"} << "";
    QTest::newRow("empty name inserts nothing") << QStringList{"组合框1", ""} << "";
}

void TestDialogsScript::okInserts()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, text);

    EditorWindow window;
    window.editor()->setText(QString());
    bool filled = false;
    QCOMPARE(runDialog(window, DialogKind::Script,
                       [&](QWidget *dialog) {
                           filled = setFields(dialog, fields);
                           clickButton(dialog, "超级按钮1");
                       }),
             QString());
    QVERIFY(filled);
    QCOMPARE(window.editor()->text(), text);
}

QTEST_MAIN(TestDialogsScript)
#include "tst_dialogs_script.moc"
