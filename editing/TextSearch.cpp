#include "editing/TextSearch.h"

#include "editing/BytePattern.h"
#include "editing/PatternMatcher.h"
#include "editor/SourceEditor.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace TextSearch {

namespace {

// Long work reports between slices of this length, so the window keeps repainting.
constexpr qint64 kSliceMs = 50;
// A single find that has not ended after this long is given up.
constexpr qint64 kFindLimitMs = 1000;

using Sci = QsciScintillaBase;
using Result = PatternMatcher::Result;
using Pace = PatternMatcher::Pace;

long documentLength(const SourceEditor &editor)
{
    return editor.SendScintilla(Sci::SCI_GETLENGTH);
}

long positionAfter(const SourceEditor &editor, long position)
{
    return editor.SendScintilla(Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
}

long positionBefore(const SourceEditor &editor, long position)
{
    return editor.SendScintilla(Sci::SCI_POSITIONBEFORE, static_cast<unsigned long>(position));
}

void selectMatch(SourceEditor &editor, MatchRange match)
{
    const long line =
        editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(match.start));
    editor.SendScintilla(Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
    editor.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(match.start), match.end);
    editor.SendScintilla(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(match.end), match.start);
}

void replaceRange(SourceEditor &editor, MatchRange range, const QByteArray &replacement)
{
    editor.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(range.start),
                         range.end);
    editor.SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(replacement.size()),
                         replacement.constData());
}

// Whether [start, end) stands as a whole word, as Scintilla's own whole-word search has it.
bool isWholeWord(SourceEditor &editor, long start, long end)
{
    return editor.SendScintilla(Sci::SCI_ISRANGEWORD, static_cast<unsigned long>(start), end) != 0;
}

// Plain text straight in the buffer: Scintilla's own search goes character by character and
// takes about half a second over 50 MB.
MatchRange findInBytes(SourceEditor &editor, const SearchOptions &options,
                       const QByteArray &pattern, long from, long to)
{
    const bool backwards = from > to;
    const long low = std::min(from, to);
    const long high = std::max(from, to);
    // A range pointer moves the buffer's gap only when the gap lies inside the range: after a
    // replacement it stands where the next search starts, so nothing is moved.
    const auto *range = reinterpret_cast<const char *>(editor.SendScintilla(
        Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(low), high - low));
    QByteArrayView haystack(range, high - low);
    const auto length = static_cast<long>(pattern.size());
    for (;;) {
        const qsizetype at = findBytes(haystack, pattern, !options.matchCase, backwards);
        if (at < 0)
            return {};
        const long start = low + static_cast<long>(haystack.data() - range + at);
        if (!options.wholeWord || isWholeWord(editor, start, start + length))
            return {start, start + length};
        haystack = backwards ? haystack.first(at + length - 1) : haystack.sliced(at + 1);
    }
}

// The compiled pattern of the last search, kept while the options stay the same: the find
// window counts in slices and F3 repeats the search.
std::shared_ptr<PatternMatcher> matcherFor(const SearchOptions &options)
{
    struct Key
    {
        QString text;
        bool regularExpression = false;
        bool caseless = false;
        bool operator==(const Key &) const = default;
    };
    static Key lastKey;
    static std::shared_ptr<PatternMatcher> last;
    const Key key{options.text, options.regularExpression, !options.matchCase};
    if (!last || key != lastKey) {
        last = std::make_shared<PatternMatcher>(options.text,
                                                options.regularExpression
                                                    ? PatternMatcher::Kind::RegularExpression
                                                    : PatternMatcher::Kind::Literal,
                                                key.caseless);
        lastKey = key;
    }
    return last;
}

// One search's way through the buffer: bytes for plain text whose case concerns ASCII only,
// the bounded engine otherwise.
class Search
{
public:
    Search(SourceEditor &editor, const SearchOptions &options)
        : m_editor(editor), m_options(options), m_pattern(options.text.toUtf8())
    {
        if (options.regularExpression || !(options.matchCase || casesAreAscii(options.text)))
            m_matcher = matcherFor(options);
    }

    bool isBad() const { return m_matcher && !m_matcher->isValid(); }

    // The first match starting at or after from; on Paused, from has moved on.
    Result forward(long &from, MatchRange &match, Pace &pace)
    {
        if (!m_matcher)
            return found(
                findInBytes(m_editor, m_options, m_pattern, from, documentLength(m_editor)), match);
        for (;;) {
            const QByteArrayView subject = m_editor.utf8Text();
            qsizetype at = from;
            PatternMatcher::Match next;
            const Result result = m_matcher->findForward(subject, at, subject.size(), next, pace);
            from = static_cast<long>(at);
            if (result != Result::Found)
                return result;
            if (isWord(next)) {
                match = {static_cast<long>(next.start), static_cast<long>(next.end)};
                return result;
            }
            from = positionAfter(m_editor, static_cast<long>(next.start));
        }
    }

    // The last match that starts before high and ends by endLimit; on Paused, high has moved.
    Result backward(long &high, long endLimit, MatchRange &match, Pace &pace)
    {
        if (!m_matcher)
            return found(findInBytes(m_editor, m_options, m_pattern, high, 0), match);
        for (;;) {
            const QByteArrayView subject = m_editor.utf8Text();
            qsizetype at = high;
            PatternMatcher::Match previous;
            const Result result = m_matcher->findBackward(subject, 0, at, endLimit, previous, pace);
            high = static_cast<long>(at);
            if (result != Result::Found)
                return result;
            if (isWord(previous)) {
                match = {static_cast<long>(previous.start), static_cast<long>(previous.end)};
                return result;
            }
            high = static_cast<long>(previous.start);
        }
    }

    // Whether [start, end) is exactly a match.
    Result exactly(long start, long end)
    {
        if (!m_matcher) {
            const MatchRange match = findInBytes(m_editor, m_options, m_pattern, start, end);
            return match.start == start && match.end == end ? Result::Found : Result::NotFound;
        }
        const Result result = m_matcher->matchesExactly(m_editor.utf8Text(), start, end);
        if (result == Result::Found && !isWord({start, end}))
            return Result::NotFound;
        return result;
    }

    // What replaces the match found last: groups stand in for \0 … \9 in a regular expression's.
    QByteArray replacementFor(const QByteArray &replacement) const
    {
        return m_matcher ? m_matcher->substitute(m_editor.utf8Text(), replacement) : replacement;
    }

private:
    static Result found(MatchRange range, MatchRange &match)
    {
        if (!range.found())
            return Result::NotFound;
        match = range;
        return Result::Found;
    }

    // Whole words count only for plain text: a regular expression says where words end itself.
    bool isWord(PatternMatcher::Match match) const
    {
        return !m_options.wholeWord || m_options.regularExpression ||
               isWholeWord(m_editor, static_cast<long>(match.start), static_cast<long>(match.end));
    }

    SourceEditor &m_editor;
    const SearchOptions &m_options;
    QByteArray m_pattern;
    std::shared_ptr<PatternMatcher> m_matcher;
};

// Runs a search that the user waits for: between its slices the window repaints (typing waits,
// and other commands are held), and after kFindLimitMs it is given up as too complex. A change
// of the text meanwhile ends it without a match.
Result runWhileWaiting(SourceEditor &editor, const std::function<Result(Pace &)> &step)
{
    Pace pace(kSliceMs);
    QElapsedTimer total;
    total.start();
    std::optional<SourceEditor::BusyScope> busy;
    bool changed = false;
    const QMetaObject::Connection watch = QObject::connect(&editor, &SourceEditor::contentChanged,
                                                           &editor, [&changed] { changed = true; });
    Result result = Result::NotFound;
    while ((result = step(pace)) == Result::Paused) {
        if (total.hasExpired(kFindLimitMs)) {
            result = Result::TooComplex;
            break;
        }
        if (!busy)
            busy.emplace(editor);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (changed) {
            result = Result::NotFound;
            break;
        }
        pace.restart();
    }
    QObject::disconnect(watch);
    return result;
}

Result findForwardFrom(SourceEditor &editor, Search &search, long from, MatchRange &match)
{
    return runWhileWaiting(editor, [&](Pace &pace) { return search.forward(from, match, pace); });
}

Result findBackwardFrom(SourceEditor &editor, Search &search, long high, MatchRange &match)
{
    const long endLimit = high;
    return runWhileWaiting(
        editor, [&](Pace &pace) { return search.backward(high, endLimit, match, pace); });
}

} // namespace

Outcome findNext(SourceEditor &editor, const SearchOptions &options)
{
    if (options.text.isEmpty())
        return Outcome::NotFound;
    Search search(editor, options);
    if (search.isBad())
        return Outcome::BadPattern;
    const long selectionStart = editor.SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long selectionEnd = editor.SendScintilla(Sci::SCI_GETSELECTIONEND);
    const long length = documentLength(editor);
    MatchRange match;
    Result result = Result::NotFound;
    if (options.backwards) {
        result = findBackwardFrom(editor, search, selectionStart, match);
    } else {
        result = findForwardFrom(editor, search, selectionEnd, match);
        // An empty match where the caret stands would be found again and again.
        if (result == Result::Found && match.start == match.end && match.end == selectionStart &&
            selectionEnd < length)
            result = findForwardFrom(editor, search, positionAfter(editor, selectionEnd), match);
    }
    bool wrapped = false;
    if (result == Result::NotFound && options.wrapAround) {
        result = options.backwards ? findBackwardFrom(editor, search, length, match)
                                   : findForwardFrom(editor, search, 0, match);
        wrapped = true;
    }
    if (result == Result::TooComplex)
        return Outcome::TooComplex;
    if (result != Result::Found)
        return Outcome::NotFound;
    selectMatch(editor, match);
    return wrapped ? Outcome::FoundAfterWrap : Outcome::Found;
}

Replaced replaceSelection(SourceEditor &editor, const SearchOptions &options,
                          const QString &replacement)
{
    if (options.text.isEmpty())
        return {};
    Search search(editor, options);
    if (search.isBad())
        return {false, Outcome::BadPattern};
    const long selectionStart = editor.SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long selectionEnd = editor.SendScintilla(Sci::SCI_GETSELECTIONEND);
    const Result result = search.exactly(selectionStart, selectionEnd);
    if (result == Result::TooComplex)
        return {false, Outcome::TooComplex};
    const bool isMatch = result == Result::Found;
    if (isMatch) {
        const QByteArray bytes = search.replacementFor(replacement.toUtf8());
        replaceRange(editor, {selectionStart, selectionEnd}, bytes);
        // The next search starts beside the new text, never inside it.
        const long caret = options.backwards ? selectionStart : selectionStart + long(bytes.size());
        editor.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(caret), caret);
    }
    return {isMatch, findNext(editor, options)};
}

void countMatches(SourceEditor &editor, const SearchOptions &options, MatchCount &count,
                  qint64 budgetMs)
{
    if (count.done)
        return;
    Search search(editor, options);
    if (options.text.isEmpty() || search.isBad()) {
        count.done = true;
        count.problem = search.isBad() ? Problem::BadPattern : Problem::None;
        return;
    }
    Pace pace(budgetMs);
    if (count.window > 0)
        pace.window = count.window;
    while (!count.done) {
        MatchRange match;
        const Result result = search.forward(count.position, match, pace);
        switch (result) {
        case Result::Paused:
            count.window = pace.window;
            return;
        case Result::NotFound:
            count.done = true;
            break;
        case Result::TooComplex:
            count.done = true;
            count.problem = Problem::TooComplex;
            break;
        case Result::Found: {
            ++count.count;
            const long length = documentLength(editor);
            count.done = match.end >= length;
            count.position = match.end > match.start ? match.end : positionAfter(editor, match.end);
            if (!count.done && pace.due()) {
                count.window = pace.window;
                return;
            }
            break;
        }
        }
    }
}

ReplacedAll replaceAll(SourceEditor &editor, const SearchOptions &options,
                       const QString &replacement, const Progress &progress)
{
    if (options.text.isEmpty())
        return {};
    Search search(editor, options);
    if (search.isBad())
        return {0, false, Problem::BadPattern};
    const QByteArray bytes = replacement.toUtf8();
    const long length = std::max(documentLength(editor), 1L);
    const auto report = [&progress](double done) { return !progress || progress(done); };

    // First every match of the unchanged text, then the replacements in order: the buffer's
    // gap then only moves from one to the next, never to the end and back for a search.
    struct Replacement
    {
        MatchRange range;
        QByteArray text;
    };
    std::vector<Replacement> replacements;
    Pace pace(kSliceMs);
    for (long position = 0;;) {
        MatchRange match;
        const Result result = search.forward(position, match, pace);
        if (result == Result::Paused) {
            if (!report(0.5 * double(position) / double(length)))
                return {0, true, Problem::None};
            pace.restart();
            continue;
        }
        if (result == Result::TooComplex)
            return {0, false, Problem::TooComplex};
        if (result == Result::NotFound)
            break;
        replacements.push_back({match, search.replacementFor(bytes)});
        // After an empty match the search goes on one character later, so it ends.
        if (match.end > match.start)
            position = match.end;
        else if (match.end >= documentLength(editor))
            break;
        else
            position = positionAfter(editor, match.end);
        if (pace.due()) {
            if (!report(0.5 * double(position) / double(length)))
                return {0, true, Problem::None};
            pace.restart();
        }
    }
    if (replacements.empty())
        return {};

    editor.beginUndoAction();
    pace.restart();
    const auto total = double(replacements.size());
    long shift = 0; // how far the replacements so far moved the text after them
    for (auto it = replacements.begin(); it != replacements.end(); ++it) {
        replaceRange(editor, {it->range.start + shift, it->range.end + shift}, it->text);
        shift += long(it->text.size()) - (it->range.end - it->range.start);
        if (pace.due()) {
            if (!report(0.5 + 0.5 * double(it - replacements.begin() + 1) / total)) {
                editor.endUndoAction();
                editor.undo();
                return {0, true, Problem::None};
            }
            pace.restart();
        }
    }
    editor.endUndoAction();
    return {static_cast<int>(replacements.size()), false, Problem::None};
}

} // namespace TextSearch
