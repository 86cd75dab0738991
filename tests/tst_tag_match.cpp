/*
 * Tests the tag and brace matching, both through a live editor window and by calling matchTagAt
 * and matchBraceAt on byte windows directly. The editor tests set the text and caret with
 * setTextWithCaret, let the editor repaint with settle, and then read the two indicators back as
 * bracketed text with markedText. The direct tests build TextWindow values by hand to control how
 * far the search may look. Each test gets a fresh EditorWindow from init, and cleanup checks that
 * no top-level window outlives it.
 */
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "checking/TagMatch.h"
#include "editor/SourceEditor.h"

#include <QtTest>

#include <memory>

using namespace TestSupport;

namespace {

using Sci = QsciScintillaBase;

// The text with its marks drawn in: [pair] and {unpartnered}.
QString markedText(SourceEditor &editor)
{
    // Indicator positions are byte positions, so the walk runs over the UTF-8 bytes rather than
    // over QString characters.
    const QByteArray bytes = editor.utf8Text().toByteArray();
    QByteArray shown;
    auto markAt = [&editor](int indicator, qsizetype position) {
        return editor.SendScintilla(Sci::SCI_INDICATORVALUEAT, indicator, long(position)) != 0;
    };
    // Whether the previous byte carried each mark, so that only the edges of a run print a
    // bracket.
    bool inPair = false;
    bool inUnpartnered = false;
    // The loop goes one step past the last byte so that a run reaching the end of the text still
    // gets its closing bracket; at that step both marks count as absent.
    for (qsizetype at = 0; at <= bytes.size(); ++at) {
        const bool pair = at < bytes.size() && markAt(SourceEditor::kPairIndicator, at);
        const bool unpartnered =
            at < bytes.size() && markAt(SourceEditor::kUnpartneredIndicator, at);
        // Runs that close are written before runs that open, so two runs meeting at one byte read
        // as "][" rather than "[]".
        if (inPair && !pair)
            shown += ']';
        if (inUnpartnered && !unpartnered)
            shown += '}';
        if (pair && !inPair)
            shown += '[';
        if (unpartnered && !inUnpartnered)
            shown += '{';
        inPair = pair;
        inUnpartnered = unpartnered;
        // On the extra step past the end there is no byte left to copy.
        if (at < bytes.size())
            shown += bytes[at];
    }
    return QString::fromUtf8(shown);
}

// Whether the indicator marks any of the text, stepping from run to run of it.
bool hasMarks(SourceEditor &editor, int indicator)
{
    // Scintilla lengths and positions are bytes, as the indicators are.
    const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
    for (long at = 0; at < length;) {
        if (editor.SendScintilla(Sci::SCI_INDICATORVALUEAT, indicator, at) != 0)
            return true;
        // A position outside any run yields the end of the unmarked stretch, so each step jumps a
        // whole run instead of a byte.
        const long end = editor.SendScintilla(Sci::SCI_INDICATOREND, indicator, at);
        // No progress means the run reaches no further, which stops the loop from spinning on a
        // position it has already checked.
        if (end <= at)
            return false;
        at = end;
    }
    return false;
}

// Puts the caret where the text shows '|' (and takes the bar out), as a click would.
void setTextWithCaret(SourceEditor &editor, QString text)
{
    // The text must hold one '|'. The caret is a byte offset: for "中文<di|v>" the part before the
    // bar is 2×3 + 3 = 9 bytes, not 5 characters.
    const qsizetype bar = text.indexOf(u'|');
    const qsizetype caret = text.left(bar).toUtf8().size();
    text.remove(bar, 1);
    editor.setText(text);
    // The caret is set only after setText, since setting the text would move it again.
    editor.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(caret));
}

// Lets the editor paint, which reports the caret move.
void settle(SourceEditor &editor)
{
    // Painting is forced now rather than waited for, so the marks are current when the test reads
    // them.
    editor.viewport()->repaint();
    QCoreApplication::processEvents();
}

// A window that covers the whole text, starting at byte 0, with the whole text's size as its
// bound.
TextWindow wholeText(const QByteArray &text)
{
    return {text, 0, text.size()};
}

} // namespace

class TagMatchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void pairs_data();
    void pairs();
    void marksFollowTheCaret();
    void searchStopsAtItsReach_data();
    void searchStopsAtItsReach();
    void searchStartingInsideARegion_data();
    void searchStartingInsideARegion();
    void marksOfASearchStartingInsideAComment();
    void braces_data();
    void braces();

private:
    // Created anew in init and dropped in cleanup, so no test sees the text or marks left by
    // another.
    std::unique_ptr<EditorWindow> m_window;
};

void TagMatchTest::init()
{
    m_window = std::make_unique<EditorWindow>();
    m_window->show();
    // The marks follow painting, so the window must be on screen before any test sets a caret.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TagMatchTest::cleanup()
{
    m_window.reset();
    // Resetting the pointer must leave no window of its own behind, or the next test would not
    // start clean.
    QVERIFY(visibleTopLevels().isEmpty());
}

void TagMatchTest::pairs_data()
{
    // In the expected text an opening tag's mark covers '<' and the name only, while a closing
    // tag's mark covers the whole tag up to '>'.
    QTest::addColumn<QString>("text"); // '|' is the caret
    QTest::addColumn<QString>("marked");

    QTest::newRow("nested, outer opening") << "<di|v><div>a</div></div>"
                                           << "[<div]><div>a</div>[</div>]";
    QTest::newRow("nested, inner closing") << "<div><div>a</|div></div>"
                                           << "<div>[<div]>a[</div>]</div>";
    QTest::newRow("caret after the name") << "<p|>x</p>"
                                          << "[<p]>x[</p>]";
    QTest::newRow("caret after the bracket") << "<|p class=\"a\">x</p>"
                                             << "[<p] class=\"a\">x[</p>]";
    QTest::newRow("letters in another case") << "<DI|V>x</div>"
                                             << "[<DIV]>x[</div>]";
    // Void, self-closed and commented-out tags get no mark of either kind, not even an unpartnered
    // one, as the rows below show.
    QTest::newRow("void element") << "<b|r><p></p>"
                                  << "<br><p></p>";
    QTest::newRow("void element with attributes") << "<im|g src=\"a.png\"></img>"
                                                  << "<img src=\"a.png\"></img>";
    QTest::newRow("self-closed") << "<di|v/><div></div>"
                                 << "<div/><div></div>";
    QTest::newRow("unpartnered opening") << "<di|v><p></p>"
                                         << "{<div}><p></p>";
    QTest::newRow("unpartnered closing") << "<p></p></di|v>"
                                         << "<p></p>{</div>}";
    QTest::newRow("comment skipped") << "<di|v><!-- </div> --></div>"
                                     << "[<div]><!-- </div> -->[</div>]";
    // A caret inside a comment or a script finds nothing, even when a closing tag of the same name
    // follows it.
    QTest::newRow("caret in a comment") << "<!-- <di|v> --></div>"
                                        << "<!-- <div> --></div>";
    QTest::newRow("script skipped") << "<di|v><script>var s = \"</div>\";</script></div>"
                                    << "[<div]><script>var s = \"</div>\";</script>[</div>]";
    QTest::newRow("caret in a script") << "<script>w(\"<di|v>\");</script></div>"
                                       << "<script>w(\"<div>\");</script></div>";
    QTest::newRow("script pair") << "<scri|pt>if (a<b) x();</script>"
                                 << "[<script]>if (a<b) x();[</script>]";
    QTest::newRow("style skipped") << "<di|v><style>/* <div> */ p {}</style></div>"
                                   << "[<div]><style>/* <div> */ p {}</style>[</div>]";
    QTest::newRow("CDATA skipped") << "<di|v><![CDATA[</div>]]></div>"
                                   << "[<div]><![CDATA[</div>]]>[</div>]";
    QTest::newRow("ASP skipped") << "<di|v><% Response.Write(\"</div>\") %></div>"
                                 << "[<div]><% Response.Write(\"</div>\") %>[</div>]";
    QTest::newRow("'>' in quoted attributes")
        << "<di|v title=\"a>b\"><div class='>'></div></div>"
        << "[<div] title=\"a>b\"><div class='>'></div>[</div>]";
    QTest::newRow("ASP block in a tag") << "<di|v <%= \"> <div>\" %>>a</div>"
                                        << "[<div] <%= \"> <div>\" %>>a[</div>]";
    QTest::newRow("Chinese text before the tags") << "中文<di|v>文字</div>"
                                                  << "中文[<div]>文字[</div>]";
    QTest::newRow("CR LF") << "<ul>\r\n<l|i>a</li>\r\n</ul>"
                           << "<ul>\r\n[<li]>a[</li>]\r\n</ul>";
    QTest::newRow("LF") << "<ul>\n<li>a</li>\n</u|l>"
                        << "[<ul]>\n<li>a</li>\n[</ul>]";
    // A caret in the text between tags or inside an attribute's name or value marks nothing.
    QTest::newRow("caret in text") << "<div>te|xt</div>"
                                   << "<div>text</div>";
    QTest::newRow("caret in an attribute") << "<div cla|ss=\"x\"></div>"
                                           << "<div class=\"x\"></div>";
}

void TagMatchTest::pairs()
{
    QFETCH(QString, text);
    QFETCH(QString, marked);

    SourceEditor &editor = *m_window->editor();
    setTextWithCaret(editor, text);
    settle(editor);
    // The expected text includes the original bytes unchanged; only the brackets are added.
    QCOMPARE(markedText(editor), marked);
}

void TagMatchTest::marksFollowTheCaret()
{
    SourceEditor &editor = *m_window->editor();
    setTextWithCaret(editor, QStringLiteral("<div><p>a</p></div|>"));
    settle(editor);
    QCOMPARE(markedText(editor), QStringLiteral("[<div]><p>a</p>[</div>]"));

    // Into the inner pair: the outer marks go.
    editor.SendScintilla(Sci::SCI_GOTOPOS, 7UL);
    settle(editor);
    // Byte 7 sits between the p and the '>' of "<p>", which still counts as inside that tag's
    // name.
    QCOMPARE(markedText(editor), QStringLiteral("<div>[<p]>a[</p>]</div>"));

    // Typing a name that breaks the pair marks the tag alone; out of the tags, nothing.
    editor.InsertAtCaret(QStringLiteral("re"));
    settle(editor);
    // After "re" is typed at byte 7 the caret stands at 9, on "<pre", and "</p>" no longer matches
    // it.
    QCOMPARE(markedText(editor), QStringLiteral("<div>{<pre}>a</p></div>"));
    // Byte 11 is just before the '<' of "</p>", which counts as outside every tag, so all marks
    // go.
    editor.SendScintilla(Sci::SCI_GOTOPOS, 11UL);
    settle(editor);
    QCOMPARE(markedText(editor), QStringLiteral("<div><pre>a</p></div>"));
}

void TagMatchTest::searchStopsAtItsReach_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("windowStart");
    QTest::addColumn<int>("windowEnd");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("kind");

    // With open being 105 bytes and close 106, the whole text is 211 bytes and "</div>" starts at
    // byte 205.
    const QByteArray filler(100, 'x');
    const QByteArray open = "<div>" + filler;
    const QByteArray close = filler + "</div>";
    constexpr int none = int(TagMatch::Kind::None);
    constexpr int pair = int(TagMatch::Kind::Pair);
    constexpr int unpartnered = int(TagMatch::Kind::Unpartnered);
    // The window ends at 150, before the partner at 205, and the text goes on, so nothing can be
    // said: None, not Unpartnered.
    QTest::newRow("opening, partner beyond the window") << open + close << 0 << 150 << 2 << none;
    // Here the window reaches the text's real end at 105 with no closing tag seen, so the tag is
    // known to be unpartnered.
    QTest::newRow("opening, text searched to its end") << open << 0 << 105 << 2 << unpartnered;
    QTest::newRow("opening, partner inside the window") << open + close << 0 << 211 << 2 << pair;
    // The caret at 208 is inside "</div>", whose partner at 0 lies before the window's start at
    // 50.
    QTest::newRow("closing, partner before the window") << open + close << 50 << 211 << 208 << none;
    // In this text alone "</div>" runs from 100 to 106; the window starts at the text's start, so
    // the missing opening tag is known.
    QTest::newRow("closing, text searched from its start")
        << close << 0 << 106 << 103 << unpartnered;
}

void TagMatchTest::searchStopsAtItsReach()
{
    QFETCH(QByteArray, text);
    QFETCH(int, windowStart);
    QFETCH(int, windowEnd);
    QFETCH(int, caret);
    QFETCH(int, kind);

    // The window holds only the sliced bytes; windowStart tells where they sit in the text and
    // text.size() where the text really ends.
    const TextWindow window{QByteArrayView(text).sliced(windowStart, windowEnd - windowStart),
                            windowStart, text.size()};
    // The caret is given in whole-text positions, not positions within the slice.
    QCOMPARE(int(matchTagAt(window, caret).kind), kind);
}

void TagMatchTest::searchStartingInsideARegion_data()
{
    // '^' is where the search starts, the bytes before it the lead-in; '|' is the caret; '@'
    // stands before the partner's '<' when there is one.
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("comment") << QByteArray("<div><!-- ^<div> --></di|v>");
    QTest::newRow("caret in the comment") << QByteArray("<!-- ^<p>a</|p> -->");
    QTest::newRow("comment holding a script, searching forward")
        << QByteArray("<!-- ^<script> --><di|v>a@</div>");
    QTest::newRow("script holding tags") << QByteArray("<script>w(\"^<div>\");</script></di|v>");
    QTest::newRow("script in capitals") << QByteArray("<SCRIPT>w(\"^<div>\")</SCRIPT></di|v>");
    QTest::newRow("caret in the script") << QByteArray("<script>w(\"^<p>a</|p>\")</script>");
    QTest::newRow("style") << QByteArray("<style>/* ^<div> */ p {}</style></di|v>");
    QTest::newRow("ASP block") << QByteArray("<% Response.Write(\"^<div>\") %></di|v>");
    QTest::newRow("CDATA section") << QByteArray("<![CDATA[ ^<div> ]]></di|v>");
    QTest::newRow("comment closed before the search")
        << QByteArray("<!-- <div> -->^@<div>a</di|v>");
    // Beyond the caret's reach nothing is known: the lead-in holds no partners.
    QTest::newRow("partner in the lead-in") << QByteArray("<div>^<!-- x -->a</di|v>");
}

// The window a caret's search looks at may start anywhere, inside a comment, a script or a
// style sheet included: the tags there are never partners.
void TagMatchTest::searchStartingInsideARegion()
{
    QFETCH(QByteArray, text);

    // The markers are removed in the order '^', '|', '@', so each later index already counts in
    // the removal of the earlier ones.
    const qsizetype searchStart = text.indexOf('^');
    text.remove(searchStart, 1);
    const qsizetype caret = text.indexOf('|');
    text.remove(caret, 1);
    const qsizetype partner = text.indexOf('@');
    if (partner >= 0)
        text.remove(partner, 1);
    // Only '@' is still in the text when the caret is found, so a partner before the caret shifts
    // the caret back by one byte. For "<!-- <div> -->^@<div>a</di|v>" the partner is at 14 and the
    // caret moves from 25 to 24.
    const qsizetype caretAfter = caret - (partner >= 0 && partner < caret ? 1 : 0);

    // The fourth value is where the search starts; the bytes from 0 up to it are the lead-in.
    const TextWindow window{text, 0, text.size(), searchStart};
    const TagMatch match = matchTagAt(window, caretAfter);
    if (partner < 0) {
        QCOMPARE(int(match.kind), int(TagMatch::Kind::None));
    } else {
        QCOMPARE(int(match.kind), int(TagMatch::Kind::Pair));
        // The partner's start is the position of its '<', which is where '@' stood.
        QCOMPARE(match.partner.start, partner);
    }
}

// In the editor: the search window of a caret more than its reach into a page starts inside a
// comment that holds an opening tag.
void TagMatchTest::marksOfASearchStartingInsideAComment()
{
    SourceEditor &editor = *m_window->editor();
    // At this size the caret's search window starts inside the comment, after the outer "<div>",
    // so neither the outer tag nor the one in the comment can be its partner.
    const QString filler = QStringLiteral("注释里的文字。").repeated(40000); // 840,000 bytes
    setTextWithCaret(editor, QStringLiteral("<div>\n<!--\n") + filler +
                                 QStringLiteral("\n<div>\n") + filler +
                                 QStringLiteral("\n-->\n</di|v>\n"));
    settle(editor);
    // Neither indicator may mark anything: the missing partner is unknown rather than absent, so
    // no unpartnered mark either.
    QVERIFY(!hasMarks(editor, SourceEditor::kPairIndicator));
    QVERIFY(!hasMarks(editor, SourceEditor::kUnpartneredIndicator));

    // Within reach of the caret, the tag before the comment is its partner.
    setTextWithCaret(editor, QStringLiteral("<div>\n<!--\n<div>\n-->\n</di|v>\n"));
    settle(editor);
    // The same layout in a few bytes: the tag inside the comment is passed over and the outer tag
    // is taken.
    QCOMPARE(markedText(editor), QStringLiteral("[<div]>\n<!--\n<div>\n-->\n[</div>]\n"));
}

void TagMatchTest::braces_data()
{
    QTest::addColumn<QByteArray>("text");
    // Braces pair only with braces of the same letter, so a letter stands for a lexer style; an
    // empty column gives every byte the same style.
    QTest::addColumn<QByteArray>("styles"); // one letter per byte; braces pair within a style
    QTest::addColumn<int>("at");
    // In "f(a(b)c)" the brace at 1 skips the inner pair at 3 and 5 and pairs with 7.
    QTest::addColumn<int>("partner"); // -1: unpartnered, -2: nothing known or no brace

    QTest::newRow("nested forward") << QByteArray("f(a(b)c)") << QByteArray() << 1 << 7;
    QTest::newRow("nested backward") << QByteArray("{[()]}") << QByteArray() << 5 << 0;
    QTest::newRow("other kinds ignored") << QByteArray("(])") << QByteArray() << 0 << 2;
    QTest::newRow("unpartnered") << QByteArray("(()") << QByteArray() << 0 << -1;
    QTest::newRow("not a brace") << QByteArray("abc") << QByteArray() << 1 << -2;
    // Styles "aasssa" put the quoted ')' at 3 in style s, so the '(' at 1, in style a, passes it
    // and pairs with 5.
    QTest::newRow("brace in a string skipped")
        << QByteArray("f(\")\")") << QByteArray("aasssa") << 1 << 5;
}

void TagMatchTest::braces()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, styles);
    QFETCH(int, at);
    QFETCH(int, partner);

    const auto styleAt = [&styles](qsizetype position) {
        // Without styles every byte reads as style 0, so every brace takes part.
        return styles.isEmpty() ? 0 : int(styles[position]);
    };
    // The brace search is given the whole text, so its answers are never limited by a window's
    // edge.
    const TagMatch match = matchBraceAt(wholeText(text), at, styleAt);
    switch (match.kind) {
    case TagMatch::Kind::Pair:
        // The brace's own span is always the single byte under the caret.
        QCOMPARE(match.tag, (TextSpan{at, at + 1}));
        QCOMPARE(int(match.partner.start), partner);
        break;
    case TagMatch::Kind::Unpartnered:
        // The partner column codes the kind: -1 is unpartnered, -2 is nothing known or no brace at
        // all.
        QCOMPARE(-1, partner);
        break;
    case TagMatch::Kind::None:
        QCOMPARE(-2, partner);
        break;
    }
}

QTEST_MAIN(TagMatchTest)
#include "tst_tag_match.moc"
