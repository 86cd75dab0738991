#pragma once

#include <QByteArrayView>

// The UTF-8 text a search runs over: the editor's buffer, or any bytes.
class TextSource
{
public:
    virtual ~TextSource() = default;

    virtual qsizetype length() const = 0;
    // The bytes of [start, end), valid until the text changes. Not const: the editor's buffer
    // may move its gap to hand out a range in one piece.
    virtual QByteArrayView bytes(qsizetype start, qsizetype end) = 0;
    // Whether [start, end) stands as a whole word: it starts and ends with a word character or
    // punctuation, and the characters beside it (if any) are of another class. Word characters
    // are the editor's own: ASCII letters, digits and _, and beyond ASCII letters, digits and
    // marks, Chinese among them; as the editor has them, a run of punctuation counts as a word
    // too, and stray-byte marks and bytes that form no character are never part of a word. The
    // one rule for every text, the editor's buffer and a copy of it alike.
    bool isWholeWord(qsizetype start, qsizetype end);

    // The position of the character after the one at position: a byte that starts no
    // well-formed character is one of its own.
    qsizetype positionAfter(qsizetype position);
    // Where a search goes on after an empty match at position: the next character, a CR LF
    // pair taken whole, as the caret never stands between its two bytes (so $ or x* put
    // nothing between them).
    qsizetype positionAfterEmptyMatch(qsizetype position);
};

// Bytes held elsewhere as a text to search.
class ByteText : public TextSource
{
public:
    explicit ByteText(QByteArrayView text) : m_text(text) {}

    qsizetype length() const override { return m_text.size(); }
    QByteArrayView bytes(qsizetype start, qsizetype end) override
    {
        return m_text.sliced(start, end - start);
    }

private:
    QByteArrayView m_text;
};
