/*
 * Turns the editor's UTF-8 text into the text that tidy reads, in one pass from the left. Each ASP
 * block "<%…%>" is overwritten one output byte per character, so a character's line and column
 * stay the same while its byte length may shrink. Stray-byte marks become the replacement
 * character. The small MarkupState tracks whether the scan is inside a tag and inside a quoted
 * value. That state decides the fill byte for the next ASP block, and it is not advanced while an
 * ASP block is being blanked.
 */
#include "checking/TidyInput.h"

#include <algorithm>
#include <cctype>

namespace {

// Stray-byte marks: U+10FE00 + byte, four bytes F4 8F B8..BB xx in UTF-8.
bool isStrayMark(QByteArrayView text, qsizetype at)
{
    // A mark is four bytes, so the test first needs at+3 inside the text; only the third byte
    // varies, over B8 to BB.
    return at + 3 < text.size() && uchar(text[at]) == 0xF4 && uchar(text[at + 1]) == 0x8F &&
           uchar(text[at + 2]) >= 0xB8 && uchar(text[at + 2]) <= 0xBB;
}

qsizetype characterLength(QByteArrayView text, qsizetype at)
{
    const uchar lead = uchar(text[at]);
    // The length comes from the lead byte: below C0 (ASCII or a lone continuation byte) counts as
    // 1, C0–DF as 2, E0–EF as 3, else 4. The min keeps a sequence cut off at the end from stepping
    // past the text.
    const qsizetype length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::min(length, text.size() - at);
}

// Where the markup scan stands when an ASP block starts.
struct MarkupState
{
    bool inTag = false;
    char quote = 0;
};

void follow(MarkupState &state, QByteArrayView text, qsizetype at)
{
    const char c = text[at];
    if (!state.inTag) {
        const char next = at + 1 < text.size() ? text[at + 1] : 0;
        // A '<' opens a tag only when a letter, '/' or '!' follows, so the text "a < b" does not
        // start one.
        state.inTag = c == '<' && (std::isalpha(uchar(next)) || next == '/' || next == '!');
    } else if (state.quote) {
        if (c == state.quote)
            state.quote = 0;
    } else if (c == '"' || c == '\'') {
        state.quote = c;
    } else if (c == '>') {
        state.inTag = false;
    }
}

} // namespace

QByteArray tidyInput(QByteArrayView utf8)
{
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    QByteArray out;
    out.reserve(utf8.size());
    MarkupState markup;
    qsizetype at = 0;
    while (at < utf8.size()) {
        if (utf8[at] == '<' && at + 1 < utf8.size() && utf8[at + 1] == '%') {
            // An unclosed block runs to the end of the text. For "<%=x%>" at 0, end is 4 and stop
            // is 6, giving six fill bytes.
            const qsizetype end = utf8.indexOf("%>", at + 2);
            const qsizetype stop = end < 0 ? utf8.size() : end + 2;
            // The quote state is the one at the block's start, since follow is not called for
            // bytes inside the block.
            const char fill = markup.quote ? 'x' : ' ';
            for (qsizetype i = at; i < stop; i += characterLength(utf8, i)) {
                const char c = utf8[i];
                out += (c == '\r' || c == '\n') ? c : fill;
            }
            at = stop;
            continue;
        }
        follow(markup, utf8, at);
        // The replacement character is one character for one, so later columns do not move.
        if (isStrayMark(utf8, at)) {
            out += kReplacement;
            at += 4;
        } else {
            out += utf8[at];
            ++at;
        }
    }
    return out;
}
