#pragma once

#include "text/TextEncoding.h"

#include <QByteArrayView>

// What the editor's UTF-8 text takes on disk in an encoding, counted straight from the UTF-8
// bytes without a converted copy: each character as the encoding writes it, each stray-byte
// mark as its one byte, and each byte that forms no character as the encoder writes it
// (itself in UTF-8, U+FFFD in the others). The byte-order mark is not included.
struct TextMeasure
{
    qsizetype bytes = 0;
    qsizetype strays = 0; // stray-byte marks

    TextMeasure &operator+=(const TextMeasure &other)
    {
        bytes += other.bytes;
        strays += other.strays;
        return *this;
    }
    TextMeasure &operator-=(const TextMeasure &other)
    {
        bytes -= other.bytes;
        strays -= other.strays;
        return *this;
    }
};

TextMeasure measureText(Encoding encoding, QByteArrayView utf8);
// The same for the characters that start in [from, to) of the buffer; they may run on past
// `to`, so the buffer holds their bytes and the three bytes before `from`.
TextMeasure measureText(Encoding encoding, QByteArrayView utf8, qsizetype from, qsizetype to);
