#include "editing/TextSearch.h"

#include "editing/BytePattern.h"
#include "editor/SourceEditor.h"

#include <QElapsedTimer>

#include <algorithm>

namespace TextSearch {

namespace {

// Scintilla's status after a search that could not compile its regular expression.
constexpr long kBadRegexStatus = 1001;
// Long work reports between slices of this length, so the window keeps repainting.
constexpr qint64 kSliceMs = 50;

using Sci = QsciScintillaBase;

unsigned long searchFlags(const SearchOptions &options)
{
    unsigned long flags = 0;
    if (options.matchCase)
        flags |= Sci::SCFIND_MATCHCASE;
    if (options.wholeWord)
        flags |= Sci::SCFIND_WHOLEWORD;
    // The C++11 engine reads the buffer as characters; Scintilla's default one reads bytes,
    // which splits a Chinese character's bytes in a class such as [中文].
    if (options.regularExpression)
        flags |= Sci::SCFIND_REGEXP | Sci::SCFIND_CXX11REGEX;
    return flags;
}

long documentLength(const SourceEditor &editor)
{
    return editor.SendScintilla(Sci::SCI_GETLENGTH);
}

long positionAfter(const SourceEditor &editor, long position)
{
    return editor.SendScintilla(Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
}

void selectMatch(SourceEditor &editor, MatchRange match)
{
    const long line =
        editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(match.start));
    editor.SendScintilla(Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
    editor.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(match.start), match.end);
    editor.SendScintilla(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(match.end), match.start);
}

// Replaces the target, which the last search left on a match; returns the replacement's length.
long replaceTarget(SourceEditor &editor, const SearchOptions &options,
                   const QByteArray &replacement)
{
    const unsigned int message =
        options.regularExpression ? Sci::SCI_REPLACETARGETRE : Sci::SCI_REPLACETARGET;
    return editor.SendScintilla(message, static_cast<uintptr_t>(replacement.size()),
                                replacement.constData());
}

// Whether [start, end) stands as a whole word, as Scintilla's own whole-word search has it.
bool isWholeWord(SourceEditor &editor, const SearchOptions &options, const QByteArray &pattern,
                 long start, long end)
{
    editor.SendScintilla(Sci::SCI_SETSEARCHFLAGS, searchFlags(options));
    editor.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
    return editor.SendScintilla(Sci::SCI_SEARCHINTARGET, static_cast<uintptr_t>(pattern.size()),
                                pattern.constData()) == start;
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
        if (!options.wholeWord || isWholeWord(editor, options, pattern, start, start + length)) {
            editor.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(start),
                                 start + length);
            return {start, start + length};
        }
        haystack = backwards ? haystack.first(at + length - 1) : haystack.sliced(at + 1);
    }
}

} // namespace

MatchRange find(SourceEditor &editor, const SearchOptions &options, long from, long to)
{
    if (options.text.isEmpty())
        return {};
    const QByteArray pattern = options.text.toUtf8();
    if (!options.regularExpression && (options.matchCase || casesAreAscii(options.text)))
        return findInBytes(editor, options, pattern, from, to);
    editor.SendScintilla(Sci::SCI_SETSEARCHFLAGS, searchFlags(options));
    editor.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    const long start = editor.SendScintilla(
        Sci::SCI_SEARCHINTARGET, static_cast<uintptr_t>(pattern.size()), pattern.constData());
    if (start < 0)
        return {};
    return {start, editor.SendScintilla(Sci::SCI_GETTARGETEND)};
}

bool patternIsBad(SourceEditor &editor)
{
    if (editor.SendScintilla(Sci::SCI_GETSTATUS) != kBadRegexStatus)
        return false;
    editor.SendScintilla(Sci::SCI_SETSTATUS, 0UL);
    return true;
}

Outcome findNext(SourceEditor &editor, const SearchOptions &options)
{
    const long selectionStart = editor.SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long selectionEnd = editor.SendScintilla(Sci::SCI_GETSELECTIONEND);
    const long length = documentLength(editor);
    MatchRange match;
    if (options.backwards) {
        match = find(editor, options, selectionStart, 0);
        // An empty match where the caret stands would be found again and again.
        if (match.found() && match.start == match.end && match.end == selectionEnd &&
            selectionStart > 0)
            match = find(editor, options,
                         editor.SendScintilla(Sci::SCI_POSITIONBEFORE,
                                              static_cast<unsigned long>(selectionStart)),
                         0);
    } else {
        match = find(editor, options, selectionEnd, length);
        if (match.found() && match.start == match.end && match.end == selectionStart &&
            selectionEnd < length)
            match = find(editor, options, positionAfter(editor, selectionEnd), length);
    }
    if (patternIsBad(editor))
        return Outcome::BadPattern;
    bool wrapped = false;
    if (!match.found() && options.wrapAround) {
        match =
            options.backwards ? find(editor, options, length, 0) : find(editor, options, 0, length);
        wrapped = true;
    }
    if (!match.found())
        return Outcome::NotFound;
    selectMatch(editor, match);
    return wrapped ? Outcome::FoundAfterWrap : Outcome::Found;
}

bool replaceSelection(SourceEditor &editor, const SearchOptions &options,
                      const QString &replacement)
{
    const long selectionStart = editor.SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long selectionEnd = editor.SendScintilla(Sci::SCI_GETSELECTIONEND);
    const MatchRange match = find(editor, options, selectionStart, selectionEnd);
    const bool isMatch = match.start == selectionStart && match.end == selectionEnd;
    if (isMatch) {
        const long replaced = replaceTarget(editor, options, replacement.toUtf8());
        // The next search starts beside the new text, never inside it.
        const long caret = options.backwards ? selectionStart : selectionStart + replaced;
        editor.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(caret), caret);
    }
    findNext(editor, options);
    return isMatch;
}

void countMatches(SourceEditor &editor, const SearchOptions &options, MatchCount &count,
                  qint64 budgetMs)
{
    QElapsedTimer slice;
    slice.start();
    while (!count.done && !slice.hasExpired(budgetMs)) {
        const long length = documentLength(editor);
        const MatchRange match = find(editor, options, count.position, length);
        if (!match.found()) {
            count.done = true;
            break;
        }
        ++count.count;
        count.done = match.end >= length;
        count.position = match.end > match.start ? match.end : positionAfter(editor, match.end);
    }
}

int replaceAll(SourceEditor &editor, const SearchOptions &options, const QString &replacement,
               const Progress &progress)
{
    const QByteArray bytes = replacement.toUtf8();
    int count = 0;
    long position = 0;
    bool cancelled = false;
    QElapsedTimer slice;
    slice.start();
    editor.beginUndoAction();
    for (;;) {
        const MatchRange match = find(editor, options, position, documentLength(editor));
        if (!match.found())
            break;
        position = match.start + replaceTarget(editor, options, bytes);
        ++count;
        const long length = documentLength(editor);
        // After an empty match the search goes on one character later, so it ends.
        if (match.end == match.start) {
            if (position >= length)
                break;
            position = positionAfter(editor, position);
        }
        if (progress && slice.hasExpired(kSliceMs)) {
            if (!progress(double(position) / double(std::max(length, 1L)))) {
                cancelled = true;
                break;
            }
            slice.restart();
        }
    }
    editor.endUndoAction();
    patternIsBad(editor);
    if (!cancelled)
        return count;
    if (count > 0)
        editor.undo();
    return -1;
}

} // namespace TextSearch
