#pragma once

#include <QByteArrayView>
#include <QString>

// The encodings a document file can be in. GBK stands for the whole family: the editor reads
// and writes it as GB18030, which stores every GBK character as GBK does.
enum class Encoding { Gbk, Utf8, Utf16Le, Utf16Be };

// How a document's text is stored on disk: its encoding and whether the file starts with
// the encoding's byte-order mark. A new document is GBK without a mark.
struct FileEncoding
{
    Encoding encoding = Encoding::Gbk;
    bool byteOrderMark = false;

    friend bool operator==(const FileEncoding &, const FileEncoding &) = default;
};

enum class LineBreak { CrLf, Lf, Cr };

// The byte-order mark of the encoding as it stands at the start of a file.
QByteArrayView byteOrderMark(Encoding encoding);
qsizetype byteOrderMarkSize(FileEncoding encoding);

// Short names for the status bar, such as "GBK", "UTF-8 BOM" and "CRLF".
QString encodingName(FileEncoding encoding);
QString lineBreakName(LineBreak lineBreak);
// The document's form for the status bar: "GBK · CRLF".
QString formatName(FileEncoding encoding, LineBreak lineBreak);
