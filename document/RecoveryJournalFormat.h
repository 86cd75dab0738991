#pragma once

#include "editor/FileStamp.h"
#include "text/TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The bytes of a recovery journal. A header says whose journal it is and which document it
// holds, and carries the text as it stood when the journal began or was last compacted; the
// edits made since follow as records, each with its sequence number, length and checksum, so a
// journal cut short or damaged anywhere is read up to its last good record. Integers are
// little-endian; the text is the editor's UTF-8 bytes exactly, stray-byte marks included.

// Journals of a later version are left alone: their header may mean something else.
constexpr quint32 kJournalFormatVersion = 1;

// Who wrote a journal.
struct JournalOwner
{
    quint32 userId = 0;
    qint64 processId = 0;
    QByteArray host;
    QByteArray bootId;

    friend bool operator==(const JournalOwner &, const JournalOwner &) = default;
};

// What the journal's text is compared with at start-up: equal to it, there is nothing to
// recover. File: the file at the document's path as its stamp says it was opened or saved;
// Text: the text of a new document, by length and CRC-32; None: text never saved anywhere.
enum class JournalBaseline : quint8 { None, File, Text };

// The document the journal's text belongs to: what Save would write it as, and where.
struct JournalDocument
{
    QString path; // empty for a new document
    FileEncoding encoding;
    LineBreak lineBreak = LineBreak::CrLf;
    FileStamp stamp; // the file as opened or last saved
    JournalBaseline baseline = JournalBaseline::None;
    qint64 baselineLength = 0;
    quint32 baselineChecksum = 0;

    friend bool operator==(const JournalDocument &a, const JournalDocument &b)
    {
        return a.path == b.path && a.encoding == b.encoding && a.lineBreak == b.lineBreak &&
               a.stamp.known == b.stamp.known && a.stamp.size == b.stamp.size &&
               a.stamp.modifiedNs == b.stamp.modifiedNs &&
               a.stamp.fingerprint == b.stamp.fingerprint && a.baseline == b.baseline &&
               a.baselineLength == b.baselineLength && a.baselineChecksum == b.baselineChecksum;
    }
};

// The header of a journal whose text is snapshot and whose first record will carry
// firstSequence. The snapshot's bytes follow the header in the file.
QByteArray journalHeader(const JournalOwner &owner, const JournalDocument &document,
                         quint64 firstSequence, QByteArrayView snapshot);

// Records, appended to out. An edit replaces removed bytes at position with inserted; a form
// record changes the encoding and line breaks Save writes; a document record changes the rest.
void appendEditRecord(QByteArray &out, quint64 sequence, qint64 position, qint64 removed,
                      QByteArrayView inserted);
void appendFormRecord(QByteArray &out, quint64 sequence, FileEncoding encoding,
                      LineBreak lineBreak);
void appendDocumentRecord(QByteArray &out, quint64 sequence, const JournalDocument &document);
// Bytes an edit record takes beyond its inserted text.
constexpr qsizetype kEditRecordOverhead = 1 + 8 + 4 + 8 + 8 + 4;

enum class JournalStatus : quint8 {
    Readable,
    NotAJournal, // no journal header, or one whose checksum fails
    NewerFormat,
};

// What a journal holds once its records are replayed over its snapshot.
struct JournalContents
{
    JournalStatus status = JournalStatus::NotAJournal;
    JournalOwner owner;
    JournalDocument document;
    QByteArray text;
    quint64 records = 0; // records applied
    // Bytes follow the last record applied: a record cut short or damaged, or one out of
    // sequence; the text is the one before it.
    bool damaged = false;
};

// Reads only the header (owner, version) when replay is false: text stays empty.
JournalContents readJournal(QByteArrayView bytes, bool replay = true);
