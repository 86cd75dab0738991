#pragma once

#include "Dice.h"

#include <QString>

#include <array>

// Short texts of the kinds users type into a page and its dialogs: markup, quotes and
// ampersands, Chinese, full-width punctuation, a character beyond the basic plane, spaces.
inline QString randomText(Dice &dice, int maxPieces)
{
    static const std::array<const char16_t *, 16> pieces = {
        u"a", u"Z",    u"7",      u" ",  u"<p>", u"</td>",  u"&",          u"\"",
        u"'", u"网页", u"编辑器", u"，", u"：",  u"\u00E9", u"\U0001F600", u"href=\"x.html\""};
    QString text;
    const int count = dice.between(0, maxPieces);
    for (int i = 0; i < count; ++i)
        text += QString::fromUtf16(dice.pick(pieces));
    return text;
}
