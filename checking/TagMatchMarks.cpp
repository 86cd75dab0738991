/*
 * Marks the tag pair or brace pair at the caret whenever the editor reports a selection or content
 * update. For tags, a small window round the caret is first tested with caretInTagName; only then
 * is the wide window, kTagSearchReach either side plus kTagLeadIn before, handed to matchTagAt. A
 * pair gets one indicator, a tag with no partner another. Braces use the editor's brace
 * highlighting. m_tagsMarked and m_bracesMarked record whether anything is drawn, so an update
 * with nothing to clear sends no clearing messages.
 */
#include "checking/TagMatchMarks.h"

#include "editor/SourceEditor.h"

#include <algorithm>

namespace {
// Enough bytes either side of the caret to see a whole tag name and its '<' or "</".
constexpr qsizetype kNameReach = 80;

bool isBrace(long c)
{
    return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
}
} // namespace

TagMatchMarks::TagMatchMarks(SourceEditor &editor) : QObject(&editor), m_editor(editor)
{
    connect(&editor, &SourceEditor::SCN_UPDATEUI, this, &TagMatchMarks::onUpdated);
}

void TagMatchMarks::onUpdated(int updated)
{
    // Updates that change neither selection nor content, such as scrolling, leave the marks as
    // they are.
    if (!(updated & (SourceEditor::SC_UPDATE_SELECTION | SourceEditor::SC_UPDATE_CONTENT)))
        return;
    const long caret = m_editor.SendScintilla(SourceEditor::SCI_GETCURRENTPOS);
    markTags(caret);
    markBraces(caret);
}

void TagMatchMarks::markTags(long caret)
{
    const TextWindow near = windowAround(caret, kNameReach);
    if (!caretInTagName(near.bytes, caret - near.start)) {
        clearTagMarks();
        return;
    }
    const TagMatch match = matchTagAt(windowAround(caret, kTagSearchReach, kTagLeadIn), caret);
    // Cleared after the search and before marking, so the previous caret's marks always go.
    clearTagMarks();
    switch (match.kind) {
    case TagMatch::Kind::None:
        break;
    case TagMatch::Kind::Pair:
        mark(SourceEditor::kPairIndicator, match.tag);
        mark(SourceEditor::kPairIndicator, match.partner);
        break;
    case TagMatch::Kind::Unpartnered:
        mark(SourceEditor::kUnpartneredIndicator, match.tag);
        break;
    }
}

void TagMatchMarks::markBraces(long caret)
{
    // The brace before the caret first, then the one after it.
    long at = -1;
    // The brace before the caret wins: with "(|)" the '(' is matched. At caret 0 only the byte
    // after it is tested.
    if (caret > 0 && isBrace(m_editor.SendScintilla(SourceEditor::SCI_GETCHARAT, caret - 1)))
        at = caret - 1;
    else if (isBrace(m_editor.SendScintilla(SourceEditor::SCI_GETCHARAT, caret)))
        at = caret;
    TagMatch match;
    if (at >= 0) {
        const auto styleAt = [this](qsizetype position) {
            return static_cast<int>(m_editor.SendScintilla(SourceEditor::SCI_GETSTYLEAT,
                                                           static_cast<unsigned long>(position)));
        };
        match = matchBraceAt(windowAround(at, kTagSearchReach), at, styleAt);
    }
    switch (match.kind) {
    case TagMatch::Kind::None:
        if (m_bracesMarked)
            m_editor.SendScintilla(SourceEditor::SCI_BRACEHIGHLIGHT, -1L, -1L);
        m_bracesMarked = false;
        return;
    case TagMatch::Kind::Pair:
        m_editor.SendScintilla(SourceEditor::SCI_BRACEHIGHLIGHT,
                               static_cast<unsigned long>(match.tag.start), match.partner.start);
        break;
    case TagMatch::Kind::Unpartnered:
        // A brace with no partner in the searched side gets the bad-brace highlight.
        m_editor.SendScintilla(SourceEditor::SCI_BRACEBADLIGHT,
                               static_cast<unsigned long>(match.tag.start));
        break;
    }
    m_bracesMarked = true;
}

void TagMatchMarks::clearTagMarks()
{
    if (!m_tagsMarked)
        return;
    // Over the whole text: edits since have moved the marks with the text around them. The
    // marks are a few runs, so clearing costs the same in a text of any length.
    const long length = m_editor.SendScintilla(SourceEditor::SCI_GETLENGTH);
    for (int indicator : {SourceEditor::kPairIndicator, SourceEditor::kUnpartneredIndicator}) {
        m_editor.SendScintilla(SourceEditor::SCI_SETINDICATORCURRENT, indicator);
        m_editor.SendScintilla(SourceEditor::SCI_INDICATORCLEARRANGE, 0UL, length);
    }
    m_tagsMarked = false;
}

void TagMatchMarks::mark(int indicator, TextSpan span)
{
    m_editor.SendScintilla(SourceEditor::SCI_SETINDICATORCURRENT, indicator);
    m_editor.SendScintilla(SourceEditor::SCI_INDICATORFILLRANGE,
                           static_cast<unsigned long>(span.start), span.end - span.start);
    m_tagsMarked = true;
}

TextWindow TagMatchMarks::windowAround(long caret, qsizetype reach, qsizetype leadIn) const
{
    const long length = m_editor.SendScintilla(SourceEditor::SCI_GETLENGTH);
    const long searchFrom = std::max<long>(0, caret - reach);
    // Example: caret 1,500,000 with reach and lead-in of 1,048,576 gives searchFrom 451,424, from
    // 0, and a lead-in of 451,424 bytes.
    const long from = std::max<long>(0, searchFrom - leadIn);
    const long to = std::min<long>(length, caret + reach);
    // The range pointer gives the range as one run of bytes in the editor's buffer; the view is
    // used within the same call and the match keeps only positions.
    const auto *bytes = reinterpret_cast<const char *>(m_editor.SendScintilla(
        SourceEditor::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    return {QByteArrayView(bytes, to - from), from, length, searchFrom - from};
}
