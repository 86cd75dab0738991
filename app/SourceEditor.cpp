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
constexpr int kStyleCount = 128;
} // namespace

SourceEditor::SourceEditor(QWidget *parent) : QsciScintilla(parent), m_lexer(new QsciLexerHTML(this))
{
    setObjectName(QStringLiteral("超级编辑框1"));
    setUtf8(true);
    setEolMode(EolWindows);
    setEolVisibility(false);
    m_lexer->setFoldCompact(false);
    setLexer(m_lexer);
    setMarginType(0, NumberMargin);
    setMarginWidth(0, QStringLiteral("00000"));
    setMarginLineNumbers(0, true);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, &SourceEditor::onModified);
}

void SourceEditor::InsertAtCaret(const QString &text)
{
    // Scintilla's replace-selection does exactly this, and inserts at the caret when the
    // selection is empty.
    replaceSelectedText(text);
}

int SourceEditor::SelectionLength() const
{
    auto *self = const_cast<SourceEditor *>(this);
    const long start = self->SendScintilla(SCI_GETSELECTIONSTART);
    const long end = self->SendScintilla(SCI_GETSELECTIONEND);
    return static_cast<int>(self->SendScintilla(SCI_COUNTCHARACTERS, start, end));
}

void SourceEditor::setSelectionLength(int length)
{
    if (length == -1)
        selectAll(true);
}

int SourceEditor::caretLine() const
{
    int line = 0;
    int index = 0;
    getCursorPosition(&line, &index);
    return line + 1;
}

qsizetype SourceEditor::countGbkSize() const
{
    auto *self = const_cast<SourceEditor *>(this);
    const auto length = static_cast<qsizetype>(self->SendScintilla(SCI_GETLENGTH));
    const auto *buffer = reinterpret_cast<const char *>(self->SendScintilla(SCI_GETCHARACTERPOINTER));
    return gbkByteCount(buffer, length);
}

void SourceEditor::onModified(int position, int type, const char *text, int length)
{
    // Inserts carry their text; deleted text is measured while it is still in the buffer.
    if (type & SC_MOD_BEFOREDELETE) {
        const auto *doomed = reinterpret_cast<const char *>(SendScintilla(
            SCI_GETRANGEPOINTER, static_cast<unsigned long>(position), static_cast<long>(length)));
        m_gbkSize -= gbkByteCount(doomed, length);
        return;
    }
    if (type & SC_MOD_INSERTTEXT)
        m_gbkSize += gbkByteCount(text, length);
    if (type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))
        Q_EMIT contentChanged();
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
    m_lexer->setFont(font, -1);
    for (int style : kDefaultTextStyles)
        m_lexer->setColor(textColor, style);
    setMarginsFont(font);
}

void SourceEditor::setEditorBackground(const QColor &color)
{
    for (int style = 0; style < kStyleCount; ++style)
        m_lexer->setPaper(color, style);
    m_lexer->setDefaultPaper(color);
    setPaper(color);
}

void SourceEditor::mouseReleaseEvent(QMouseEvent *event)
{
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
