#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A document file is the editor text as GB18030 bytes (the same bytes as GBK for every GBK
// character), with the editor's line breaks, no byte-order mark and nothing added.

// The text of a document file, or why the file cannot be taken as a document.
struct DocumentText
{
    QString text;
    QString error; // empty when text holds the document

    bool ok() const { return error.isEmpty(); }
};

// Takes bytes as document text; refuses bytes that are not GB18030 text.
DocumentText decodeDocument(QByteArrayView bytes);

// Reads a whole file and decodes it; the error names the system's reason when the file
// cannot be read.
DocumentText readDocumentFile(const QString &path);

QByteArray encodeDocument(const QString &text);

// Replaces the file's content with the encoded text, or leaves the file as it was.
// Returns the empty text on success, otherwise the system's reason.
QString writeDocumentFile(const QString &path, const QString &text);
