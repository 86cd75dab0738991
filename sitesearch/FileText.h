#pragma once

#include "editor/DocumentFile.h"
#include "editor/FileStamp.h"
#include "text/TextEncoding.h"

#include <QByteArray>
#include <QString>

#include <functional>

// A file of the folder read and decoded as Open decodes it: its bytes, its stamp (size, time,
// CRC-32 of the bytes), its UTF-8 text and encoding, or why it is left out.
struct FileText
{
    DocumentBytes bytes;
    FileStamp stamp;
    QByteArray utf8;
    FileEncoding encoding;
    QString problem; // empty when read and decoded
    bool stopped = false; // the caller stopped the read: nothing to tell

    bool ok() const { return problem.isEmpty() && !stopped; }
};

// stopped is asked between the pieces of the read and of the decoding.
FileText readFileText(const QString &path, const std::function<bool()> &stopped);
