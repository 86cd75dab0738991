#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// A document file is the editor text as GB18030 bytes (the same bytes as GBK for every GBK
// character), with the editor's line breaks, no byte-order mark and nothing added.

// Larger files are refused before reading: the editor would need several times their size in
// memory, and no page the program is meant for comes near it.
constexpr qint64 kMaxDocumentFileSize = qint64(1) << 30;

// Decoding goes piece by piece, so a huge file is never held twice as converted text.
constexpr qsizetype kDecodePieceSize = qsizetype(1) << 20;

// The bytes of a document file, or why the file cannot be read as one.
struct DocumentBytes
{
    QByteArray bytes;
    QString error; // empty when bytes holds the whole file

    bool ok() const { return error.isEmpty(); }
};

// Reads a whole regular file of at most kMaxDocumentFileSize bytes. Devices and pipes are
// refused without being opened: opening a pipe waits for a writer, and a device such as
// /dev/zero never ends.
DocumentBytes readDocumentBytes(const QString &path);

// Receives the UTF-8 of the decoded text, one piece at a time; returning false stops the
// decoding.
using Utf8Sink = std::function<bool(QByteArrayView utf8)>;

// Takes bytes as document text and hands it to the sink in pieces of about pieceSize bytes.
// Returns the empty text on success, otherwise why the bytes are not a document; after a
// refusal the pieces already handed over must be dropped. Stopped by the sink, it returns
// the empty text too.
QString decodeDocument(QByteArrayView bytes, const Utf8Sink &sink,
                       qsizetype pieceSize = kDecodePieceSize);

// The text of a document file, or why the bytes cannot be taken as a document.
struct DocumentText
{
    QString text;
    QString error; // empty when text holds the document

    bool ok() const { return error.isEmpty(); }
};

// The whole text at once, for small documents.
DocumentText decodeDocument(QByteArrayView bytes);

QByteArray encodeDocument(const QString &text);

// Replaces the file's content with the encoded text, or leaves the file as it was.
// Returns the empty text on success, otherwise the system's reason.
QString writeDocumentFile(const QString &path, const QString &text);
