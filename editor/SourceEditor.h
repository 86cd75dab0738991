#pragma once

#include <Qsci/qsciscintilla.h>

#include <span>

class QsciLexerHTML;

// The document's editing control: HTML with embedded script, ASP and CSS highlighting,
// CR LF line ends, and the operations the rest of the program uses on the text.
class SourceEditor : public QsciScintilla
{
    Q_OBJECT

public:
    explicit SourceEditor(QWidget *parent = nullptr);

    // Replaces the selection (or inserts at the caret); the caret ends after the text
    // and nothing stays selected.
    void InsertAtCaret(const QString &text);
    // One InsertAtCaret call per UTF-8 piece, in order.
    void insertPieces(std::span<const char *const> pieces);

    // Number of selected characters; 0 when nothing is selected.
    int SelectionLength() const;
    // Writing -1 selects the whole text; no other value is used.
    void setSelectionLength(int length);

    // The whole text, every character of the buffer included.
    QString wholeText() const;

    // Line of the caret, counted from 1.
    int caretLine() const;

    // Bytes of the text as GB18030 writes them. A running count kept exact by the editor's
    // change notifications, so reading it costs nothing whatever the document's size.
    qsizetype gbkSize() const { return m_gbkSize; }
    // The same figure measured over the whole buffer.
    qsizetype countGbkSize() const;

    // Replaces the whole text with a document filled elsewhere (see loadDocument), or with a
    // new empty one when document is null. The new text is no undoable edit and counts as
    // unmodified. Without highlighting the text shows in the editor font and colours;
    // longLine tells that a long line rather than the file's size turned it off.
    void adoptDocument(void *document, bool highlighted, bool longLine = false);
    bool isHighlighted() const { return lexer() != nullptr; }
    bool hasLongLine() const { return m_longLine; }

    // Styles the range now, except while a new document is taken over: that one is styled as
    // it comes into view, as typed text is, rather than all at once.
    void recolor(int start = 0, int end = -1) override;

    // Font and colours go through the lexer, so highlighting survives a change.
    QsciLexerHTML *htmlLexer() const { return m_lexer; }
    QFont editorFont() const;
    QColor editorTextColor() const;
    void setEditorFont(const QFont &font, const QColor &textColor);
    void setEditorBackground(const QColor &color);

Q_SIGNALS:
    // The right mouse button was released over the text area.
    void rightButtonReleased(const QPoint &globalPos);
    // Emitted for every insert and delete, as textChanged() is, but once gbkSize() includes
    // the change.
    void contentChanged();
    void highlightingChanged(bool highlighted);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void fitLineNumberMargin();
    // The editor's UTF-8 buffer, valid until the next change.
    QByteArrayView buffer() const;
    void onModified(int position, int type, const char *text, int length);
    qsizetype gbkSizeAround(long from, long to) const;
    // The lexer's default font and colours for the editor's own style, drawn while the lexer
    // is off.
    void applyPlainStyle();

    QsciLexerHTML *m_lexer;
    qsizetype m_gbkSize = 0;
    bool m_adopting = false;
    bool m_longLine = false;
    qsizetype m_marginDigits = 0;
};
