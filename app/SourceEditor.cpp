/*
 * A Scintilla editor that highlights HTML through one lexer it owns for its whole life, kept even
 * while highlighting is off, because that lexer also stores the font and colours. setEditorFont
 * and setEditorBackground write to the lexer, and applyPlainStyle copies its Default style onto
 * the editor whenever no lexer is attached. adoptDocument takes a document the caller made and
 * sets the per-document settings again; recolor requests are ignored while it switches the lexer.
 * Right-button releases go out as a signal and Qt's context menu is suppressed, so the window pops
 * up the menu.
 */
#include "app/SourceEditor.h"

#include "app/GbkByteCount.h"

#include <Qsci/qscilexerhtml.h>
#include <QContextMenuEvent>
#include <QMouseEvent>

namespace {
// Styles that draw plain text rather than markup: the text colour goes to these only,
// so tags, attributes and script keep their highlighting colours.
constexpr int kDefaultTextStyles[] = {QsciLexerHTML::Default, QsciLexerHTML::HTMLComment,
                                      QsciLexerHTML::JavaScriptDefault,
                                      QsciLexerHTML::ASPJavaScriptDefault,
                                      QsciLexerHTML::VBScriptDefault, QsciLexerHTML::ASPVBScriptDefault};
// setEditorBackground gives each style number from 0 to 127 the background paper.
constexpr int kStyleCount = 128;
} // namespace

SourceEditor::SourceEditor(QWidget *parent) : QsciScintilla(parent), m_lexer(new QsciLexerHTML(this))
{
    setObjectName(QStringLiteral("超级编辑框1"));
    setUtf8(true);
    // Line breaks typed from now on are CRLF; adoptDocument sets this again for each new document.
    setEolMode(EolWindows);
    setEolVisibility(false);
    m_lexer->setFoldCompact(false);
    setLexer(m_lexer);
    setMarginType(0, NumberMargin);
    // The number margin is as wide as the text "00000", room for five digits.
    setMarginWidth(0, QStringLiteral("00000"));
    setMarginLineNumbers(0, true);
    // This works with contextMenuEvent and mouseReleaseEvent below, so a right click reaches the
    // window only through rightButtonReleased.
    setContextMenuPolicy(Qt::NoContextMenu);
}

void SourceEditor::InsertAtCaret(const QString &text)
{
    // Scintilla's replace-selection does exactly this, and inserts at the caret when the
    // selection is empty.
    replaceSelectedText(text);
}

void SourceEditor::insertPieces(std::span<const char *const> pieces)
{
    // The first piece replaces any selection, and the caret ends after the inserted text, so later
    // pieces follow in order.
    for (const char *piece : pieces)
        InsertAtCaret(QString::fromUtf8(piece));
}

int SourceEditor::SelectionLength() const
{
    // SendScintilla is not const, hence the cast; the messages sent here only read.
    auto *self = const_cast<SourceEditor *>(this);
    const long start = self->SendScintilla(SCI_GETSELECTIONSTART);
    const long end = self->SendScintilla(SCI_GETSELECTIONEND);
    // This counts characters, not bytes: a selection of "中a" is 4 UTF-8 bytes but 2 characters.
    return static_cast<int>(self->SendScintilla(SCI_COUNTCHARACTERS, start, end));
}

void SourceEditor::setSelectionLength(int length)
{
    // Only -1 acts, selecting the whole text.
    if (length == -1)
        selectAll(true);
}

int SourceEditor::caretLine() const
{
    int line = 0;
    int index = 0;
    getCursorPosition(&line, &index);
    // Scintilla counts lines from 0; the caret on the first line gives 1.
    return line + 1;
}

qsizetype SourceEditor::gbkSize() const
{
    auto *self = const_cast<SourceEditor *>(this);
    const auto length = static_cast<qsizetype>(self->SendScintilla(SCI_GETLENGTH));
    // The pointer is the whole UTF-8 buffer as one block of `length` bytes, which gbkByteCount
    // measures.
    const auto *buffer = reinterpret_cast<const char *>(self->SendScintilla(SCI_GETCHARACTERPOINTER));
    return gbkByteCount(buffer, length);
}

void SourceEditor::adoptDocument(void *document, bool highlighted)
{
    // Taken before the switch, so highlightingChanged fires only when the state really changes.
    const bool wasHighlighted = isHighlighted();
    // The document takes its own reference; the loader's one goes. Line ends and undo
    // collection belong to the document, so they are set again.
    SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
    // A null document has no loader reference to release.
    if (document)
        SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document);
    setEolMode(EolWindows);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    // Keeps recolor idle while setLexer runs.
    m_adopting = true;
    setLexer(highlighted ? m_lexer : nullptr);
    m_adopting = false;
    // With no lexer, the text takes the lexer's Default font and colours, so plain text looks like
    // highlighted plain text.
    if (!highlighted)
        applyPlainStyle();
    setModified(false);
    // Emitted by hand, so that listeners refresh for the new text.
    Q_EMIT textChanged();
    if (highlighted != wasHighlighted)
        Q_EMIT highlightingChanged(highlighted);
}

void SourceEditor::recolor(int start, int end)
{
    if (!m_adopting)
        QsciScintilla::recolor(start, end);
}

void SourceEditor::applyPlainStyle()
{
    setFont(m_lexer->font(QsciLexerHTML::Default));
    setColor(m_lexer->color(QsciLexerHTML::Default));
    setPaper(m_lexer->paper(QsciLexerHTML::Default));
}

QFont SourceEditor::editorFont() const
{
    return m_lexer->font(QsciLexerHTML::Default);
}

QColor SourceEditor::editorTextColor() const
{
    return m_lexer->color(QsciLexerHTML::Default);
}

void SourceEditor::setEditorFont(const QFont &font, const QColor &textColor)
{
    // A style of -1 gives every style of the lexer this font.
    m_lexer->setFont(font, -1);
    for (int style : kDefaultTextStyles)
        m_lexer->setColor(textColor, style);
    setMarginsFont(font);
    // Without an attached lexer the changes above are not drawn, so they are copied onto the
    // editor directly.
    if (!isHighlighted())
        applyPlainStyle();
}

void SourceEditor::setEditorBackground(const QColor &color)
{
    for (int style = 0; style < kStyleCount; ++style)
        m_lexer->setPaper(color, style);
    // The default paper and the editor's own paper also cover text that no lexer style draws.
    m_lexer->setDefaultPaper(color);
    setPaper(color);
}

void SourceEditor::mouseReleaseEvent(QMouseEvent *event)
{
    // A right release is not passed to Scintilla; other buttons are.
    if (event->button() == Qt::RightButton) {
        Q_EMIT rightButtonReleased(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QsciScintilla::mouseReleaseEvent(event);
}

void SourceEditor::contextMenuEvent(QContextMenuEvent *event)
{
    // The window pops up its own menu on the button release.
    event->accept();
}
