// A very long line is measured and laid out again piece by piece on edits; wherever the caret
// goes, its characters must stand where a fresh layout of a short line puts them.
#include "editor/SourceEditor.h"

#include <QtTest>

namespace {

// Markup with what a font may kern or join ("fi", "ffl", "AV", "To"), Chinese text and
// punctuation, an accented letter, a character beyond the BMP and runs without blanks.
const QString kSample = QString::fromUtf8(
    "<div class=\"office-flow\"><a href=\"/AVATAR/To/Wave\" title=\"fifty fluffy\">"
    "中文网页编辑器，标题：“首页”。</a><p>Café naïve 😀 efficient offline, Type-Face "
    "AWAY; yo! \"quoted\"</p><span>LTAVWY.,;:-_=+*/\\|[]{}()</span>");

// Short lines are laid out as a whole; a line this long is handled in pieces.
constexpr int kLongLine = 12000;

QString longLineOf(const QString &piece)
{
    QString line;
    while (line.size() < kLongLine)
        line += piece;
    return line;
}

long positionFromLineColumn(SourceEditor &editor, int line, int column)
{
    return editor.SendScintilla(SourceEditor::SCI_FINDCOLUMN, line, column);
}

// x of every character start in [from, to) of line, relative to the line's start.
QList<long> xPositions(SourceEditor &editor, int line, long from, long to)
{
    const long lineStart = editor.SendScintilla(SourceEditor::SCI_POSITIONFROMLINE, line);
    QList<long> result;
    for (long pos = lineStart + from; pos < lineStart + to;
         pos = editor.SendScintilla(SourceEditor::SCI_POSITIONAFTER, pos))
        result << editor.SendScintilla(SourceEditor::SCI_POINTXFROMPOSITION, 0, pos) -
                      editor.SendScintilla(SourceEditor::SCI_POINTXFROMPOSITION, 0, lineStart);
    return result;
}

// The largest distance between the same character's x in two lists of one length; pixels
// are whole, and where a line was cut into pieces differently a kerned pair may move one.
long largestShift(const QList<long> &a, const QList<long> &b)
{
    if (a.size() != b.size() || a.isEmpty())
        return -1;
    long largest = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs((a[i] - a[0]) - (b[i] - b[0])));
    return largest;
}

// Scrolls so the position is shown and its line is laid out.
void show(SourceEditor &editor, long pos)
{
    editor.SendScintilla(SourceEditor::SCI_GOTOPOS, pos);
    editor.viewport()->repaint();
}

} // namespace

class TestLongLines : public QObject
{
    Q_OBJECT

private slots:
    void measuredLikeAShortLine();
    void editsKeepTheLayoutOfAFreshLine_data();
    void editsKeepTheLayoutOfAFreshLine();
};

void TestLongLines::measuredLikeAShortLine()
{
    SourceEditor editor;
    editor.resize(800, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    // Line 0 is the sample alone, line 1 the sample repeated into a long line: the sample's
    // characters must stand at the same places in both (the long line's last pieces aside,
    // which are cut differently).
    const QString longLine = longLineOf(kSample);
    editor.setText(kSample + QLatin1String("\r\n") + longLine);
    const long sampleBytes = kSample.toUtf8().size();
    show(editor, 0);
    const QList<long> shortLine = xPositions(editor, 0, 0, sampleBytes);
    show(editor, editor.SendScintilla(SourceEditor::SCI_POSITIONFROMLINE, 1));
    QCOMPARE(xPositions(editor, 1, 0, sampleBytes), shortLine);

    // The far end of the long line is drawn and measured as its start is.
    const long lineEnd = editor.SendScintilla(SourceEditor::SCI_GETLINEENDPOSITION, 1);
    show(editor, lineEnd);
    const long lastStart =
        lineEnd - editor.SendScintilla(SourceEditor::SCI_POSITIONFROMLINE, 1) - sampleBytes;
    const QList<long> last = xPositions(editor, 1, lastStart, lastStart + sampleBytes);
    const long shift = largestShift(last, shortLine);
    QVERIFY2(shift >= 0 && shift <= 1, qPrintable(QString::number(shift)));
}

void TestLongLines::editsKeepTheLayoutOfAFreshLine_data()
{
    QTest::addColumn<double>("where"); // share of the line
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("deleted");

    QTest::newRow("letters at the start") << 0.0 << QStringLiteral("fi AV") << 0;
    QTest::newRow("a ligature in the middle") << 0.5 << QStringLiteral("ffl") << 0;
    QTest::newRow("Chinese at the end") << 1.0 << QStringLiteral("中文，") << 0;
    QTest::newRow("a deletion in the middle") << 0.5 << QString() << 7;
    QTest::newRow("an emoji and a tab") << 0.3 << QStringLiteral("😀\tx") << 0;
}

void TestLongLines::editsKeepTheLayoutOfAFreshLine()
{
    QFETCH(double, where);
    QFETCH(QString, typed);
    QFETCH(int, deleted);

    SourceEditor edited;
    edited.resize(800, 300);
    edited.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edited));
    edited.setText(longLineOf(kSample));
    const long length = edited.SendScintilla(SourceEditor::SCI_GETLENGTH);
    const long at = edited.SendScintilla(SourceEditor::SCI_POSITIONBEFORE,
                                         static_cast<long>(length * where) + 1);

    // Lay the whole line out before the edit, as the user has seen it.
    show(edited, length);
    show(edited, at);
    // One character at a time, as typed.
    for (qsizetype i = 0; i < typed.size();) {
        const qsizetype units = typed.at(i).isHighSurrogate() ? 2 : 1;
        edited.InsertAtCaret(typed.mid(i, units));
        edited.viewport()->repaint();
        i += units;
    }
    if (deleted > 0) {
        edited.SendScintilla(SourceEditor::SCI_DELETERANGE, at, deleted);
        edited.viewport()->repaint();
    }

    SourceEditor fresh;
    fresh.resize(800, 300);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    fresh.setText(edited.text());
    const long caret = edited.SendScintilla(SourceEditor::SCI_GETCURRENTPOS);
    show(fresh, caret);

    // Around the edit, and from there to the line's end.
    const long from = std::max(0L, at - 300);
    const long to = edited.SendScintilla(SourceEditor::SCI_GETLENGTH);
    const long shift =
        largestShift(xPositions(edited, 0, from, to), xPositions(fresh, 0, from, to));
    QVERIFY2(shift >= 0 && shift <= 2, qPrintable(QString::number(shift)));
}

QTEST_MAIN(TestLongLines)
#include "tst_long_lines.moc"
