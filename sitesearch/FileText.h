#pragma once

#include "editor/DocumentFile.h"
#include "editor/FileStamp.h"
#include "text/TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// A file of the folder read and decoded as Open decodes it: its bytes, its stamp (size, time,
// CRC-32 of the bytes), its UTF-8 text and encoding, or why it is left out.
struct FileText
{
    // Pages are read into memory (read); bigger files are mapped, as Open maps them (mapped).
    static constexpr qint64 kMapFrom = qint64(8) << 20;

    FileStamp stamp;
    QByteArray utf8;
    FileEncoding encoding;
    QString problem;      // empty when read and decoded
    bool stopped = false; // the caller stopped the read: nothing to tell
    QByteArray read;
    DocumentBytes mapped;
    bool isMapped = false;

    bool ok() const { return problem.isEmpty() && !stopped; }
    QByteArrayView bytes() const { return isMapped ? mapped.bytes() : QByteArrayView(read); }
};

// The file's bytes and its size and time, or why it cannot be read; stopped is asked between the
// pieces of a big file's read. Reading a page into memory rather than mapping it matters for
// thousands of them: every unmapping stops the other cores to flush their address caches,
// which on a virtual machine costs more than the search.
FileText readFileBytes(const QString &path, const std::function<bool()> &stopped);
// Adds the CRC-32 of the bytes to the stamp.
void fingerprintFile(FileText &file);
// Decodes the bytes as Open does; stopped is asked between the pieces.
void decodeFileText(FileText &file, const std::function<bool()> &stopped);
// All three.
FileText readFileText(const QString &path, const std::function<bool()> &stopped);
