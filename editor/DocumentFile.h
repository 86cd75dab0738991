#pragma once

#include "editor/FileResult.h"
#include "editor/FileStamp.h"
#include "text/DocumentCodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <functional>
#include <memory>

// Reading and writing document files; DocumentCodec turns their bytes into text and back.

// Larger files are refused before reading: the editor would need several times their size in
// memory, and no page the program is meant for comes near it.
constexpr qint64 kMaxDocumentFileSize = qint64(1) << 30;

// How a file is read: the size above which it is refused, and a question asked between the
// pieces of a read that is not a mapping, whose yes stops the read.
struct DocumentReading
{
    qint64 maxSize = kMaxDocumentFileSize;
    std::function<bool()> cancelled = [] { return false; };
};

// The bytes of a document file, or why the file cannot be read as one. The file is mapped
// rather than copied when the system allows it: bytes a pass over the file is done with can
// then leave memory, and come back from the file when they are read again.
class DocumentBytes
{
public:
    DocumentBytes() = default;
    explicit DocumentBytes(FileResult result) : m_result(std::move(result)) {}

    QByteArrayView bytes() const;
    // Ok when bytes() holds the whole file.
    const FileResult &result() const { return m_result; }
    bool ok() const { return m_result.ok(); }
    // The file's size and time as it was read; the fingerprint is the reader's to fill.
    const FileStamp &stamp() const { return m_stamp; }

    // Lets these bytes of bytes() leave memory until they are read again. Copied bytes stay.
    void release(QByteArrayView part) const;

private:
    friend DocumentBytes readDocumentBytes(const QString &path, const DocumentReading &reading);
    static DocumentBytes readInPieces(QFile &file, qint64 sizeHint, const DocumentReading &reading);

    FileResult m_result;
    FileStamp m_stamp;
    std::unique_ptr<QFile> m_file; // keeps the mapping
    const uchar *m_mapped = nullptr;
    qsizetype m_mappedSize = 0;
    QByteArray m_copy;
};

// Reads a whole regular file of at most reading.maxSize bytes. Devices and pipes are refused
// without being opened: opening a pipe waits for a writer, and a device such as /dev/zero never
// ends. A file that is not mapped (one the system says is empty, as /proc files are, or one
// that cannot be mapped) is read in pieces, and refused as soon as it is found to go beyond
// the limit, so one that never ends cannot fill memory; a read that waits for bytes still
// hears a cancel.
// Throws std::bad_alloc when memory runs out.
DocumentBytes readDocumentBytes(const QString &path, const DocumentReading &reading = {});

// Replaces a file's content with bytes written piece by piece. The file stays as it was until
// commit() succeeds: a writer dropped before that leaves it untouched. One exception: when the
// folder refuses the temporary file this needs but the file itself may be written, the file is
// written in place (inPlace()), and from open() on it holds only what was written. After a
// step that fails the writer is only dropped. Any one thread may use it.
class DocumentFileWriter
{
public:
    explicit DocumentFileWriter(const QString &path);

    FileResult open();
    // Every byte is written or the write fails.
    FileResult write(QByteArrayView bytes);
    FileResult commit();
    bool inPlace() const { return m_inPlace; }

private:
    // A failure after open(): in place, the file may now be cut short.
    FileResult failed(const QString &reason) const;

    QSaveFile m_file;
    bool m_inPlace = false;
};

// Replaces the file's content with the bytes, or leaves the file as it was.
FileResult writeDocumentFile(const QString &path, QByteArrayView bytes);
