/*
 * Expands an abbreviation typed before the caret into text produced by an AbbreviationEngine.
 * expandAbbreviation refuses a non-empty selection, a caret in script or server code (judged by
 * abbreviationPlace from the bytes before it), and a caret followed by a letter. It then builds a
 * request from at most kAbbreviationReach characters of the current line, with the indentation,
 * line break and charset, and lets the engine expand it. The engine's start index is turned back
 * into bytes, and that range is replaced in one undo step. abbreviationNotice gives the status-bar
 * text for each status that expanded nothing.
 */
#include "assist/Abbreviation.h"

#include "editor/SourceEditor.h"
#include "text/Utf8Sequence.h"

#include <algorithm>

namespace {
using Sci = QsciScintillaBase;
using Status = AbbreviationResult::Status;

struct StatusNotice
{
    Status status;
    const char *text;
};
// What the status bar says when nothing was expanded, and why.
constexpr StatusNotice kNotices[] = {
    {Status::NotAbbreviation, "此处没有可展开的缩写"},
    {Status::TooLarge, "缩写展开结果过大，未展开"},
    {Status::TimedOut, "缩写展开超时，未展开"},
    {Status::Failed, "缩写未能展开"},
    {Status::InScript, "脚本中不展开缩写"},
    {Status::InServerCode, "ASP代码中不展开缩写"},
    {Status::MarkupInStyle, "样式中只展开CSS缩写"},
};
// A UTF-8 character takes at most this many bytes.
constexpr long kMaxCharBytes = 4;

long send(SourceEditor &editor, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return editor.SendScintilla(message, wParam, lParam);
}

// The bytes of [from, to) where they lie in the buffer.
QByteArrayView bytesOf(SourceEditor &editor, long from, long to)
{
    // The view points into the editor's own buffer, so it is read before the text changes.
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
    // Only spaces and tabs are kept, each a single byte, so a byte limit equals a character limit.
    const QByteArrayView line =
        bytesOf(editor, lineStart,
                std::min(caret, lineStart + long(AbbreviationEngine::kAbbreviationReach)));
    const auto end = std::ranges::find_if(line, [](char c) { return c != ' ' && c != '\t'; });
    // Latin-1 is enough because only spaces and tabs remain: "\t  <div" gives "\t  ".
    return QString::fromLatin1(line.first(end - line.begin()));
}

// A letter or digit just after the caret: the caret stands inside a word.
bool caretInsideWord(SourceEditor &editor, long caret)
{
    // Four bytes are enough to decode one whole character; at the end of the text the range is
    // empty and the answer is false.
    const long end = std::min(caret + kMaxCharBytes, send(editor, Sci::SCI_GETLENGTH));
    const QString next = QString::fromUtf8(bytesOf(editor, caret, end));
    return !next.isEmpty() && next.front().isLetterOrNumber();
}

bool startsWithTag(QByteArrayView text, QByteArrayView name)
{
    // Case-insensitive, and the name must end the text or be followed by '>', '/' or a blank, so
    // "scripts" does not match "script".
    if (text.size() < name.size() || qstrnicmp(text.data(), name.data(), name.size()) != 0)
        return false;
    if (text.size() == name.size())
        return true;
    const char after = text[name.size()];
    return after == '>' || after == '/' || after == ' ' || after == '\t' || after == '\r' ||
           after == '\n';
}

// Whether the nearest tag of this element before the end of text opens it and has ended, so
// that the end of text is in the element's content.
bool insideElement(QByteArrayView text, QByteArrayView name)
{
    const QByteArray closing = '/' + name.toByteArray();
    // Walks the '<' characters from the last one back; after the one at 0 the loop stops.
    for (qsizetype at = text.lastIndexOf('<'); at >= 0;
         at = at > 0 ? text.lastIndexOf('<', at - 1) : -1) {
        const QByteArrayView rest = text.sliced(at + 1);
        // "<script src=" with no '>' yet is still inside the opening tag, not in the content.
        if (startsWithTag(rest, name))
            return rest.contains('>');
        if (startsWithTag(rest, closing))
            return false;
    }
    return false;
}

AbbreviationRequest requestAt(SourceEditor &editor, long caret, bool stylesheet)
{
    const long line = send(editor, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    const long lineStart =
        send(editor, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    // Each character takes up to four bytes, so this many bytes covers kAbbreviationReach
    // characters; the range never starts before the line.
    long from =
        std::max(lineStart, caret - kMaxCharBytes * long(AbbreviationEngine::kAbbreviationReach));
    QByteArrayView bytes = bytesOf(editor, from, caret);
    // A start in the middle of a character would decode as a replacement character, so its
    // continuation bytes are dropped.
    while (!bytes.isEmpty() && Utf8::isContinuation(bytes.front()))
        bytes = bytes.sliced(1);

    AbbreviationRequest request;
    request.line = QString::fromUtf8(bytes);
    request.lineCut = from > lineStart;
    // lineCut tells the engine that text before the request's line is missing.
    if (request.line.size() > AbbreviationEngine::kAbbreviationReach) {
        request.line = request.line.right(AbbreviationEngine::kAbbreviationReach);
        request.lineCut = true;
    }
    request.stylesheet = stylesheet;
    request.baseIndent = indentationOf(editor, lineStart, caret);
    request.newline = newlineOf(editor.lineBreak());
    request.charset = encodingName(FileEncoding{editor.fileEncoding().encoding, false});
    return request;
}
} // namespace

AbbreviationPlace abbreviationPlace(SourceEditor &editor, long position, long reach)
{
    const QByteArrayView text = bytesOf(editor, std::max(0L, position - reach), position);
    // lastIndexOf gives -1 when not found, so with neither marker the place is not server code;
    // "<% a %> <%" is ServerCode.
    if (text.lastIndexOf("<%") > text.lastIndexOf("%>"))
        return AbbreviationPlace::ServerCode;
    if (insideElement(text, "script"))
        return AbbreviationPlace::Script;
    if (insideElement(text, "style"))
        return AbbreviationPlace::Style;
    return AbbreviationPlace::Markup;
}

AbbreviationResult::Status expandAbbreviation(SourceEditor &editor, AbbreviationEngine &engine,
                                              bool stylesheetDocument)
{
    // SCI_GETSELECTIONEMPTY returns 0 when text is selected.
    if (send(editor, Sci::SCI_GETSELECTIONEMPTY) == 0)
        return Status::NotAbbreviation;
    const long caret = send(editor, Sci::SCI_GETCURRENTPOS);
    const AbbreviationPlace place = abbreviationPlace(editor, caret);
    // Markup written into a script's or the server's code would break it.
    if (place == AbbreviationPlace::Script)
        return Status::InScript;
    if (place == AbbreviationPlace::ServerCode)
        return Status::InServerCode;
    if (caretInsideWord(editor, caret))
        return Status::NotAbbreviation;
    const AbbreviationRequest request =
        requestAt(editor, caret, stylesheetDocument || place == AbbreviationPlace::Style);
    const AbbreviationResult result = engine.expand(request);
    if (result.status != Status::Expanded)
        return result.status;
    // result.start counts UTF-16 units in request.line, not bytes.
    const QStringView abbreviation = QStringView(request.line).sliced(result.start);
    // A letter right before it, Chinese prose included, makes it part of a word; a character
    // that did not decode cannot be measured back into bytes.
    if ((result.start > 0 && request.line.at(result.start - 1).isLetterOrNumber()) ||
        abbreviation.contains(QChar::ReplacementCharacter))
        return Status::NotAbbreviation;

    // The abbreviation's UTF-8 length leads back from the caret: "ul>li" is 5 bytes, so start is
    // caret minus 5.
    const long start = caret - long(abbreviation.toUtf8().size());
    const QByteArray text = result.text.toUtf8();
    // A negative result.caret puts the caret after the whole expansion; otherwise its UTF-16 index
    // is turned into bytes.
    const long fieldOffset = result.caret < 0
                                 ? long(text.size())
                                 : long(result.text.first(result.caret).toUtf8().size());
    // A single undo brings back the abbreviation as typed.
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
    // A status missing from the table, such as Expanded, gives an empty string.
    const auto *notice = std::ranges::find(kNotices, status, &StatusNotice::status);
    return notice == std::end(kNotices) ? QString() : QString::fromUtf8(notice->text);
}
