#pragma once

#include "Dice.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QTest>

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

// Types text into a widget as a user does: ASCII on the keys, everything else through the
// input method, one character at a time.
inline void typeText(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QInputMethodEvent event;
        event.setCommitString(text.mid(i, length));
        QApplication::sendEvent(widget, &event);
        i += length - 1;
    }
}
