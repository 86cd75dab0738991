#pragma once

#include "checking/TagMatch.h"

#include <QObject>

class SourceEditor;

// Marks the tag the caret stands in and its partner, or the tag alone when it has none, and
// matching braces beside the caret, as the caret moves and the text changes. Reads only the
// text near the caret, so a move costs the same in a page of any size.
class TagMatchMarks : public QObject
{
public:
    explicit TagMatchMarks(SourceEditor &editor);

private:
    void onUpdated(int updated);
    void markTags(long caret);
    void markBraces(long caret);
    void clearTagMarks();
    void mark(int indicator, TextSpan span);
    // The bytes reach either side of the caret, and leadIn more before them, read in place;
    // Scintilla may close its gap to hand them out whole.
    TextWindow windowAround(long caret, qsizetype reach, qsizetype leadIn = 0) const;

    SourceEditor &m_editor;
    bool m_tagsMarked = false;
    bool m_bracesMarked = false;
};
