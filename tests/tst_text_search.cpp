// The search engine on text alone: patterns, case, whole words, wrapping, direction, bad and
// hopeless patterns, substitution, stray bytes and Chinese classes, with no window or editor.
#include "search/PatternMatcher.h"
#include "search/ReplacementWriter.h"
#include "search/SearchEngine.h"

#include <QtTest>

namespace {

// Option letters: c case, w whole word, r regular expression, b backwards, n no wrap-around.
SearchOptions optionsFrom(const QString &pattern, const QString &letters)
{
    // With no letters the search is plain, of any case, forwards and wrapping: wrapping is on
    // unless 'n' turns it off.
    SearchOptions options;
    options.text = pattern;
    options.matchCase = letters.contains(u'c');
    options.wholeWord = letters.contains(u'w');
    options.regularExpression = letters.contains(u'r');
    options.backwards = letters.contains(u'b');
    options.wrapAround = !letters.contains(u'n');
    return options;
}

// The byte offset of a character offset, as the user counts.
long byteOffset(const QString &text, int character)
{
    // For "xx 中A" the fourth character lies after "xx 中", 2 + 1 + 3 = 6 bytes in.
    return long(text.left(character).toUtf8().size());
}

int characterOffset(const QByteArray &utf8, long byte)
{
    // The inverse of byteOffset: byte 3 of "中a" is one character in.
    return int(QString::fromUtf8(utf8.left(byte)).size());
}

// Find Next over bytes held by the test.
SearchEngine::Found findIn(QByteArrayView text, const SearchOptions &options, long selectionStart,
                           long selectionEnd, qint64 limitMs)
{
    // A selection whose start and end are equal is a caret; the last value is a time limit in
    // milliseconds for this one call.
    ByteText source(text);
    return SearchEngine::findNext(source, options, selectionStart, selectionEnd, limitMs);
}

int countAll(const QByteArray &text, const SearchOptions &options, qint64 sliceMs,
             SearchEngine::Problem *problem = nullptr)
{
    ByteText source(text);
    SearchEngine::MatchCount count;
    // Each call does one slice of the count and keeps its place in count, so the loop runs until
    // the count says it is done.
    while (!count.done)
        SearchEngine::countMatches(source, options, count, sliceMs);
    // Callers that pass no pointer ignore the problem; the count is returned either way.
    if (problem)
        *problem = count.problem;
    return count.count;
}

// A stray byte of a file as the editor keeps it: a character of a private range.
QByteArray strayMark(unsigned char byte)
{
    // Each byte gets a code point of its own, 0x10FE00 plus the byte, so 0xD6 becomes U+10FED6; in
    // UTF-8 every such mark takes four bytes.
    const char32_t code = 0x10FE00 + byte;
    return QString::fromUcs4(&code, 1).toUtf8();
}

} // namespace

class TextSearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void find_data();
    void find();
    void wrapAroundAndNotFound();
    void emptyMatchAtTheCaretIsPassed();
    void findsAroundStrayBytes_data();
    void findsAroundStrayBytes();
    void wholeWords_data();
    void wholeWords();
    void badPatterns_data();
    void badPatterns();
    void regexOverALongLine_data();
    void regexOverALongLine();
    void backtrackingPatternsStop_data();
    void backtrackingPatternsStop();
    void matcherResumesWhereItPaused_data();
    void matcherResumesWhereItPaused();
    void countInSlicesMatchesOnePass();
    void replaceAll_data();
    void replaceAll();
    void writerPieces_data();
    void writerPieces();
    void writerFollowsPositions_data();
    void writerFollowsPositions();
};

void TextSearchTest::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("options");
    // Start and end are in characters, so rows with Chinese or Greek read as a user counts; count
    // is the number of matches in the whole text, caret aside.
    QTest::addColumn<int>("start"); // in characters
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("count");

    QTest::newRow("plain, any case") << "xx Abc abc ABC" << 0 << "abc"
                                     << "" << 3 << 6 << 3;
    QTest::newRow("case counts") << "xx Abc abc ABC" << 0 << "abc"
                                 << "c" << 7 << 10 << 1;
    QTest::newRow("whole word") << "concat cat cats" << 0 << "cat"
                                << "w" << 7 << 10 << 1;
    // From the caret at 8 backwards, the match ending at the caret is the first found: 6 to 8.
    QTest::newRow("backwards") << "ab ab ab" << 8 << "ab"
                               << "b" << 6 << 8 << 3;
    QTest::newRow("backwards, any case") << "ab AB aB x" << 7 << "Ab"
                                         << "b" << 3 << 5 << 3;
    QTest::newRow("any case around Chinese") << "xx 中A 中a" << 0 << "中a"
                                             << "" << 3 << 5 << 2;
    QTest::newRow("from the caret on") << "ab ab ab" << 1 << "ab"
                                       << "" << 3 << 5 << 3;
    // 丰 shares its first two bytes with 中: a class read byte by byte matches it too.
    QTest::newRow("Chinese class") << "丰乐中国文" << 0 << "[中文]"
                                   << "r" << 2 << 3 << 2;
    QTest::newRow("Chinese class run") << "丰中文字" << 0 << "[中文]+"
                                       << "r" << 1 << 3 << 1;
    QTest::newRow("any case keeps Chinese apart") << "木本末本" << 0 << "本"
                                                  << "" << 1 << 2 << 2;
    // The caret at 6 is past "id=12", so the next match is "id=345" at 7 to 13.
    QTest::newRow("regex group") << "id=12; id=345" << 6 << R"(id=(\d+))"
                                 << "r" << 7 << 13 << 2;
    // From inside the first 中文, the search skips 中文字 at 3, where the match runs on into 字, and
    // takes 中文 at 7.
    QTest::newRow("Chinese whole word") << "中文 中文字 中文" << 1 << "中文"
                                        << "w" << 7 << 9 << 2;
    // Case folds beyond ASCII, in plain text and in patterns alike.
    QTest::newRow("Greek any case") << "xx ΑΒΓ" << 0 << "αβγ"
                                    << "" << 3 << 6 << 1;
    // The caret at 1 is past the start of ＡＢＣ, so the next match is ａｂｃ at 4.
    QTest::newRow("full-width any case") << "ＡＢＣ ａｂｃ" << 1 << "ａｂｃ"
                                         << "" << 4 << 7 << 2;
    QTest::newRow("Cyrillic pattern any case") << "Привет ПРИВЕТ" << 1 << "прив[а-я]т"
                                               << "r" << 7 << 13 << 2;
    QTest::newRow("Greek case counts") << "ΑΒΓ αβγ" << 0 << "αβγ"
                                       << "c" << 4 << 7 << 1;
    // From the caret at 10, "ab3" at 8 to 11 ends after the caret and is not taken; a backward
    // match must end at or before it, so "ab2" at 4 to 7 is found.
    QTest::newRow("regex backwards") << "ab1 ab2 ab3" << 10 << R"(ab\d)"
                                     << "rb" << 4 << 7 << 3;
    QTest::newRow("regex backwards, any case beyond ASCII") << "Ωa ωa x" << 6 << "ωA"
                                                            << "rb" << 3 << 5 << 2;
    // \S, \D and \W take Chinese characters too.
    QTest::newRow("negated shorthands over Chinese")
        << "xx <!-- 页尾标记 --> 中9 文_" << 0 << R"(<!-- 页尾\S+ -->\W\D\d\W\W[\W_])"
        << "r" << 3 << 22 << 1;
    QTest::newRow("escaped backslash before S") << "中\\S\\S" << 0 << R"(\\S)"
                                                << "r" << 1 << 3 << 2;
    // The caret at 1 is past the first line start; the next one comes after the whole CR LF, at 4.
    QTest::newRow("regex line start") << "ab\r\nab" << 1 << "^ab"
                                      << "r" << 4 << 6 << 2;
    QTest::newRow("regex line end before CR LF") << "xa\r\nya" << 0 << "a$"
                                                 << "r" << 1 << 2 << 2;
    QTest::newRow("regex line end before CR") << "xa\rya" << 0 << "a$"
                                              << "r" << 1 << 2 << 2;
    // After the empty match at the caret the search goes on past the whole CR LF.
    QTest::newRow("regex line end, CR LF taken whole") << "a\r\nb" << 1 << "$"
                                                       << "r" << 4 << 4 << 2;
}

void TextSearchTest::find()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, pattern);
    QFETCH(QString, options);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, count);

    const QByteArray utf8 = text.toUtf8();
    const SearchOptions search = optionsFrom(pattern, options);
    // The engine works in bytes, so the caret is turned into a byte offset first and the match is
    // turned back into characters below.
    const long at = byteOffset(text, caret);
    const SearchEngine::Found found = findIn(utf8, search, at, at, 1000);
    // Either outcome is accepted: this test checks where the match is, not whether the search had
    // to wrap.
    QVERIFY(found.outcome == SearchEngine::Outcome::Found ||
            found.outcome == SearchEngine::Outcome::FoundAfterWrap);
    QCOMPARE(characterOffset(utf8, found.match.start), start);
    QCOMPARE(characterOffset(utf8, found.match.end), end);
    // A slice of -1 counts in one pass without pausing.
    QCOMPARE(countAll(utf8, search, -1), count);
}

void TextSearchTest::wrapAroundAndNotFound()
{
    const QByteArray text("red green red");
    ByteText source(text);
    using Outcome = SearchEngine::Outcome;
    SearchOptions options = optionsFrom(QStringLiteral("green"), QString());
    // "red green red" has no "green" after byte 12, so the search wraps to the start and finds it
    // at 4 to 9.
    SearchEngine::Found found = SearchEngine::findNext(source, options, 12, 12, 1000);
    QCOMPARE(found.outcome, Outcome::FoundAfterWrap);
    QCOMPARE(found.match, (MatchRange{4, 9}));
    // Backwards from before the match, the search wraps from the end.
    options.backwards = true;
    // Backwards from 2 there is nothing before the caret, so the search wraps from the end and
    // finds the same match.
    found = SearchEngine::findNext(source, options, 2, 2, 1000);
    QCOMPARE(found.outcome, Outcome::FoundAfterWrap);
    QCOMPARE(found.match, (MatchRange{4, 9}));
    // The selected match itself is passed over, and without wrapping there is no other.
    options = optionsFrom(QStringLiteral("green"), QStringLiteral("n"));
    // A selection of 4 to 9 is exactly the match, so it is passed over.
    found = SearchEngine::findNext(source, options, 4, 9, 1000);
    QCOMPARE(found.outcome, Outcome::NotFound);
    QVERIFY(!found.match.found());
    // A pattern found nowhere stays NotFound even when wrapping is allowed.
    options.text = QStringLiteral("blue");
    options.wrapAround = true;
    QCOMPARE(SearchEngine::findNext(source, options, 0, 0, 1000).outcome, Outcome::NotFound);
    // An empty pattern is NotFound rather than a match at the caret.
    options.text.clear();
    QCOMPARE(SearchEngine::findNext(source, options, 0, 0, 1000).outcome, Outcome::NotFound);
}

// An empty match where the caret stands would be found again and again: the next is taken.
void TextSearchTest::emptyMatchAtTheCaretIsPassed()
{
    const QByteArray text = QStringLiteral("中a").toUtf8();
    ByteText source(text);
    const SearchOptions options = optionsFrom(QStringLiteral("x*"), QStringLiteral("r"));
    // In "中a", 中 takes bytes 0 to 3. From 0 the empty match at the caret is passed, and the next
    // is at 3, not at 1 or 2 inside 中.
    QCOMPARE(SearchEngine::findNext(source, options, 0, 0, 1000).match, (MatchRange{3, 3}));
    // From 3 the next empty match is at the end, 4.
    QCOMPARE(SearchEngine::findNext(source, options, 3, 3, 1000).match, (MatchRange{4, 4}));
}

void TextSearchTest::findsAroundStrayBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("options");
    QTest::addColumn<long>("start");
    QTest::addColumn<long>("end");
    QTest::addColumn<int>("count");

    // Bytes that are no UTF-8, as a buffer may hold them.
    const QByteArray raw("ab\x80"
                         "cd \xff"
                         "cd");
    // The literal is split so that "cd" after \x80 and \xff is not read as more hex digits of the
    // escape. The bytes are a b \x80 c d space \xff c d, so the first "cd" is at 3 to 5.
    QTest::newRow("plain around raw bytes") << raw << "cd"
                                            << "c" << 3L << 5L << 2;
    QTest::newRow("any case around raw bytes") << raw << "CD"
                                               << "" << 3L << 5L << 2;
    QTest::newRow("regex around raw bytes") << raw << "c."
                                            << "r" << 3L << 5L << 2;
    // The stray bytes on either side of Ω's two bytes do not join it into another character: the
    // match is Ω alone, 1 to 3.
    QTest::newRow("any case beyond ASCII around raw bytes") << QByteArray("\xe4Ω\xb8") << "ω"
                                                            << "" << 1L << 3L << 1;
    // Stray bytes of a file kept as marks: a class of Chinese never takes one.
    const QByteArray marks = strayMark(0xD6) + QStringLiteral("中").toUtf8() + strayMark(0xD0);
    // The marks take bytes 0 to 4 and 7 to 11, so the class run is 中 alone, 4 to 7.
    QTest::newRow("Chinese class beside marks") << marks << "[中文]+"
                                                << "r" << 4L << 7L << 1;
    // The first character is a whole four-byte mark, not its first byte.
    QTest::newRow("any character takes a whole mark") << marks << "^."
                                                      << "r" << 0L << 4L << 1;
}

void TextSearchTest::findsAroundStrayBytes()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, pattern);
    QFETCH(QString, options);
    QFETCH(long, start);
    QFETCH(long, end);
    QFETCH(int, count);

    const SearchOptions search = optionsFrom(pattern, options);
    // Positions are compared in bytes here, since the text is not all valid UTF-8.
    const SearchEngine::Found found = findIn(text, search, 0, 0, 1000);
    QCOMPARE(found.match, (MatchRange{start, end}));
    QCOMPARE(countAll(text, search, -1), count);
}

void TextSearchTest::wholeWords_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("count");

    // "cat", "cat." and "(cat)" count; "concat" and "cat_" do not, since _ joins a word.
    QTest::newRow("ASCII") << QByteArray("cat concat cat_ cat. (cat)") << "cat" << 3;
    // "a1" and "1a" hold no whole word a, so only the two lone a count.
    QTest::newRow("digits join words") << QByteArray("a1 a 1a a") << "a" << 2;
    QTest::newRow("Chinese") << QStringLiteral("中文，中文字 中文").toUtf8() << "中文" << 2;
    QTest::newRow("punctuation run") << QByteArray("a-- -- --- x--") << "--" << 3;
    QTest::newRow("at both ends") << QByteArray("cat") << "cat" << 1;
    QTest::newRow("beside a stray mark") << strayMark(0x80) + "cat" + strayMark(0x81) << "cat" << 1;
    // The split keeps "ca" from being read as hex digits of \xff.
    QTest::newRow("beside a raw byte") << QByteArray("\xff"
                                                     "cat \x80")
                                       << "cat" << 1;
}

// Words as a text editor has them: a match that goes on into a letter, digit or _ beside it
// is no whole word; bytes that form no character count as punctuation.
void TextSearchTest::wholeWords()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, pattern);
    QFETCH(int, count);

    // Only the whole-word option is set, so matching is plain and of any case.
    QCOMPARE(countAll(text, optionsFrom(pattern, QStringLiteral("w")), -1), count);
}

void TextSearchTest::badPatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::newRow("unclosed group") << "(ab";
    // A single byte of a character is never asked for.
    QTest::newRow("single byte") << "\\C";
    // The class range runs backwards, from z down to a.
    QTest::newRow("bad class") << "[z-a]";
}

void TextSearchTest::badPatterns()
{
    QFETCH(QString, pattern);

    // The text holds a Chinese character so that a single-byte pattern would have a character to
    // split.
    const QByteArray text = QStringLiteral("abc中").toUtf8();
    const SearchOptions options = optionsFrom(pattern, QStringLiteral("r"));
    // Find, count and replace must all give the same verdict for a bad pattern.
    QCOMPARE(findIn(text, options, 0, 0, 1000).outcome, SearchEngine::Outcome::BadPattern);
    SearchEngine::Problem problem = SearchEngine::Problem::None;
    QCOMPARE(countAll(text, options, -1, &problem), 0);
    QCOMPARE(problem, SearchEngine::Problem::BadPattern);
    // Replace All with a bad pattern returns the text unchanged, with the problem set.
    const SearchEngine::ReplacedText replaced =
        SearchEngine::replaceAll(text, options, QStringLiteral("x"));
    QCOMPARE(replaced.problem, SearchEngine::Problem::BadPattern);
    QCOMPARE(replaced.text, text);
    // The same text as a plain pattern is no problem.
    QCOMPARE(findIn(text, optionsFrom(pattern, QString()), 0, 0, 1000).outcome,
             SearchEngine::Outcome::NotFound);
}

void TextSearchTest::regexOverALongLine_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("start"); // in bytes of the line below
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("count");

    // The line: <p class="x"> , 200,000 letters a, z</p>
    constexpr int letters = 200000;
    // The prefix "<p class=\"x\">" is 13 bytes, so the letters run from 13 and 'z' ends at 14 +
    // letters. The first 'a' is the one in "class", at 5.
    QTest::newRow("greedy to the end") << "a.*z" << 5 << 14 + letters << 1;
    // The '=' is at 8, and ="x" ends at 12.
    QTest::newRow("quoted value") << R"(="[^"]*")" << 8 << 12 << 1;
    QTest::newRow("lazy across the line") << "<p.*?z" << 0 << 14 + letters << 1;
    // The run of letters starts right after the prefix, at 13.
    QTest::newRow("run of letters") << "a{1000,}" << 13 << 13 + letters << 1;
}

// Minified pages hold lines of megabytes: a pattern over one must neither overflow the stack
// nor miss its match.
void TextSearchTest::regexOverALongLine()
{
    QFETCH(QString, pattern);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, count);

    // The text is one line with no line break, 200,019 bytes long.
    const QByteArray text = "<p class=\"x\">" + QByteArray(200000, 'a') + "z</p>";
    const SearchOptions options = optionsFrom(pattern, QStringLiteral("r"));
    const SearchEngine::Found found = findIn(text, options, 0, 0, 1000);
    QCOMPARE(found.match, (MatchRange{start, end}));
    // The count runs in slices of 20 ms and must still find the one match.
    QCOMPARE(countAll(text, options, 20), count);
}

void TextSearchTest::backtrackingPatternsStop_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");

    // The letters are followed by 'x', which the pattern cannot match, so the search has to try
    // every way of splitting the letters among the groups.
    QTest::newRow("nested stars") << "(a*)*b" << QString(20000, u'a') + QStringLiteral("xb");
    QTest::newRow("nested pluses") << "(x+x+)+y" << QString(20000, u'x') + QStringLiteral("zy");
    // Only 19 letters a: the twenty groups try every way to share the text before failing.
    QTest::newRow("repeated greedy group")
        << "(.*a){20}" << (QString(1000, u'b') + QStringLiteral("a")).repeated(19);
}

// A pattern that would backtrack for ages is given up, finding, counting and replacing alike,
// and replacing changes nothing then.
void TextSearchTest::backtrackingPatternsStop()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);

    const QByteArray utf8 = text.toUtf8();
    ByteText source(utf8);
    SearchOptions options = optionsFrom(pattern, QStringLiteral("r"));
    QCOMPARE(SearchEngine::findNext(source, options, 0, 0, 1000).outcome,
             SearchEngine::Outcome::TooComplex);
    // Backwards from the middle, every start position before the caret is a hopeless one.
    options.backwards = true;
    // Half the bytes; the text is ASCII except in rows that hold none, so this lands on a
    // character's edge.
    const long middle = long(utf8.size() / 2);
    QCOMPARE(SearchEngine::findNext(source, options, middle, middle, 1000).outcome,
             SearchEngine::Outcome::TooComplex);
    SearchEngine::Problem problem = SearchEngine::Problem::None;
    // The count is taken for its problem only; its figure is not checked.
    countAll(utf8, options, 20, &problem);
    QCOMPARE(problem, SearchEngine::Problem::TooComplex);
    const SearchEngine::ReplacedText replaced =
        SearchEngine::replaceAll(utf8, options, QStringLiteral("-"));
    QCOMPARE(replaced.problem, SearchEngine::Problem::TooComplex);
    // A pattern given up replaces nothing: the count is 0 and the bytes are the same.
    QCOMPARE(replaced.count, 0);
    QVERIFY(replaced.text == utf8);
}

void TextSearchTest::matcherResumesWhereItPaused_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("regularExpression");
    QTest::addColumn<QString>("text");

    const QString mixed = QStringLiteral("中a文 ab\r\nΩ b中 ").repeated(3000);
    QTest::newRow("letter") << "b" << true << mixed;
    QTest::newRow("Chinese literal") << "中" << false << mixed;
    QTest::newRow("any case literal") << "ω B" << false << mixed;
    QTest::newRow("class across characters") << "[文Ω][ a]" << true << mixed;
    QTest::newRow("line start") << "^Ω" << true << mixed;
    QTest::newRow("empty matches") << "x*" << true << QStringLiteral("中a").repeated(300);
}

// Searching in windows that pause after every call finds the same matches as one search
// that never pauses, forwards and backwards, whatever characters the windows cut.
void TextSearchTest::matcherResumesWhereItPaused()
{
    QFETCH(QString, pattern);
    QFETCH(bool, regularExpression);
    QFETCH(QString, text);

    const QByteArray subject = text.toUtf8();
    // The third argument is passed the same for every row; the rows differ only in pattern and
    // kind.
    PatternMatcher matcher(pattern,
                           regularExpression ? PatternMatcher::Kind::RegularExpression
                                             : PatternMatcher::Kind::Literal,
                           true);
    QVERIFY(matcher.isValid());
    using Result = PatternMatcher::Result;
    // A pause of -1 never pauses; 0 pauses after every call, which is what the comparison against
    // -1 tests.
    const auto forwardStarts = [&](qint64 pauseAfterMs) {
        QList<qsizetype> starts;
        PatternMatcher::Pace pace(pauseAfterMs);
        qsizetype from = 0;
        for (;;) {
            PatternMatcher::Match match;
            const Result result = matcher.findForward(subject, from, subject.size(), match, pace);
            // A paused call is repeated with the same arguments until it finds a match or fails.
            if (result == Result::Paused)
                continue;
            if (result != Result::Found)
                break;
            starts << match.start;
            // The next search starts one character past the match start, which also moves past
            // empty matches.
            from = match.start + 1;
            // Continuation bytes have the top bits 10, so this skips to the next character's first
            // byte: after a match at 中 at byte 0, from goes to 3, not 1.
            while (from < subject.size() && (subject[from] & 0xC0) == 0x80)
                ++from;
        }
        return starts;
    };
    // Backwards, each search looks for the last match starting before high, and the found starts
    // are gathered from the end of the text towards its start.
    const auto backwardStarts = [&](qint64 pauseAfterMs) {
        QList<qsizetype> starts;
        qsizetype high = subject.size();
        // The end limit caps how far a match may reach; it stays at the text's end, so a match may
        // end after high.
        qsizetype endLimit = high;
        for (;;) {
            // Each search afresh, as each Shift+F3 is.
            PatternMatcher::Pace pace(pauseAfterMs);
            PatternMatcher::Match match;
            // Matches are searched between 0 and high; as forwards, a pause is followed by another
            // call.
            const Result result = matcher.findBackward(subject, 0, high, endLimit, match, pace);
            if (result == Result::Paused)
                continue;
            if (result != Result::Found)
                break;
            // Prepending keeps the list in ascending order, so it can be compared with the forward
            // one.
            starts.prepend(match.start);
            // The next search must find a match starting before this one.
            high = match.start;
            endLimit = subject.size();
        }
        return starts;
    };
    // The unpaused forward search is the reference for every other way of searching.
    const QList<qsizetype> expected = forwardStarts(-1);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(forwardStarts(0), expected);
    // Backwards, a match never starts where the search starts: not even an empty one at the end.
    QList<qsizetype> beforeTheEnd = expected;
    // Only the row of empty matches has one at the end of the text, which a forward search finds
    // and a backward one never does.
    if (beforeTheEnd.last() == subject.size())
        beforeTheEnd.removeLast();
    // Paused and unpaused backward searches must agree, and both must agree with the forward list
    // less that final empty match.
    QCOMPARE(backwardStarts(0), backwardStarts(-1));
    QCOMPARE(backwardStarts(0), beforeTheEnd);
}

// A count taken in slices that pause at once comes to the same figure as one pass.
void TextSearchTest::countInSlicesMatchesOnePass()
{
    // The mixed text holds Chinese, Greek, CR LF and ASCII so that a pause can fall next to a
    // character of any length.
    const QByteArray text = QStringLiteral("中a文 ab\r\nΩ b中 ").repeated(2000).toUtf8();
    for (const SearchOptions &options : {optionsFrom(QStringLiteral("b"), QStringLiteral("c")),
                                         optionsFrom(QStringLiteral("ω b"), QString()),
                                         optionsFrom(QStringLiteral("[文Ω]"), QStringLiteral("r")),
                                         optionsFrom(QStringLiteral("x*"), QStringLiteral("r"))}) {
        // Each option set finds something in the text, so a count of 0 in both passes cannot pass
        // by chance.
        const int onePass = countAll(text, options, -1);
        QVERIFY(onePass > 0);
        // A slice of 0 pauses at once, so the count is built up over many calls.
        QCOMPARE(countAll(text, options, 0), onePass);
    }
}

void TextSearchTest::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");

    // Matching is of any case, so "A" is replaced too.
    QTest::newRow("plain") << "a-A-a"
                           << "a"
                           << ""
                           << "bb"
                           << "bb-bb-bb" << 3;
    QTest::newRow("case") << "a-A-a"
                          << "a"
                          << "c"
                          << "x"
                          << "x-A-x" << 2;
    QTest::newRow("whole word") << "cat concat cat."
                                << "cat"
                                << "w"
                                << "dog"
                                << "dog concat dog." << 2;
    QTest::newRow("groups") << "lee@home, kim@work"
                            << R"((\w+)@(\w+))"
                            << "r"
                            << R"(\2:\1)"
                            << "home:lee, work:kim" << 2;
    // \0 is the whole match a, \1 is the unset group and gives nothing, \2 is a, and \9 names no
    // group and gives nothing too.
    QTest::newRow("whole match and unset group") << "ab"
                                                 << "(x)?(a)"
                                                 << "r"
                                                 << R"([\0|\1|\2|\9])"
                                                 << "[a||a|]b" << 1;
    QTest::newRow("Chinese class") << "丰中乐文"
                                   << "[中文]"
                                   << "r"
                                   << "X"
                                   << "丰X乐X" << 2;
    // Replaced text is not searched again, so "abab" is not replaced a second time.
    QTest::newRow("replacement holds the pattern") << "ab ab"
                                                   << "ab"
                                                   << ""
                                                   << "abab"
                                                   << "abab abab" << 2;
    // "x*" matches empty before a, before b and at the end: three matches.
    QTest::newRow("empty matches") << "ab"
                                   << "x*"
                                   << "r"
                                   << "-"
                                   << "-a-b-" << 3;
    QTest::newRow("empty matches between Chinese") << "中文"
                                                   << "x*"
                                                   << "r"
                                                   << "-"
                                                   << "-中-文-" << 3;
    QTest::newRow("escapes in the replacement") << "a b\\c"
                                                << R"(\s|\\)"
                                                << "r"
                                                << R"(\t\\)"
                                                << "a\t\\b\t\\c" << 2;
    // An escape that means nothing stays as the two characters it is.
    QTest::newRow("unknown escape stays") << "ab"
                                          << "a"
                                          << "r"
                                          << R"(\q)"
                                          << R"(\qb)" << 1;
    // Without the regular-expression option the replacement is not read for groups or escapes.
    QTest::newRow("plain replacement takes backslashes as they are") << "ab"
                                                                     << "a"
                                                                     << ""
                                                                     << R"(\1)"
                                                                     << R"(\1b)" << 1;
    QTest::newRow("any case beyond ASCII") << "Ωω"
                                           << "ω"
                                           << ""
                                           << "o"
                                           << "oo" << 2;
    // "." takes 中 as one character, so there are three matches and 中 is written four times.
    QTest::newRow("grows fourfold") << "ab中"
                                    << "."
                                    << "r"
                                    << R"(\0\0\0\0)"
                                    << "aaaabbbb中中中中" << 3;
    const QString e4 = QString::fromUtf8(strayMark(0xE4));
    const QString ad = QString::fromUtf8(strayMark(0xAD));
    // With an empty replacement X is removed and both marks stay whole on either side of the gap.
    QTest::newRow("stray marks beside a match") << e4 + "X" + ad << "X"
                                                << ""
                                                << "" << e4 + ad << 1;
    // "$" matches before the CR LF, before the LF and at the very end: three matches.
    QTest::newRow("line ends of both kinds") << "a\r\nb\n"
                                             << "$"
                                             << "r"
                                             << ";"
                                             << "a;\r\nb;\n;" << 3;
    // There is an empty match before CR and after LF but none between them, so four in all.
    QTest::newRow("empty matches beside CR LF") << "a\r\nb"
                                                << "x*"
                                                << "r"
                                                << "-"
                                                << "-a-\r\n-b-" << 4;
    // Both the CR LF and the lone LF are matched, so the first is written back as it was and the
    // second gains a CR.
    QTest::newRow("line breaks to CR LF") << "a\r\nb\nc"
                                          << R"(\r?\n)"
                                          << "r"
                                          << R"(\r\n)"
                                          << "a\r\nb\r\nc" << 2;
    QTest::newRow("nothing to replace") << "abc"
                                        << "z"
                                        << ""
                                        << "y"
                                        << "abc" << 0;
}

void TextSearchTest::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, options);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QFETCH(int, count);

    // Replace All works on the whole text at once and returns the new text, its count and any
    // problem.
    const SearchEngine::ReplacedText replaced =
        SearchEngine::replaceAll(text.toUtf8(), optionsFrom(pattern, options), replacement);
    QCOMPARE(QString::fromUtf8(replaced.text), expected);
    QCOMPARE(replaced.count, count);
    // Every row here is a good pattern, so no problem may be reported.
    QCOMPARE(replaced.problem, SearchEngine::Problem::None);
}

void TextSearchTest::writerPieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("pieceBytes");
    QTest::addColumn<int>("joinGap");
    // Each piece as "start-end:new text", in bytes of the old text.
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<int>("count");

    // 1 MiB, larger than any text here, so a size or gap of big never splits a piece.
    constexpr int big = 1 << 20;
    // With size and gap both big, all three matches go into one piece covering 0 to 8.
    QTest::newRow("one piece") << "ab ab ab"
                               << "ab"
                               << ""
                               << "X" << big << big << QStringList{"0-8:X X X"} << 3;
    // A piece size of 1 and a gap of 0 close each piece right after its match.
    QTest::newRow("a piece per match")
        << "ab ab ab"
        << "ab"
        << ""
        << "X" << 1 << 0 << QStringList{"0-2:X", "3-5:X", "6-8:X"} << 3;
    // With a piece size of 3, the first piece closes after the second match and the third match
    // starts another.
    QTest::newRow("closed once it holds its size")
        << "ab ab ab"
        << "ab"
        << ""
        << "X" << 3 << big << QStringList{"0-5:X X", "6-8:X"} << 3;
    // The matches are at 0, 12 and 15. The gap of 10 bytes after the first is over 4 and splits it
    // off, while the gap of 1 between the others joins them.
    QTest::newRow("matches far apart") << "ab          ab ab"
                                       << "ab"
                                       << ""
                                       << "X" << big << 4 << QStringList{"0-2:X", "12-17:X X"} << 3;
    QTest::newRow("groups") << "lee@home, kim@work"
                            << R"((\w+)@(\w+))"
                            << "r"
                            << R"(\2:\1)" << big << big << QStringList{"0-18:home:lee, work:kim"}
                            << 2;
    QTest::newRow("empty matches") << "ab"
                                   << "x*"
                                   << "r"
                                   << "-" << big << big << QStringList{"0-2:-a-b-"} << 3;
    // The matches at 0 to 1 and 1 to 2 have no gap between them, so even a join gap of 0 puts them
    // in one piece.
    QTest::newRow("adjacent matches join") << "aab"
                                           << "a"
                                           << ""
                                           << "bb" << big << 0 << QStringList{"0-2:bbbb"} << 2;
    // Without a match the writer gives no piece at all and reports a count of 0.
    QTest::newRow("no match") << "abc"
                              << "z"
                              << ""
                              << "y" << big << big << QStringList{} << 0;
}

// Replace All's new text in pieces, written with a pause after every call into the engine and
// taken as it comes: each piece runs from a match's start to a match's end.
void TextSearchTest::writerPieces()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, options);
    QFETCH(QString, replacement);
    QFETCH(int, pieceBytes);
    QFETCH(int, joinGap);
    QFETCH(QStringList, pieces);
    QFETCH(int, count);

    const QByteArray utf8 = text.toUtf8();
    ByteText source(utf8);
    // The last two arguments are the piece size and the join gap in bytes, as the row columns name
    // them.
    SearchEngine::ReplacementWriter writer(source, optionsFrom(pattern, options), replacement,
                                           pieceBytes, joinGap);
    QVERIFY(!writer.isBad());
    // A pace of 0 pauses at once, so each write call does as little as it can.
    SearchEngine::Pace pace(0);
    QStringList written;
    SearchEngine::Result result = SearchEngine::Result::Paused;
    // Each round restarts the pace, runs the writer, and takes whatever pieces it has finished.
    while (result == SearchEngine::Result::Paused) {
        pace.restart();
        result = writer.write(pace);
        // takePieces hands over the finished pieces, so a piece is never read twice.
        for (const SearchEngine::ReplacedPiece &piece : writer.takePieces())
            written << QStringLiteral("%1-%2:%3")
                           .arg(piece.range.start)
                           .arg(piece.range.end)
                           .arg(QString::fromUtf8(piece.text.bytes()));
    }
    // The writer ends with NotFound once no match is left, which is when it is done.
    QCOMPARE(result, SearchEngine::Result::NotFound);
    QVERIFY(writer.isDone());
    // All of the text has been searched by then.
    QCOMPARE(writer.shareSearched(), 1.0);
    QCOMPARE(written, pieces);
    QCOMPARE(writer.count(), count);
}

void TextSearchTest::writerFollowsPositions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QList<int>>("expected");

    // A position inside a match or at its end goes to the start of its replacement, as the
    // editor moves a caret when a match is deleted and its replacement inserted.
    QTest::newRow("around matches")
        << "cat dog cat"
        << "cat"
        << ""
        << "tiger" << QList<int>{0, 1, 3, 4, 8, 11} << QList<int>{0, 0, 0, 6, 10, 10};
    // Positions are answered in the order given: 11 becomes 10, 0 stays 0 and 4 becomes 6.
    QTest::newRow("given in any order") << "cat dog cat"
                                        << "cat"
                                        << ""
                                        << "tiger" << QList<int>{11, 0, 4} << QList<int>{10, 0, 6};
    // "ab ab c" becomes "X X c": 7 moves back by 2 to 5, and 5, the end of the second match, goes
    // to that replacement's start at 2.
    QTest::newRow("after the last match") << "ab ab c"
                                          << "ab"
                                          << ""
                                          << "X" << QList<int>{7, 5} << QList<int>{5, 2};
    // "ab" becomes "-a-b-". A position at an empty match stays before its inserted '-', so 0
    // stays, 1 goes to 2 and 2 to 4.
    QTest::newRow("before an inserted text") << "ab"
                                             << "x*"
                                             << "r"
                                             << "-" << QList<int>{0, 1, 2} << QList<int>{0, 2, 4};
    // "aaa b" becomes " b": 1 and 3 lie inside or at the end of the match and go to 0, and 4 moves
    // back by 3 to 1.
    QTest::newRow("shrinking") << "aaa b"
                               << "a+"
                               << "r"
                               << "" << QList<int>{1, 3, 4} << QList<int>{0, 0, 1};
}

void TextSearchTest::writerFollowsPositions()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, options);
    QFETCH(QString, replacement);
    QFETCH(QList<int>, positions);
    QFETCH(QList<int>, expected);

    const QByteArray utf8 = text.toUtf8();
    ByteText source(utf8);
    // A piece size of 1 and a gap of 0, the smallest pieces, since only the followed positions are
    // checked here.
    SearchEngine::ReplacementWriter writer(source, optionsFrom(pattern, options), replacement, 1,
                                           0);
    // The positions are handed over before writing, so the writer can move them as it goes.
    writer.follow(std::vector<long>(positions.begin(), positions.end()));
    // A pace of -1 never pauses, so one write call runs to the end.
    SearchEngine::Pace pace(-1);
    QCOMPARE(writer.write(pace), SearchEngine::Result::NotFound);
    // The followed positions come back in the order they were given.
    QCOMPARE(QList<int>(writer.followed().begin(), writer.followed().end()), expected);
}

QTEST_GUILESS_MAIN(TextSearchTest)
#include "tst_text_search.moc"
