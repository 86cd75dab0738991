#pragma once

#include "assist/CompletionContext.h"

#include <QObject>

class SourceEditor;

// A file name that makes the document a style sheet.
bool isStyleSheetName(const QString &path);

// "完成标记": a list of names for the place of the caret, opened only when asked for. Typing
// narrows it; the choice replaces the typed part as one undoable edit; Esc or moving away
// closes it.
class Completion : public QObject
{
public:
    explicit Completion(SourceEditor &editor);

    // Opens the list for the caret's place; nothing opens where there is nothing to offer.
    void show(bool styleSheet);

private:
    // Shows the entries for the context, or closes the list when there are none.
    void openList(const CompletionContext &context);
    // Chooses the entries again for what was typed or deleted while the list is open.
    void narrow();
    CompletionContext contextAtCaret() const;
    bool caretOnScreen() const;
    void onChosen(const QString &entry, int position);
    QByteArray textRange(long from, long to) const;

    SourceEditor &m_editor;
    CompletionContext m_context;
    bool m_styleSheet = false;
    // The open list is ours: other lists of the editor are left alone.
    bool m_listOpen = false;
};
