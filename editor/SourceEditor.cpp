#include "editor/SourceEditor.h"

#include "text/Utf8Sequence.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMetaMethod>
#include <QMimeData>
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

struct LineBreakMode
{
    LineBreak lineBreak;
    QsciScintilla::EolMode mode;
};
constexpr LineBreakMode kLineBreakModes[] = {
    {LineBreak::CrLf, QsciScintilla::EolWindows},
    {LineBreak::Lf, QsciScintilla::EolUnix},
    {LineBreak::Cr, QsciScintilla::EolMac},
};

const LineBreakMode &modeOf(LineBreak lineBreak)
{
    return kLineBreakModes[static_cast<int>(lineBreak)];
}

// A line-break style change as the undo history keeps it: both styles in one number.
int styleChangeToken(QsciScintilla::EolMode before, QsciScintilla::EolMode after)
{
    return int(before) * 4 + int(after);
}

std::pair<QsciScintilla::EolMode, QsciScintilla::EolMode> styleChangeOf(int token)
{
    return {QsciScintilla::EolMode(token / 4), QsciScintilla::EolMode(token % 4)};
}

// Where the first mark of the bytes stands, or -1.
qsizetype findMark(QByteArrayView bytes)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = begin + bytes.size();
    for (qsizetype at = bytes.indexOf('\xF4'); at >= 0; at = bytes.indexOf('\xF4', at + 1)) {
        if (Utf8::isStrayMark(begin + at, end))
            return at;
    }
    return -1;
}
} // namespace

QStringList droppedFiles(const QMimeData *data)
{
    QStringList paths;
    if (data && data->hasUrls())
        for (const QUrl &url : data->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
    return paths;
}

SourceEditor::SourceEditor(QWidget *parent)
    : QsciScintilla(parent), m_lexer(new QsciLexerHTML(this))
{
    setObjectName(QStringLiteral("超级编辑框1"));
    setUtf8(true);
    showStrayMarks();
    setEolMode(EolWindows);
    setEolVisibility(false);
    m_lexer->setFoldCompact(false);
    m_lexer->setFoldPreprocessor(true);
    m_lexer->setFoldScriptComments(true);
    setLexer(m_lexer);
    applyFoldProperties();
    setMarginType(0, NumberMargin);
    fitLineNumberMargin();
    connect(this, &QsciScintilla::linesChanged, this, &SourceEditor::fitLineNumberMargin);
    setMarginLineNumbers(0, true);
    setContextMenuPolicy(Qt::NoContextMenu);
    // The caret's line keeps its layout while other lines are drawn, so an edit in a long
    // line measures only what changed.
    SendScintilla(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, &SourceEditor::onModified);
    connect(this, &QsciScintillaBase::SCN_STYLENEEDED, this, &SourceEditor::markPlainTextStyled);
    dropCaretColumnWalk();
    setUpFolding();
    setUpMarks();
}

void SourceEditor::InsertAtCaret(const QString &text)
{
    // Scintilla's replace-selection does exactly this, and inserts at the caret when the
    // selection is empty. Texts come with CR LF: a document in another style gets its own.
    const LineBreak style = lineBreak();
    if (style == LineBreak::CrLf || (!text.contains(u'\r') && !text.contains(u'\n'))) {
        replaceSelectedText(text);
        return;
    }
    QString converted = text;
    converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (style == LineBreak::Cr)
        converted.replace(u'\n', u'\r');
    replaceSelectedText(converted);
}

void SourceEditor::insertPieces(std::span<const char *const> pieces)
{
    for (const char *piece : pieces)
        InsertAtCaret(QString::fromUtf8(piece));
}

int SourceEditor::SelectionLength() const
{
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long end = SendScintilla(SCI_GETSELECTIONEND);
    return static_cast<int>(SendScintilla(SCI_COUNTCHARACTERS, start, end));
}

void SourceEditor::setSelectionLength(int length)
{
    // Select all is the only writer, and it always writes -1; other lengths have no use here
    // and are ignored rather than guessed at.
    if (length == -1)
        selectAll(true);
}

int SourceEditor::caretLine() const
{
    // Straight from the line table: getCursorPosition() also walks the line for its index.
    const auto position = static_cast<unsigned long>(SendScintilla(SCI_GETCURRENTPOS));
    return static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, position)) + 1;
}

qsizetype SourceEditor::caretColumn() const
{
    return m_caretColumn.columnAt(SendScintilla(SCI_GETCURRENTPOS));
}

void SourceEditor::dropCaretColumnWalk()
{
    // QScintilla's own update handler works out the caret's column for its
    // cursorPositionChanged() by walking the caret's line from its start on every caret move,
    // which on a line of megabytes costs more than a frame. Nothing here listens to that
    // signal and QScintilla's unbounded brace matching stays off (the tag marks pair braces
    // within a bound), which is all the handler does besides.
    const QMetaObject &meta = QsciScintilla::staticMetaObject;
    const QMetaMethod handler = meta.method(meta.indexOfSlot("handleUpdateUI(int)"));
    disconnect(this, QMetaMethod::fromSignal(&QsciScintillaBase::SCN_UPDATEUI), this, handler);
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

void SourceEditor::setUpFolding()
{
    setFolding(BoxedTreeFoldStyle, kFoldMargin);
    // An edit inside a folded element (undo, a snippet, a replacement) shows it, as does a
    // change to the fold structure; find and go to line show the line they go to themselves.
    // QScintilla handles the margin clicks.
    SendScintilla(SCI_SETAUTOMATICFOLD, SC_AUTOMATICFOLD_SHOW | SC_AUTOMATICFOLD_CHANGE);
}

void SourceEditor::applyFoldProperties()
{
    SendScintilla(SCI_SETPROPERTY, "fold", "1");
    SendScintilla(SCI_SETPROPERTY, "fold.html", "1");
}

void SourceEditor::setUpMarks()
{
    for (int indicator : {kPairIndicator, kUnpartneredIndicator}) {
        SendScintilla(SCI_INDICSETSTYLE, indicator, INDIC_ROUNDBOX);
        SendScintilla(SCI_INDICSETUNDER, indicator, 1L);
        SendScintilla(SCI_INDICSETALPHA, indicator, 90L);
        SendScintilla(SCI_INDICSETOUTLINEALPHA, indicator, 200L);
    }
    SendScintilla(SCI_BRACEHIGHLIGHTINDICATOR, 1UL, kPairIndicator);
    SendScintilla(SCI_BRACEBADLIGHTINDICATOR, 1UL, kUnpartneredIndicator);
    // Until a skin says otherwise: readable on the white page the editor starts with.
    setMarkColors(QColor(0xe8, 0xe8, 0xe8), QColor(0x60, 0x60, 0x60), QColor(0x1d, 0x6f, 0xb8),
                  QColor(0xc0, 0x20, 0x20));
}

void SourceEditor::setMarkColors(const QColor &margin, const QColor &marginText, const QColor &pair,
                                 const QColor &unpartnered)
{
    setFoldMarginColors(margin, margin);
    for (int marker = SC_MARKNUM_FOLDEREND; marker <= SC_MARKNUM_FOLDEROPEN; ++marker) {
        setMarkerForegroundColor(margin, marker);
        setMarkerBackgroundColor(marginText, marker);
    }
    // Straight to Scintilla: QScintilla's setter would take the colour's alpha for the fill.
    SendScintilla(SCI_INDICSETFORE, static_cast<unsigned long>(kPairIndicator), pair);
    SendScintilla(SCI_INDICSETFORE, static_cast<unsigned long>(kUnpartneredIndicator), unpartnered);
}

void SourceEditor::showStrayMarks()
{
    for (int byte = 0; byte < 0x100; ++byte) {
        QByteArray mark;
        Utf8::appendStrayMark(mark, static_cast<unsigned char>(byte));
        const QByteArray shown =
            "x" + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
        SendScintilla(SCI_SETREPRESENTATION, mark.constData(), shown.constData());
    }
}

QByteArrayView SourceEditor::utf8Text()
{
    const auto length = static_cast<qsizetype>(SendScintilla(SCI_GETLENGTH));
    const auto *bytes = reinterpret_cast<const char *>(SendScintilla(SCI_GETCHARACTERPOINTER));
    return {bytes, length};
}

void SourceEditor::copyUtf8Text(char *into) const
{
    const long length = SendScintilla(SCI_GETLENGTH);
    // The text lies in two parts around the buffer's gap; neither pointer moves the gap.
    const long gap = SendScintilla(SCI_GETGAPPOSITION);
    const auto *before =
        reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, 0UL, gap));
    const auto *after = reinterpret_cast<const char *>(
        SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(gap), length - gap));
    std::copy_n(before, gap, into);
    std::copy_n(after, length - gap, into + gap);
}

QString SourceEditor::wholeText()
{
    // text() stops at a NUL character and drops a leading U+FEFF; a document keeps both.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8Text());
}

void SourceEditor::setFileEncoding(FileEncoding encoding)
{
    if (encoding == m_encoding)
        return;
    const bool recount = encoding.encoding != m_encoding.encoding;
    m_encoding = encoding;
    if (recount)
        m_measure = measureText(m_encoding.encoding, utf8Text());
    Q_EMIT formatChanged();
    Q_EMIT contentChanged();
}

void SourceEditor::setNewLineBreak(LineBreak lineBreak)
{
    setEolMode(modeOf(lineBreak).mode);
}

LineBreak SourceEditor::lineBreak() const
{
    const EolMode mode = eolMode();
    for (const LineBreakMode &entry : kLineBreakModes) {
        if (entry.mode == mode)
            return entry.lineBreak;
    }
    return LineBreak::CrLf;
}

void SourceEditor::convertLineBreaks(LineBreak lineBreak)
{
    const EolMode mode = modeOf(lineBreak).mode;
    const EolMode before = eolMode();
    // The style is no part of the text, so the undo history learns of it through an action
    // of the editor's own, in the same step as the text; a text without line breaks changes
    // nothing a user could take back.
    beginUndoAction();
    if (mode != before && lines() > 1)
        SendScintilla(SCI_ADDUNDOACTION, static_cast<unsigned long>(styleChangeToken(before, mode)),
                      0L);
    convertEols(mode);
    endUndoAction();
    takeLineBreakMode(mode);
}

void SourceEditor::takeLineBreakMode(EolMode mode)
{
    if (mode == eolMode())
        return;
    setEolMode(mode);
    Q_EMIT formatChanged();
}

void SourceEditor::onLineBreakStyleUndone(int type, int token)
{
    const auto [before, after] = styleChangeOf(token);
    takeLineBreakMode((type & SC_PERFORMED_UNDO) ? before : after);
}

LineBreak SourceEditor::firstLineBreak() const
{
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, 0UL);
    const long length = SendScintilla(SCI_GETLENGTH);
    if (end >= length)
        return LineBreak::CrLf; // none: the style of a new document
    if (SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(end)) == '\n')
        return LineBreak::Lf;
    const bool pair = end + 1 < length &&
                      SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(end + 1)) == '\n';
    return pair ? LineBreak::CrLf : LineBreak::Cr;
}

qsizetype SourceEditor::encodedSize() const
{
    return m_measure.bytes + byteOrderMarkSize(m_encoding);
}

qsizetype SourceEditor::countEncodedSize()
{
    return measureText(m_encoding.encoding, utf8Text()).bytes + byteOrderMarkSize(m_encoding);
}

qsizetype SourceEditor::findStrayMark(qsizetype from)
{
    const long length = SendScintilla(SCI_GETLENGTH);
    if (from >= length)
        return -1;
    const auto *rest = reinterpret_cast<const char *>(
        SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), length - from));
    const qsizetype at = findMark(QByteArrayView(rest, length - from));
    return at < 0 ? -1 : from + at;
}

int SourceEditor::firstStrayLine()
{
    if (m_measure.strays == 0)
        return 0;
    const qsizetype position =
        m_strays.first([this](qsizetype from) { return findStrayMark(from); });
    if (position < 0)
        return 0;
    return static_cast<int>(
               SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position))) +
           1;
}

TextMeasure SourceEditor::measureAround(long from, long to)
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
    return measureText(m_encoding.encoding, QByteArrayView(window, windowEnd - windowStart),
                       first - windowStart, last - windowStart);
}

void SourceEditor::onModified(int position, int type, const char *text, int length, int, int, int,
                              int, int token)
{
    if ((type & SC_MOD_CONTAINER) && (type & (SC_PERFORMED_UNDO | SC_PERFORMED_REDO)))
        onLineBreakStyleUndone(type, token);
    if (type & SC_MOD_INSERTTEXT)
        m_caretColumn.textInserted(position, text, length);
    if (type & SC_MOD_BEFOREDELETE)
        m_caretColumn.textAboutToBeDeleted(position, length);
    // The characters near a change are measured before it and again after it; everything
    // further away keeps its bytes.
    if (type & SC_MOD_BEFOREINSERT)
        m_measure -= measureAround(position, position);
    if (type & SC_MOD_BEFOREDELETE)
        m_measure -= measureAround(position, position + length);
    if (type & SC_MOD_INSERTTEXT) {
        m_measure += measureAround(position, position + length);
        const qsizetype markAt = text ? findMark(QByteArrayView(text, length)) : -1;
        m_strays.inserted(position, length, markAt < 0 ? -1 : position + markAt);
    }
    if (type & SC_MOD_DELETETEXT) {
        m_measure += measureAround(position, position);
        m_strays.deleted(position, length);
    }
    if (type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) {
        markPlainTextStyled();
        Q_EMIT contentChanged();
    }
}

void SourceEditor::markPlainTextStyled()
{
    // Without a lexer Scintilla asks the editor to style what it is about to draw, and every
    // request makes it compare the caret line with its laid-out copy once more: megabytes per
    // keystroke and per caret blink on a long line, twice per keystroke since the caret is
    // scrolled into view before the paint. A document shown without highlighting has no style
    // bytes, so the whole text counts as styled, before anything is laid out.
    if (!isHighlighted())
        SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(SendScintilla(SCI_GETLENGTH)));
}

void SourceEditor::adoptDocument(ScintillaDocument document, bool highlighted,
                                 FileEncoding encoding, bool longLine,
                                 std::optional<TextMeasure> measure)
{
    const FileEncoding previousEncoding = m_encoding;
    const EolMode previousMode = eolMode();
    const bool wasHighlighted = isHighlighted();
    const bool hadLongLine = std::exchange(m_longLine, longLine);
    // The editor takes its own reference; the loader's one goes with document. Line ends and
    // undo collection belong to the document, so they are set again.
    SendScintilla(SCI_SETDOCPOINTER, 0UL, document.pointer());
    // A new document forgets the representations.
    showStrayMarks();
    setEolMode(modeOf(firstLineBreak()).mode);
    m_encoding = encoding;
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    m_adopting = true;
    setLexer(highlighted ? m_lexer : nullptr);
    if (highlighted)
        applyFoldProperties();
    m_adopting = false;
    if (!highlighted)
        applyPlainStyle();
    setModified(false);
    m_caretColumn.forget();
    // The swap sends no change notifications: the count starts afresh from the new text.
    m_measure = measure ? *measure : measureText(m_encoding.encoding, utf8Text());
    m_strays.reset();
    fitLineNumberMargin();
    // Scintilla keeps the old document's scroll position for the new one.
    SendScintilla(SCI_SETEMPTYSELECTION, 0UL);
    scrollToStart();
    Q_EMIT contentChanged();
    if (m_encoding != previousEncoding || eolMode() != previousMode)
        Q_EMIT formatChanged();
    if (highlighted != wasHighlighted || longLine != hadLongLine)
        Q_EMIT highlightingChanged(highlighted);
}

void SourceEditor::scrollToStart()
{
    SendScintilla(SCI_SETFIRSTVISIBLELINE, 0UL);
    SendScintilla(SCI_SETXOFFSET, 0UL);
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

void SourceEditor::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedFiles(event->mimeData()).isEmpty())
        QsciScintilla::dragEnterEvent(event);
    else
        event->acceptProposedAction();
}

void SourceEditor::dragMoveEvent(QDragMoveEvent *event)
{
    // Files show no drop caret in the text: they are opened, not inserted.
    if (droppedFiles(event->mimeData()).isEmpty())
        QsciScintilla::dragMoveEvent(event);
    else
        event->acceptProposedAction();
}

void SourceEditor::dropEvent(QDropEvent *event)
{
    const QStringList paths = droppedFiles(event->mimeData());
    if (paths.isEmpty()) {
        QsciScintilla::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    Q_EMIT filesDropped(paths);
}

SourceEditor::BusyScope::BusyScope(SourceEditor &editor) : m_editor(&editor)
{
    ++editor.m_busyDepth;
}

SourceEditor::BusyScope::~BusyScope()
{
    if (m_editor && --m_editor->m_busyDepth == 0)
        Q_EMIT m_editor->idle();
}
