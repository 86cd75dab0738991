/*
 * Joins the editor to the search engine. Each call wraps the editor in an EditorText, reads the
 * selection with Scintilla messages, runs the engine over the editor's bytes, and then acts on the
 * editor through Scintilla's target and selection messages.
 */
#include "search/TextSearch.h"

#include "editor/SourceEditor.h"
#include "search/EditorText.h"

namespace TextSearch {

namespace {

using Sci = QsciScintillaBase;

long selectionStart(SourceEditor &editor)
{
    return editor.SendScintilla(Sci::SCI_GETSELECTIONSTART);
}

long selectionEnd(SourceEditor &editor)
{
    return editor.SendScintilla(Sci::SCI_GETSELECTIONEND);
}

} // namespace

void replaceRange(SourceEditor &editor, MatchRange range, QByteArrayView replacement)
{
    editor.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(range.start),
                         range.end);
    // The length is passed with the bytes, so they need no terminating zero. Setting the target
    // and then replacing it makes a single edit.
    editor.SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(replacement.size()),
                         replacement.constData());
}

void selectMatch(SourceEditor &editor, MatchRange match)
{
    const long line =
        editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(match.start));
    // The match's line is made visible first, so a match in folded text is shown before it is
    // selected.
    editor.SendScintilla(Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
    editor.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(match.start), match.end);
    // end is the secondary and start the primary position, so when the match is taller than the
    // view, its start is what stays in sight.
    editor.SendScintilla(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(match.end), match.start);
}

Outcome findNext(SourceEditor &editor, const SearchOptions &options)
{
    EditorText text(editor);
    const SearchEngine::Found found = SearchEngine::findNext(
        text, options, selectionStart(editor), selectionEnd(editor), SearchEngine::kFindLimitMs);
    // A miss or a problem leaves the selection as it was.
    if (found.match.found())
        selectMatch(editor, found.match);
    return found.outcome;
}

Outcome replaceSelection(SourceEditor &editor, const SearchOptions &options,
                         const QString &replacement)
{
    if (options.text.isEmpty())
        return Outcome::NotFound;
    EditorText text(editor);
    SearchEngine::Searcher search(text, options);
    if (search.isBad())
        return Outcome::BadPattern;
    const long start = selectionStart(editor);
    const long end = selectionEnd(editor);
    // exactly() runs the matcher over the selection itself, so the groups that replacementFor()
    // fills in below come from this match.
    const SearchEngine::Result result = search.exactly(start, end);
    if (result == SearchEngine::Result::TooComplex)
        return Outcome::TooComplex;
    if (result != SearchEngine::Result::Found)
        return Outcome::NotFound;
    const QByteArray bytes = search.replacementFor(replacement.toUtf8());
    replaceRange(editor, {start, end}, bytes);
    // The next search starts beside the new text, never inside it.
    const long caret = options.backwards ? start : start + long(bytes.size());
    editor.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(caret), caret);
    return Outcome::Found;
}

void countMatches(SourceEditor &editor, const SearchOptions &options, MatchCount &count,
                  qint64 budgetMs)
{
    EditorText text(editor);
    SearchEngine::countMatches(text, options, count, budgetMs);
}

} // namespace TextSearch
