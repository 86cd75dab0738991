#pragma once

#include "editor/CaretColumn.h"
#include "editor/ScintillaDocument.h"
#include "text/EncodedSize.h"
#include "text/StrayMarkTracker.h"
#include "text/TextEncoding.h"

#include <QPointer>
#include <Qsci/qsciscintilla.h>

#include <optional>
#include <span>

class QMimeData;
class QsciLexerHTML;

// The local files a drag carries; none for text, or for addresses that are no local files.
QStringList droppedFiles(const QMimeData *data);

// The document's editing control: HTML with embedded script, ASP and CSS highlighting, the
// document's encoding and line-break style (GBK and CR LF for a new one), and the operations
// the rest of the program uses on the text.
class SourceEditor : public QsciScintilla
{
    Q_OBJECT

public:
    explicit SourceEditor(QWidget *parent = nullptr);

    // Replaces the selection (or inserts at the caret); the caret ends after the text
    // and nothing stays selected. Line breaks in the text take the document's style.
    void InsertAtCaret(const QString &text);
    // One InsertAtCaret call per UTF-8 piece, in order.
    void insertPieces(std::span<const char *const> pieces);

    // Number of selected characters; 0 when nothing is selected.
    int SelectionLength() const;
    // Writing -1 selects the whole text; no other value is used.
    void setSelectionLength(int length);

    // The whole text, every character of the buffer included.
    QString wholeText();

    // Line of the caret, counted from 1.
    int caretLine() const;
    // Characters between the caret's line start and the caret, counted from 0. Cheap
    // wherever the caret stands: see CaretColumn.
    qsizetype caretColumn() const;

    // The editor's UTF-8 buffer in one piece, valid until the next change. Scintilla closes
    // the gap of its buffer for it, which moves text: not for a const editor.
    QByteArrayView utf8Text();
    // Copies the UTF-8 text into room for length() bytes, leaving the editor's buffer as it is.
    void copyUtf8Text(char *into) const;

    // The encoding the document is written in. Changing it converts nothing in the text.
    FileEncoding fileEncoding() const { return m_encoding; }
    void setFileEncoding(FileEncoding encoding);
    // The line-break style that Enter, paste and InsertAtCaret put into the text.
    LineBreak lineBreak() const;
    // Enter, paste and InsertAtCaret put this line break from now on; the text keeps its own.
    void setNewLineBreak(LineBreak lineBreak);
    // Takes the style, turning every line break of the text into it as one undoable edit:
    // undo brings back the old line breaks and the old style together.
    void convertLineBreaks(LineBreak lineBreak);

    // Bytes of the document file in its encoding, byte-order mark included. A running count
    // kept exact by the editor's change notifications, so reading it costs nothing whatever
    // the document's size.
    qsizetype encodedSize() const;
    // The same figure measured over the whole buffer.
    qsizetype countEncodedSize();
    // Stray bytes of the file kept in the text as marks, and the line of the first (from 1;
    // 0 when there is none).
    qsizetype strayByteCount() const { return m_measure.strays; }
    int firstStrayLine();

    // Replaces the whole text with a document filled elsewhere (see loadDocument), or with a
    // new empty one when document is null. The new text is no undoable edit and counts as
    // unmodified; its line breaks take the style of its first one. It shows from its start,
    // the caret before its first character. Without highlighting the text shows in the editor
    // font and colours; longLine tells that a long line rather than the file's size turned it
    // off. measure, when given, is the text's (see LoadedDocument), which is otherwise measured.
    void adoptDocument(ScintillaDocument document, bool highlighted, FileEncoding encoding = {},
                       bool longLine = false, std::optional<TextMeasure> measure = {});
    bool isHighlighted() const { return lexer() != nullptr; }

    // True while a command works on the document with the window's events running (opening,
    // saving, replacing every match): another command must wait for idle() or be refused.
    // Held by a BusyScope; scopes nest. A scope may outlive its editor (a job of a window
    // that is being closed): it then ends without a word.
    bool isBusy() const { return m_busyDepth > 0; }
    class BusyScope
    {
    public:
        explicit BusyScope(SourceEditor &editor);
        ~BusyScope();
        BusyScope(const BusyScope &) = delete;
        BusyScope &operator=(const BusyScope &) = delete;

    private:
        QPointer<SourceEditor> m_editor;
    };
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

    // The marks of a tag and its partner (and of matching braces), and of a tag without one.
    static constexpr int kPairIndicator = INDIC_CONTAINER;
    static constexpr int kUnpartneredIndicator = INDIC_CONTAINER + 1;
    // The margin beside the line numbers where elements, comments and blocks fold.
    static constexpr int kFoldMargin = 2;
    // The skin's colours: the fold margin takes the line-number margin's, the marks their own.
    // Called by the skin kit by name.
    Q_INVOKABLE void setMarkColors(const QColor &margin, const QColor &marginText,
                                   const QColor &pair, const QColor &unpartnered);

Q_SIGNALS:
    // The right mouse button was released over the text area.
    void rightButtonReleased(const QPoint &globalPos);
    // Emitted for every insert and delete, as textChanged() is, but once encodedSize()
    // includes the change.
    void contentChanged();
    // The encoding or the line-break style changed.
    void formatChanged();
    void highlightingChanged(bool highlighted);
    // Local files were dropped on the text; dropped text is inserted as before.
    void filesDropped(const QStringList &paths);
    // The last BusyScope ended: commands held meanwhile may run now.
    void idle();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void dropCaretColumnWalk();
    // Shows the first line from its first column, wherever the caret stands.
    void scrollToStart();
    void fitLineNumberMargin();
    void setUpFolding();
    void setUpMarks();
    // The HTML lexer folds only when told to; a new lexer instance forgets it.
    void applyFoldProperties();
    // Shows each stray-byte mark as its byte, "x80" say, as the control shows a byte that
    // forms no character.
    void showStrayMarks();
    void onModified(int position, int type, const char *text, int length, int linesAdded, int line,
                    int foldNow, int foldBefore, int token);
    // While highlighting is off, tells Scintilla there is nothing to style.
    void markPlainTextStyled();
    // Undo and redo of a line-break conversion set the style the conversion left or found.
    void onLineBreakStyleUndone(int type, int token);
    // Enter, paste and InsertAtCaret put this line break from now on.
    void takeLineBreakMode(EolMode mode);
    TextMeasure measureAround(long from, long to);
    qsizetype findStrayMark(qsizetype from);
    LineBreak firstLineBreak() const;
    // The lexer's default font and colours for the editor's own style, drawn while the lexer
    // is off.
    void applyPlainStyle();

    QsciLexerHTML *m_lexer;
    FileEncoding m_encoding;
    TextMeasure m_measure;
    StrayMarkTracker m_strays;
    int m_busyDepth = 0;
    bool m_adopting = false;
    bool m_longLine = false;
    qsizetype m_marginDigits = 0;
    CaretColumn m_caretColumn{*this};
};
