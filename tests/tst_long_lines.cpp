// A very long line is measured and laid out again piece by piece on edits; wherever the caret
// goes, its characters must stand where a fresh layout of a short line puts them.
#include "editor/ScintillaDocument.h"
#include "editor/SourceEditor.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Markup with what a font may kern or join ("fi", "ffl", "AV", "To"), Chinese text and
// punctuation, an accented letter, a character beyond the BMP and runs without blanks.
const QString kSample = QString::fromUtf8(
    "<div class=\"office-flow\"><a href=\"/AVATAR/To/Wave\" title=\"fifty fluffy\">"
    "中文网页编辑器，标题：“首页”。</a><p>Café naïve 😀 efficient offline, Type-Face "
    "AWAY; yo! \"quoted\"</p><span>LTAVWY.,;:-_=+*/\\|[]{}()</span>");

// Short lines are laid out as a whole; a line this long is handled in pieces, and after an
// edit it is compared with its layout in several pieces of 16 KiB.
constexpr int kLongLine = 40000;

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

// Shows the text as a file opened without highlighting shows it; the caret does not blink, so
// two pictures of the text can be compared.
void adoptUnhighlighted(SourceEditor &editor, const QString &text)
{
    QsciScintillaBase factory;
    const QByteArray utf8 = text.toUtf8();
    ScintillaDocument document = ScintillaDocument::create(factory, utf8.size(), false);
    QVERIFY(document.append(utf8));
    editor.adoptDocument(std::move(document), false, {}, true);
    editor.SendScintilla(SourceEditor::SCI_SETCARETPERIOD, 0UL);
}

// Shows the text highlighted, or as a file opened without highlighting shows it.
void adopt(SourceEditor &editor, bool highlighted, const QString &text)
{
    if (highlighted)
        editor.setText(text);
    else
        adoptUnhighlighted(editor, text);
}

} // namespace

class TestLongLines : public QObject
{
    Q_OBJECT

private slots:
    void measuredLikeAShortLine();
    void editsKeepTheLayoutOfAFreshLine_data();
    void editsKeepTheLayoutOfAFreshLine();
    void randomEditsKeepTheLayoutOfAFreshLine_data();
    void randomEditsKeepTheLayoutOfAFreshLine();
    void unhighlightedTextNeedsNoStyling_data();
    void unhighlightedTextNeedsNoStyling();
    void drawnLikeAShortLine_data();
    void drawnLikeAShortLine();
    void endDrawnLikeAShortLine_data();
    void endDrawnLikeAShortLine();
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
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<int>("tabEvery"); // samples between tabs, 0: none

    QTest::newRow("letters at the start") << 0.0 << QStringLiteral("fi AV") << 0 << true << 0;
    QTest::newRow("a ligature in the middle") << 0.5 << QStringLiteral("ffl") << 0 << true << 0;
    QTest::newRow("Chinese at the end") << 1.0 << QStringLiteral("中文，") << 0 << true << 0;
    QTest::newRow("a deletion in the middle") << 0.5 << QString() << 7 << true << 0;
    QTest::newRow("an emoji and a tab") << 0.3 << QStringLiteral("😀\tx") << 0 << true << 0;
    // Without highlighting every character has the same style: only the text tells where the
    // line changed.
    QTest::newRow("plain letters in the middle")
        << 0.5 << QStringLiteral("fi AV") << 0 << false << 0;
    QTest::newRow("a plain deletion near the end") << 0.9 << QString() << 7 << false << 0;
    // A tab ends at a tab stop, wherever the text before it ends: next to an edit, and far
    // enough after it for the line's earlier layout to be kept there.
    QTest::newRow("letters before tabs") << 0.2 << QStringLiteral("fi") << 0 << false << 1;
    QTest::newRow("a deletion before tabs") << 0.6 << QString() << 3 << true << 1;
    QTest::newRow("letters before far tabs") << 0.2 << QStringLiteral("fi") << 0 << false << 5;
    QTest::newRow("a deletion before far tabs") << 0.6 << QString() << 3 << true << 5;
}

void TestLongLines::editsKeepTheLayoutOfAFreshLine()
{
    QFETCH(double, where);
    QFETCH(QString, typed);
    QFETCH(int, deleted);
    QFETCH(bool, highlighted);
    QFETCH(int, tabEvery);

    SourceEditor edited;
    edited.resize(800, 300);
    edited.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edited));
    QString piece = kSample.repeated(std::max(tabEvery, 1));
    if (tabEvery > 0)
        piece += QLatin1Char('\t');
    adopt(edited, highlighted, longLineOf(piece));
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
    adopt(fresh, highlighted, edited.text());
    const long caret = edited.SendScintilla(SourceEditor::SCI_GETCURRENTPOS);
    show(fresh, caret);

    // Around the edit, and from there to the line's end.
    const long from = std::max(0L, at - 300);
    const long to = edited.SendScintilla(SourceEditor::SCI_GETLENGTH);
    const long shift =
        largestShift(xPositions(edited, 0, from, to), xPositions(fresh, 0, from, to));
    QVERIFY2(shift >= 0 && shift <= 2, qPrintable(QString::number(shift)));
}

void TestLongLines::randomEditsKeepTheLayoutOfAFreshLine_data()
{
    QTest::addColumn<QString>("piece"); // repeated into the line
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("highlighted");

    const QString noBlanks =
        QStringLiteral("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9w");
    QTest::newRow("markup") << kSample << kLongLine << true;
    QTest::newRow("plain markup") << kSample << kLongLine << false;
    QTest::newRow("tabs") << QStringLiteral("<td>\tx = 1;\t</td>\t\t") << kLongLine << false;
    // Nowhere to cut but every lengthStartSubdivision characters. In the longer line an edit
    // can be further from a place to start measuring again than a layout looks back: measuring
    // from the edit cuts differently, and a kerned pair cut apart there may move what follows
    // by a pixel, but no more, however far it is.
    QTest::newRow("no blanks") << noBlanks << kLongLine << false;
    QTest::newRow("longer without blanks") << noBlanks << 100000 << false;
    // Text that never repeats, as an image's base64 is: cut where the characters in front
    // tell, so an edit is measured again from near it and rejoins the earlier layout.
    QByteArray noise(3 * kLongLine / 4, Qt::Uninitialized);
    QRandomGenerator bytes(11);
    for (char &byte : noise)
        byte = static_cast<char>(bytes.bounded(256));
    QTest::newRow("base64") << QString::fromLatin1(noise.toBase64()) << kLongLine << true;
    QTest::newRow("Chinese") << QStringLiteral("网页编辑器，中文；标题　首页。") << kLongLine
                             << false;
}

// Edits anywhere in the line, of what the line is cut at and of what it is not: after each,
// every character stands where a fresh layout of the same text puts it.
void TestLongLines::randomEditsKeepTheLayoutOfAFreshLine()
{
    QFETCH(QString, piece);
    QFETCH(int, length);
    QFETCH(bool, highlighted);

    SourceEditor edited;
    SourceEditor fresh;
    for (SourceEditor *editor : {&edited, &fresh}) {
        editor->resize(800, 300);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
    }
    adopt(edited, highlighted, piece.repeated(length / piece.size() + 1));
    const QStringList typed = {QStringLiteral("a"),   QStringLiteral(" "),   QStringLiteral(">"),
                               QStringLiteral("\t"),  QStringLiteral("中"),  QStringLiteral("fi"),
                               QStringLiteral(";x,"), QStringLiteral("}AV ")};
    QRandomGenerator random(7);
    for (int edit = 0; edit < 20; ++edit) {
        const long textLength = edited.SendScintilla(SourceEditor::SCI_GETLENGTH);
        const long at =
            edited.SendScintilla(SourceEditor::SCI_POSITIONBEFORE,
                                 static_cast<long>(random.bounded(qint64(textLength))) + 1);
        show(edited, at);
        if (random.bounded(3) == 0) {
            const long end =
                edited.SendScintilla(SourceEditor::SCI_POSITIONRELATIVE, at, random.bounded(1, 20));
            edited.SendScintilla(SourceEditor::SCI_DELETERANGE, at, std::max(end, at) - at);
        } else {
            edited.InsertAtCaret(typed.at(random.bounded(typed.size())));
        }
        edited.viewport()->repaint();

        adopt(fresh, highlighted, edited.text());
        show(fresh, at);
        const long end = edited.SendScintilla(SourceEditor::SCI_GETLENGTH);
        const long shift =
            largestShift(xPositions(edited, 0, 0, end), xPositions(fresh, 0, 0, end));
        QVERIFY2(shift >= 0 && shift <= 2,
                 qPrintable(QStringLiteral("edit %1 at %2: %3").arg(edit).arg(at).arg(shift)));
    }
}

void TestLongLines::unhighlightedTextNeedsNoStyling_data()
{
    QTest::addColumn<double>("where"); // share of the line
    QTest::addColumn<QString>("typed");

    QTest::newRow("a letter at the end") << 1.0 << QStringLiteral("a");
    QTest::newRow("Chinese in the middle") << 0.5 << QStringLiteral("中");
    QTest::newRow("a line break at the start") << 0.0 << QStringLiteral("\r\n");
}

// Text Scintilla takes as unstyled is styled before each paint, and styling makes it compare
// the caret line with its layout again: without highlighting every edit must leave the whole
// text counted as styled, before and after a paint.
void TestLongLines::unhighlightedTextNeedsNoStyling()
{
    QFETCH(double, where);
    QFETCH(QString, typed);

    SourceEditor editor;
    editor.resize(800, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    adoptUnhighlighted(editor, longLineOf(kSample));
    QVERIFY(!editor.isHighlighted());
    const auto endStyled = [&editor] {
        return editor.SendScintilla(SourceEditor::SCI_GETENDSTYLED);
    };
    const auto length = [&editor] { return editor.SendScintilla(SourceEditor::SCI_GETLENGTH); };
    editor.viewport()->repaint();
    QCOMPARE(endStyled(), length());

    const long at = editor.SendScintilla(SourceEditor::SCI_POSITIONBEFORE,
                                         static_cast<long>(length() * where) + 1);
    show(editor, at);
    editor.InsertAtCaret(typed);
    QCOMPARE(endStyled(), length());
    editor.viewport()->repaint();
    QCOMPARE(endStyled(), length());
    editor.SendScintilla(SourceEditor::SCI_DELETERANGE, at, 1L);
    QCOMPARE(endStyled(), length());
}

void TestLongLines::drawnLikeAShortLine_data()
{
    QTest::addColumn<long>("selectionStart");
    QTest::addColumn<long>("selectionEnd");

    QTest::newRow("nothing selected") << 0L << 0L;
    QTest::newRow("a selection across the view") << 30L << 4000L;
}

// The start of a long line draws as the start of a short line with the same characters: the
// drawing passes stop at the view's right side and must leave nothing in the view undrawn.
void TestLongLines::drawnLikeAShortLine()
{
    QFETCH(long, selectionStart);
    QFETCH(long, selectionEnd);

    const QString longLine = longLineOf(kSample);
    // Longer than the view is wide, too short to count as long.
    const QString shortLine = longLine.left(8000);
    QImage pictures[2];
    int i = 0;
    for (const QString &text : {longLine, shortLine}) {
        SourceEditor editor;
        editor.resize(800, 300);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        adoptUnhighlighted(editor, text);
        editor.SendScintilla(SourceEditor::SCI_SETSEL, selectionStart, selectionEnd);
        editor.SendScintilla(SourceEditor::SCI_SETXOFFSET, 0UL);
        // The text area only: the margins may take their widths at different times.
        const int textLeft =
            static_cast<int>(editor.SendScintilla(SourceEditor::SCI_POINTXFROMPOSITION, 0UL, 0L));
        const QImage picture = editor.viewport()->grab().toImage();
        pictures[i++] = picture.copy(textLeft, 0, 600, picture.height());
    }
    QVERIFY(!pictures[0].isNull());
    QCOMPARE(pictures[0], pictures[1]);
}

void TestLongLines::endDrawnLikeAShortLine_data()
{
    QTest::addColumn<bool>("highlighted");

    QTest::newRow("plain") << false;
    QTest::newRow("highlighted") << true;
}

// The end of a line wider than a float counts pixels exactly (over 2^24) stands and is drawn as
// the same text on a short line, to the pixel: a line of megabytes is not drawn with its blanks
// widened or its letters moved near its end. Each character in front of the sample is a whole
// number of pixels wide, so the sample starts at the same fraction of a pixel in both.
void TestLongLines::endDrawnLikeAShortLine()
{
    QFETCH(bool, highlighted);

    const QString front = QStringLiteral("中");
    constexpr int kFronts = 1400000;
    QList<long> positions[2];
    QImage pictures[2];
    for (int i = 0; i < 2; ++i) {
        SourceEditor editor;
        editor.resize(800, 300);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        adopt(editor, highlighted, front.repeated(i == 0 ? kFronts : 1) + kSample);
        editor.SendScintilla(SourceEditor::SCI_SETCARETPERIOD, 0UL);
        const long start = front.toUtf8().size() * (i == 0 ? kFronts : 1);
        const long end = editor.SendScintilla(SourceEditor::SCI_GETLENGTH);
        show(editor, end);
        const auto x = [&editor](long pos) {
            return editor.SendScintilla(SourceEditor::SCI_POINTXFROMPOSITION, 0UL, pos);
        };
        // The last front character starts the view in both.
        const long lastFront = start - front.toUtf8().size();
        editor.SendScintilla(SourceEditor::SCI_SETXOFFSET, x(lastFront) - x(0));
        editor.viewport()->repaint();
        positions[i] = xPositions(editor, 0, start, end);
        const int textLeft = static_cast<int>(x(lastFront));
        const QImage picture = editor.viewport()->grab().toImage();
        pictures[i] = picture.copy(textLeft, 0, 700, picture.height());
    }
    QCOMPARE(positions[0].size(), positions[1].size());
    for (qsizetype i = 0; i < positions[0].size(); ++i) {
        QVERIFY2(positions[0][i] - positions[0][0] == positions[1][i] - positions[1][0],
                 qPrintable(QStringLiteral("character %1: %2, not %3")
                                .arg(i)
                                .arg(positions[0][i] - positions[0][0])
                                .arg(positions[1][i] - positions[1][0])));
    }
    QVERIFY(!pictures[0].isNull());
    if (pictures[0] != pictures[1]) {
        pictures[0].save(QDir::temp().filePath(QStringLiteral("long-line-end.png")));
        pictures[1].save(QDir::temp().filePath(QStringLiteral("short-line.png")));
    }
    QVERIFY(pictures[0] == pictures[1]);
}

QTEST_MAIN(TestLongLines)
#include "tst_long_lines.moc"
