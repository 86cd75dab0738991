// Markup a user may type while a tag is half written must be highlighted, never stop the
// program; and highlighting that starts again near an edit must give what a pass over the
// whole text gives.
#include "editor/SourceEditor.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Every style byte and fold level of the text, styled up to its end.
struct Highlighting
{
    QByteArray styles;
    QList<long> foldLevels;
};

Highlighting highlightingOf(SourceEditor &editor)
{
    Highlighting result;
    const long length = editor.SendScintilla(SourceEditor::SCI_GETLENGTH);
    result.styles.reserve(length);
    for (long pos = 0; pos < length; ++pos)
        result.styles += char(editor.SendScintilla(SourceEditor::SCI_GETSTYLEAT, pos));
    for (int line = 0; line < editor.lines(); ++line)
        result.foldLevels << editor.SendScintilla(SourceEditor::SCI_GETFOLDLEVEL, line);
    return result;
}

// Styles what is not styled yet as Scintilla does before it draws: from the start of the line
// where styling stopped.
void styleTheRest(SourceEditor &editor)
{
    const long endStyled = editor.SendScintilla(SourceEditor::SCI_GETENDSTYLED);
    const long line = editor.SendScintilla(SourceEditor::SCI_LINEFROMPOSITION, endStyled);
    editor.SendScintilla(SourceEditor::SCI_COLOURISE,
                         editor.SendScintilla(SourceEditor::SCI_POSITIONFROMLINE, line), -1L);
}

// Where the edited text's styles or fold levels first differ from those of a pass over the
// whole text; empty when they are the same.
QString differenceFromAWholePass(SourceEditor &edited)
{
    SourceEditor fresh;
    fresh.setText(edited.text());
    fresh.SendScintilla(SourceEditor::SCI_COLOURISE, 0, -1);
    const Highlighting expected = highlightingOf(fresh);
    const Highlighting actual = highlightingOf(edited);
    const auto styleAt = [](const QByteArray &styles, qsizetype pos) {
        return pos < styles.size() ? int(styles.at(pos)) : -1;
    };
    qsizetype differs = 0;
    while (differs < std::max(expected.styles.size(), actual.styles.size()) &&
           styleAt(expected.styles, differs) == styleAt(actual.styles, differs))
        ++differs;
    if (differs < std::max(expected.styles.size(), actual.styles.size())) {
        const QByteArray around =
            edited.text().toUtf8().mid(std::max<qsizetype>(0, differs - 40), 60);
        return QStringLiteral("style %1, not %2, at %3 in \"%4\"")
            .arg(styleAt(actual.styles, differs))
            .arg(styleAt(expected.styles, differs))
            .arg(differs)
            .arg(QString::fromUtf8(around));
    }
    for (int line = 0; line < expected.foldLevels.size(); ++line) {
        if (actual.foldLevels.value(line) != expected.foldLevels.at(line))
            return QStringLiteral("fold level %1, not %2, of line %3")
                .arg(actual.foldLevels.value(line), 0, 16)
                .arg(expected.foldLevels.at(line), 0, 16)
                .arg(line + 1);
    }
    return {};
}

QString repeatedLines(const QString &line, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += line.arg(i);
    return text;
}

} // namespace

class TestHighlighting : public QObject
{
    Q_OBJECT

private slots:
    void halfWrittenMarkup_data();
    void halfWrittenMarkup();
    void editsInBigBlocksStyleAsAWholePass_data();
    void editsInBigBlocksStyleAsAWholePass();
    void editsAfterALineEndStyleAsAWholePass_data();
    void editsAfterALineEndStyleAsAWholePass();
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

void TestHighlighting::editsInBigBlocksStyleAsAWholePass_data()
{
    QTest::addColumn<QString>("text");

    const QString head = QStringLiteral("<html>\r\n<head>\r\n<title>标题</title>\r\n");
    const QString tail = QStringLiteral("<p class=\"x\">&amp; 文字</p>\r\n</body>\r\n</html>\r\n");
    QTest::newRow("an attribute value over many lines")
        << head +
               QStringLiteral(
                   "</head>\r\n<body>\r\n<img alt='图' src=\"data:image/png;base64,\r\n") +
               repeatedLines(
                   QStringLiteral(
                       "iVBORw0KGgo%1AAAANSUhEUgAAAAEAAAAB/CAYAAAAfFcSJAAAADUlEQVR42mNk+M9Q\r\n"),
                   120) +
               QStringLiteral("\" width=1>\r\n") + tail;
    QTest::newRow("a script")
        << head +
               QStringLiteral(
                   "<script\r\n  type=\"text/javascript\"\r\n  language='javascript'>\r\n") +
               repeatedLines(QStringLiteral("var s%1 = \"网页\" + 'a' / 2; // 注释 <b>\r\n"
                                            "if (s%1 == 1) { x = /re[g]ex/.test(s%1); }\r\n"),
                             60) +
               QStringLiteral("/* a comment\r\n") +
               repeatedLines(QStringLiteral("   (line %1) <p> = ' \" / \r\n"), 60) +
               QStringLiteral("*/\r\n</script>\r\n</head>\r\n<body>\r\n") + tail;
    QTest::newRow("a style sheet")
        << head + QStringLiteral("<style type=\"text/css\">\r\n") +
               repeatedLines(
                   QStringLiteral(".c%1 > a:hover { color: #%1; content: \"“网页”\"; }\r\n"
                                  "/* 第%1行 */ td { background: url('x%1.png'); }\r\n"),
                   100) +
               QStringLiteral("</style>\r\n</head>\r\n<body>\r\n") + tail;
    QTest::newRow("a tag over many lines")
        << head + QStringLiteral("</head>\r\n<body>\r\n<input\r\n") +
               repeatedLines(QStringLiteral("  data-n%1=\"value %1\" title='%1' checked\r\n"),
                             120) +
               QStringLiteral(">\r\n") + tail;
}

// Random edits of the characters that open and close tags, strings, comments and regular
// expressions, each styled as the editor does (from the edited line to the end of the view,
// then the rest from where that stopped): every style and fold level must be what a pass over
// the whole text gives.
void TestHighlighting::editsInBigBlocksStyleAsAWholePass()
{
    QFETCH(QString, text);

    SourceEditor edited;
    edited.resize(600, 300);
    edited.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edited));
    edited.setText(text);
    styleTheRest(edited);
    const QStringList typed = {
        QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("<"),    QStringLiteral(">"),
        QStringLiteral("/"),  QStringLiteral("*"), QStringLiteral("="),    QStringLiteral("\r\n"),
        QStringLiteral(" "),  QStringLiteral("a"), QStringLiteral("网"),   QStringLiteral("{"),
        QStringLiteral("}"),  QStringLiteral("("), QStringLiteral("<!--"), QStringLiteral("-->"),
        QStringLiteral("&"),  QStringLiteral("\\")};
    QRandomGenerator random(11);
    for (int edit = 0; edit < 150; ++edit) {
        const long length = edited.SendScintilla(SourceEditor::SCI_GETLENGTH);
        const long at = edited.SendScintilla(SourceEditor::SCI_POSITIONBEFORE,
                                             long(random.bounded(qint64(length))) + 1);
        edited.SendScintilla(SourceEditor::SCI_GOTOPOS, at);
        if (random.bounded(4) == 0) {
            const long end = edited.SendScintilla(SourceEditor::SCI_POSITIONRELATIVE, at,
                                                  long(random.bounded(1, 4)));
            edited.SendScintilla(SourceEditor::SCI_DELETERANGE, at, std::max(end, at) - at);
        } else {
            edited.InsertAtCaret(typed.at(random.bounded(typed.size())));
        }
        edited.viewport()->repaint();
        styleTheRest(edited);
        const QString difference = differenceFromAWholePass(edited);
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("edit %1 at %2: ").arg(edit).arg(at) + difference));
    }
}

void TestHighlighting::editsAfterALineEndStyleAsAWholePass_data()
{
    QTest::addColumn<QString>("text");      // each '|' marks where an edit goes, in turn
    QTest::addColumn<QStringList>("typed"); // one text per mark

    // What the line before an edited line leaves to it, beyond the style of its last character.
    QTest::newRow("a string left open, then a comment")
        << QStringLiteral("<script>\r\nvar s = \"open\r\n<!--x = 1;|\r\n</script>\r\n")
        << QStringList{QStringLiteral("2")};
    QTest::newRow("an unknown tag's next word")
        << QStringLiteral("<html>\r\n<mytag\r\ntitle=\"x\"|>\r\n</html>\r\n")
        << QStringList{QStringLiteral(" ")};
    QTest::newRow("a script tag closed by the edit")
        << QStringLiteral("<script\r\n  type=\"text/javascript\"\r\n  language='javascript'|>\r\n"
                          "var s = 1 / 2; /*/ <b>\r\n</script>\r\n")
        << QStringList{QStringLiteral("/")};
    // A declaration inside a tag hands the tag back when it ends.
    QTest::newRow("a tag taken up again after a declaration in it")
        << QStringLiteral("<p>\r\n<img src=\"x\" <!x -- c\r\n d| -- >\r\n alt=\"y\">\r\n</p>\r\n")
        << QStringList{QStringLiteral(" ")};
    QTest::newRow("a script tag taken up again, then closed")
        << QStringLiteral("<script <!x -- c\r\n d| -- > type=\"text/javascript\"\r\n"
                          "  language='javascript'|>\r\nvar s = 1 / 2; /*/ <b>\r\n</script>\r\n")
        << QStringList{QStringLiteral(" "), QStringLiteral("/")};
    // Server code leaves the script language of the block before it behind; a tag after it
    // keeps it.
    QTest::newRow("a tag after server code")
        << QStringLiteral("<script>\r\n<?php ?>\r\n</script>\r\n<% x %><div\r\n title=\"a\"| <!x y>"
                          " <% y %> <!z w>\r\n>\r\n")
        << QStringList{QStringLiteral(" ")};
}

// Styling starts again at the edited line with what the line before kept: after each edit the
// styles and fold levels must be those of a pass over the whole text.
void TestHighlighting::editsAfterALineEndStyleAsAWholePass()
{
    QFETCH(QString, text);
    QFETCH(QStringList, typed);

    SourceEditor edited;
    const QStringList pieces = text.split(u'|');
    QCOMPARE(pieces.size(), typed.size() + 1);
    edited.setText(pieces.join(QString()));
    edited.SendScintilla(SourceEditor::SCI_COLOURISE, 0, -1);
    QString before;
    for (qsizetype edit = 0; edit < typed.size(); ++edit) {
        before += pieces.at(edit);
        edited.SendScintilla(SourceEditor::SCI_GOTOPOS, long(before.toUtf8().size()));
        edited.InsertAtCaret(typed.at(edit));
        before += typed.at(edit);
        styleTheRest(edited);
        const QString difference = differenceFromAWholePass(edited);
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("edit %1: ").arg(edit) + difference));
    }
}

QTEST_MAIN(TestHighlighting)
#include "tst_highlighting.moc"
