#include "assist/Abbreviation.h"

#include "editor/SourceEditor.h"
#include "text/Utf8Sequence.h"

#include <algorithm>

namespace {
using Sci = QsciScintillaBase;
using Status = AbbreviationResult::Status;

constexpr const char *kNotAbbreviationNotice = "此处没有可展开的缩写";
constexpr const char *kTooLargeNotice = "缩写展开结果过大，未展开";
constexpr const char *kFailedNotice = "缩写未能展开";
// A UTF-8 character takes at most this many bytes.
constexpr long kMaxCharBytes = 4;

long send(SourceEditor &editor, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return editor.SendScintilla(message, wParam, lParam);
}

// The bytes of [from, to) where they lie in the buffer.
QByteArrayView bytesOf(SourceEditor &editor, long from, long to)
{
    const auto *start = reinterpret_cast<const char *>(
        send(editor, Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    return {start, to - from};
}

QString newlineOf(LineBreak lineBreak)
{
    switch (lineBreak) {
    case LineBreak::CrLf:
        return QStringLiteral("\r\n");
    case LineBreak::Lf:
        return QStringLiteral("\n");
    case LineBreak::Cr:
        return QStringLiteral("\r");
    }
    return QStringLiteral("\n");
}

// The spaces and tabs that begin the line, up to the caret.
QString indentationOf(SourceEditor &editor, long lineStart, long caret)
{
    const QByteArrayView line =
        bytesOf(editor, lineStart,
                std::min(caret, lineStart + long(AbbreviationEngine::kAbbreviationReach)));
    const auto end = std::ranges::find_if(line, [](char c) { return c != ' ' && c != '\t'; });
    return QString::fromLatin1(line.first(end - line.begin()));
}

// A letter or digit just after the caret: the caret stands inside a word.
bool caretInsideWord(SourceEditor &editor, long caret)
{
    const long end = std::min(caret + kMaxCharBytes, send(editor, Sci::SCI_GETLENGTH));
    const QString next = QString::fromUtf8(bytesOf(editor, caret, end));
    return !next.isEmpty() && next.front().isLetterOrNumber();
}

bool startsWithTag(QByteArrayView text, QByteArrayView name)
{
    if (text.size() < name.size() || qstrnicmp(text.data(), name.data(), name.size()) != 0)
        return false;
    if (text.size() == name.size())
        return true;
    const char after = text[name.size()];
    return after == '>' || after == '/' || after == ' ' || after == '\t' || after == '\r' ||
           after == '\n';
}

AbbreviationRequest requestAt(SourceEditor &editor, long caret, bool stylesheetDocument)
{
    const long line = send(editor, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    const long lineStart =
        send(editor, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    long from =
        std::max(lineStart, caret - kMaxCharBytes * long(AbbreviationEngine::kAbbreviationReach));
    QByteArrayView bytes = bytesOf(editor, from, caret);
    while (!bytes.isEmpty() && Utf8::isContinuation(bytes.front()))
        bytes = bytes.sliced(1);

    AbbreviationRequest request;
    request.line = QString::fromUtf8(bytes);
    request.lineCut = from > lineStart;
    if (request.line.size() > AbbreviationEngine::kAbbreviationReach) {
        request.line = request.line.right(AbbreviationEngine::kAbbreviationReach);
        request.lineCut = true;
    }
    request.stylesheet = stylesheetDocument || insideStyleBlock(editor, caret);
    request.baseIndent = indentationOf(editor, lineStart, caret);
    request.newline = newlineOf(editor.lineBreak());
    request.charset = encodingName(FileEncoding{editor.fileEncoding().encoding, false});
    return request;
}
} // namespace

bool insideStyleBlock(SourceEditor &editor, long position, long reach)
{
    const QByteArrayView text = bytesOf(editor, std::max(0L, position - reach), position);
    for (qsizetype at = text.lastIndexOf('<'); at >= 0;
         at = at > 0 ? text.lastIndexOf('<', at - 1) : -1) {
        const QByteArrayView rest = text.sliced(at + 1);
        if (startsWithTag(rest, "style"))
            return true;
        if (startsWithTag(rest, "/style"))
            return false;
    }
    return false;
}

AbbreviationResult::Status expandAbbreviation(SourceEditor &editor, AbbreviationEngine &engine,
                                              bool stylesheetDocument)
{
    if (send(editor, Sci::SCI_GETSELECTIONEMPTY) == 0)
        return Status::NotAbbreviation;
    const long caret = send(editor, Sci::SCI_GETCURRENTPOS);
    if (caretInsideWord(editor, caret))
        return Status::NotAbbreviation;
    const AbbreviationRequest request = requestAt(editor, caret, stylesheetDocument);
    const AbbreviationResult result = engine.expand(request);
    if (result.status != Status::Expanded)
        return result.status;
    const QStringView abbreviation = QStringView(request.line).sliced(result.start);
    // A letter right before it, Chinese prose included, makes it part of a word; a character
    // that did not decode cannot be measured back into bytes.
    if ((result.start > 0 && request.line.at(result.start - 1).isLetterOrNumber()) ||
        abbreviation.contains(QChar::ReplacementCharacter))
        return Status::NotAbbreviation;

    const long start = caret - long(abbreviation.toUtf8().size());
    const QByteArray text = result.text.toUtf8();
    const long fieldOffset = result.caret < 0
                                 ? long(text.size())
                                 : long(result.text.first(result.caret).toUtf8().size());
    editor.beginUndoAction();
    send(editor, Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), caret);
    editor.SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(text.size()),
                         text.constData());
    send(editor, Sci::SCI_GOTOPOS, static_cast<unsigned long>(start + fieldOffset));
    editor.endUndoAction();
    return Status::Expanded;
}

QString abbreviationNotice(AbbreviationResult::Status status)
{
    switch (status) {
    case Status::Expanded:
        return {};
    case Status::NotAbbreviation:
        return QString::fromUtf8(kNotAbbreviationNotice);
    case Status::TooLarge:
        return QString::fromUtf8(kTooLargeNotice);
    case Status::Failed:
        return QString::fromUtf8(kFailedNotice);
    }
    return {};
}
