// Markup a user may type while a tag is half written must be highlighted, never stop the
// program.
#include "editor/SourceEditor.h"

#include <QtTest>

class TestHighlighting : public QObject
{
    Q_OBJECT

private slots:
    void halfWrittenMarkup_data();
    void halfWrittenMarkup();
};

void TestHighlighting::halfWrittenMarkup_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("an entity cut by a declaration") << QStringLiteral("&<!");
    QTest::newRow("a declaration cut by a comment") << QStringLiteral("<!DOCTYPE----");
    QTest::newRow("both in a page") << QStringLiteral(
        "<html>\r\n<p>&<!-- x --> a&<!DOCTYPE----><?php&<!</p>\r\n<% &<! %>\r\n</html>");
}

void TestHighlighting::halfWrittenMarkup()
{
    QFETCH(QString, text);

    SourceEditor editor;
    QVERIFY(editor.isHighlighted());
    editor.setText(text);
    editor.SendScintilla(SourceEditor::SCI_COLOURISE, 0, -1);
    QCOMPARE(editor.SendScintilla(SourceEditor::SCI_GETENDSTYLED),
             editor.SendScintilla(SourceEditor::SCI_GETLENGTH));
    QCOMPARE(editor.text(), text);
}

QTEST_MAIN(TestHighlighting)
#include "tst_highlighting.moc"
