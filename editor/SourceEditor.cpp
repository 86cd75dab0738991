#include "editor/SourceEditor.h"

#include "editor/GbkByteCount.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QStringDecoder>
#include <Qsci/qscilexerhtml.h>

#include <algorithm>
#include <utility>

namespace {
// Styles that draw plain text rather than markup: the text colour goes to these only,
// so tags, attributes and script keep their highlighting colours.
constexpr int kDefaultTextStyles[] = {
    QsciLexerHTML::Default,           QsciLexerHTML::HTMLComment,
    QsciLexerHTML::JavaScriptDefault, QsciLexerHTML::ASPJavaScriptDefault,
    QsciLexerHTML::VBScriptDefault,   QsciLexerHTML::ASPVBScriptDefault};
constexpr int kStyleCount = 128;
} // namespace

SourceEditor::SourceEditor(QWidget *parent)
    : QsciScintilla(parent), m_lexer(new QsciLexerHTML(this))
{
    setObjectName(QStringLiteral("超级编辑框1"));
    setUtf8(true);
    setEolMode(EolWindows);
    setEolVisibility(false);
    m_lexer->setFoldCompact(false);
    setLexer(m_lexer);
    setMarginType(0, NumberMargin);
    fitLineNumberMargin();
    connect(this, &QsciScintilla::linesChanged, this, &SourceEditor::fitLineNumberMargin);
    setMarginLineNumbers(0, true);
    setContextMenuPolicy(Qt::NoContextMenu);
    // The caret's line keeps its layout while other lines are drawn, so an edit in a long
    // line measures only what changed.
    SendScintilla(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, &SourceEditor::onModified);
}

void SourceEditor::InsertAtCaret(const QString &text)
{
    // Scintilla's replace-selection does exactly this, and inserts at the caret when the
    // selection is empty.
    replaceSelectedText(text);
}

void SourceEditor::insertPieces(std::span<const char *const> pieces)
{
    for (const char *piece : pieces)
        InsertAtCaret(QString::fromUtf8(piece));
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
    // getCursorPosition() would also count the characters from the line start, which takes
    // long in a long line.
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    return static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, caret)) + 1;
}

void SourceEditor::fitLineNumberMargin()
{
    // Room for five digits at least, and for every digit of the last line number.
    const auto digits = std::max<qsizetype>(5, QString::number(lines()).size());
    if (digits == m_marginDigits)
        return;
    m_marginDigits = digits;
    setMarginWidth(0, QString(digits, QLatin1Char('0')));
}

QByteArrayView SourceEditor::buffer() const
{
    auto *self = const_cast<SourceEditor *>(this);
    const auto length = static_cast<qsizetype>(self->SendScintilla(SCI_GETLENGTH));
    const auto *bytes =
        reinterpret_cast<const char *>(self->SendScintilla(SCI_GETCHARACTERPOINTER));
    return {bytes, length};
}

QString SourceEditor::wholeText() const
{
    // text() stops at a NUL character and drops a leading U+FEFF; a document keeps both.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(buffer());
}

qsizetype SourceEditor::countGbkSize() const
{
    const QByteArrayView bytes = buffer();
    return gbkByteCount(bytes.data(), bytes.size());
}

qsizetype SourceEditor::gbkSizeAround(long from, long to) const
{
    // A character is at most 4 bytes: stray bytes up to 3 either side of a change can join
    // the changed bytes in one character, or be left over as replacement characters.
    constexpr long kReach = 3;
    const long length = SendScintilla(SCI_GETLENGTH);
    const long first = std::max(0L, from - kReach);
    const long last = std::min(length, to + kReach);
    const long windowStart = std::max(0L, first - kReach);
    const long windowEnd = std::min(length, last + kReach);
    const auto *window = reinterpret_cast<const char *>(SendScintilla(
        SCI_GETRANGEPOINTER, static_cast<unsigned long>(windowStart), windowEnd - windowStart));
    return gbkByteCount(window, windowEnd - windowStart, first - windowStart, last - windowStart);
}

void SourceEditor::onModified(int position, int type, const char *, int length)
{
    // The characters near a change are measured before it and again after it; everything
    // further away keeps its bytes.
    if (type & SC_MOD_BEFOREINSERT)
        m_gbkSize -= gbkSizeAround(position, position);
    if (type & SC_MOD_BEFOREDELETE)
        m_gbkSize -= gbkSizeAround(position, position + length);
    if (type & SC_MOD_INSERTTEXT)
        m_gbkSize += gbkSizeAround(position, position + length);
    if (type & SC_MOD_DELETETEXT)
        m_gbkSize += gbkSizeAround(position, position);
    if (type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))
        Q_EMIT contentChanged();
}

void SourceEditor::adoptDocument(void *document, bool highlighted, bool longLine)
{
    const bool wasHighlighted = isHighlighted();
    const bool hadLongLine = std::exchange(m_longLine, longLine);
    // The document takes its own reference; the loader's one goes. Line ends and undo
    // collection belong to the document, so they are set again.
    SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
    if (document)
        SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document);
    setEolMode(EolWindows);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    m_adopting = true;
    setLexer(highlighted ? m_lexer : nullptr);
    m_adopting = false;
    if (!highlighted)
        applyPlainStyle();
    setModified(false);
    // The swap sends no change notifications: the count starts afresh from the new text.
    m_gbkSize = countGbkSize();
    fitLineNumberMargin();
    Q_EMIT contentChanged();
    if (highlighted != wasHighlighted || longLine != hadLongLine)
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
    m_lexer->setFont(font, -1);
    for (int style : kDefaultTextStyles)
        m_lexer->setColor(textColor, style);
    setMarginsFont(font);
    if (!isHighlighted())
        applyPlainStyle();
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
