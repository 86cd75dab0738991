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
    // Whether [start, end) stands as a whole word. Words are made of ASCII letters, digits and
    // _, and beyond ASCII of letters, digits and marks; as a text editor has them, a run of
    // punctuation counts as a word too.
    virtual bool isWholeWord(qsizetype start, qsizetype end);

    // The position of the character after the one at position: a byte that starts no
    // well-formed character is one of its own.
    qsizetype positionAfter(qsizetype position);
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
