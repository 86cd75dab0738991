#pragma once

#include "text/TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// Turns the bytes of a document file into the editor's UTF-8 text and back, losslessly: a
// file decoded and encoded again in the encoding it was found in gives the same bytes. Plain
// functions over bytes, safe on any thread.

// Decoding goes piece by piece, so a huge file is never held twice as converted text; the
// passes that find the encoding read the file in pieces of the same size. A piece passes
// through UTF-16 and UTF-8 copies of its own on its way into the editor: a quarter of a
// megabyte keeps those few megabytes smaller and is no slower than bigger pieces.
constexpr qsizetype kDecodePieceSize = qsizetype(256) << 10;

// Receives the decoded text in pieces. Returning false from append stops the decoding;
// restart drops every piece appended so far (the decoder changed its mind about the
// encoding). done, when set, hears of each stretch of the input that a pass over it has read:
// a mapped file may let those bytes leave memory until a later pass reads them again.
struct Utf8Sink
{
    std::function<bool(QByteArrayView utf8)> append;
    std::function<void()> restart;
    std::function<void(QByteArrayView input)> done = {};
};

struct DecodeResult
{
    QString error; // why the bytes are not a document; empty when decoded or stopped
    FileEncoding encoding;
    qsizetype strayBytes = 0; // bytes kept as marks: they form no character in the encoding

    bool ok() const { return error.isEmpty(); }
};

// Finds the encoding, in this order: a byte-order mark; strictly valid UTF-8 with a byte
// beyond ASCII; ASCII only, which is UTF-8 when the page declares it and GBK otherwise;
// valid GB18030; otherwise whichever of GBK and UTF-8 leaves fewer stray bytes, the declared
// one on a tie. Bytes with a NUL are refused as binary unless they are UTF-16.
DecodeResult decodeDocument(QByteArrayView bytes, const Utf8Sink &sink,
                            qsizetype pieceSize = kDecodePieceSize);

// The whole text at once, for small documents, decoded in pieces of pieceSize bytes.
struct DocumentText
{
    QByteArray utf8;
    DecodeResult result;

    QString text() const;
};
DocumentText decodeDocument(QByteArrayView bytes, qsizetype pieceSize = kDecodePieceSize);

// The file's bytes for the editor's UTF-8 text, the byte-order mark included when asked for.
// Marks become their stray bytes again; characters GBK lacks are written as GB18030's four-byte
// codes. Bytes of the text that form no UTF-8 character are written as they are in UTF-8 and
// as U+FFFD in the other encodings.
QByteArray encodeDocument(QByteArrayView utf8, FileEncoding encoding);
QByteArray encodeDocument(const QString &text, FileEncoding encoding = {});
