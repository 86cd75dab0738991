/*
 * Encodes and decodes the journal's bytes: a header, the snapshot text, then a run of records,
 * every integer little-endian. journalHeader writes the header naming the owner, the document and
 * the snapshot's length and checksum; each append function adds one record framed by startRecord
 * and finishRecord. readJournal checks the header and, when replay is asked, checks the snapshot
 * and applies the records in order onto a GapText, stopping at the first that is cut short, out of
 * sequence, mischecked or inapplicable. Reader gives the bounded reads decoding relies on, and
 * putDocument and getDocument must keep one field order.
 */
#include "document/RecoveryJournalFormat.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Leading bytes of every journal; readJournal returns contents untouched when they differ.
constexpr char kMagic[8] = {'T', 'V', 'L', 'J', 'R', 'N', 'L', '\n'};
// Lengths no journal of ours reaches: a field claiming more is damage.
constexpr quint32 kMaxNameLength = 1 << 16;

// Stored in each record's first byte; 0 names no kind, and readJournal rejects it because
// enumeration lets it through.
enum class RecordKind : quint8 { Edit = 1, Form = 2, Document = 3 };

quint32 checksum(QByteArrayView bytes)
{
    Fingerprint fingerprint;
    fingerprint.add(bytes);
    return fingerprint.value();
}

// Writes value least significant byte first, shifting an unsigned copy so negatives need no sign
// extension: put<quint32>(out, 0x12345678) appends 78 56 34 12, and put<qint64>(out, -1) appends
// eight 0xFF bytes.
template <typename Int> void put(QByteArray &out, Int value)
{
    using Unsigned = std::make_unsigned_t<Int>;
    auto bits = static_cast<Unsigned>(value);
    for (std::size_t i = 0; i < sizeof(Int); ++i) {
        out.append(static_cast<char>(bits & 0xFF));
        bits = static_cast<Unsigned>(bits >> 8);
    }
}

// A 4-byte length, then the bytes themselves; Reader::sizedBytes reads it back.
void putBytes(QByteArray &out, QByteArrayView bytes)
{
    put<quint32>(out, static_cast<quint32>(bytes.size()));
    out.append(bytes);
}

// The field order here must match getDocument exactly; the stamp's size, time and fingerprint are
// written whether or not stamp.known is set.
void putDocument(QByteArray &out, const JournalDocument &document)
{
    putBytes(out, document.path.toUtf8());
    put<quint8>(out, static_cast<quint8>(document.encoding.encoding));
    put<quint8>(out, document.encoding.byteOrderMark ? 1 : 0);
    put<quint8>(out, static_cast<quint8>(document.lineBreak));
    put<quint8>(out, document.stamp.known ? 1 : 0);
    put<qint64>(out, document.stamp.size);
    put<qint64>(out, document.stamp.modifiedNs);
    put<quint32>(out, document.stamp.fingerprint);
    put<quint8>(out, static_cast<quint8>(document.baseline));
    put<qint64>(out, document.baselineLength);
    put<quint32>(out, document.baselineChecksum);
}

// Reads what put wrote; every read past the end or of a value out of range fails the reader
// for good.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    // Rebuilds the value from the Int bytes just taken, lowest first; once the reader has failed
    // it returns 0 without reading.
    template <typename Int> Int get()
    {
        using Unsigned = std::make_unsigned_t<Int>;
        if (!take(sizeof(Int)))
            return 0;
        Unsigned bits = 0;
        for (std::size_t i = 0; i < sizeof(Int); ++i)
            bits |=
                static_cast<Unsigned>(static_cast<unsigned char>(m_bytes[m_at - sizeof(Int) + i]))
                << (8 * i);
        return static_cast<Int>(bits);
    }

    // A view into the input, not a copy; a negative or too long length fails the reader and yields
    // an empty view.
    QByteArrayView bytes(qsizetype length)
    {
        if (length < 0 || !take(length))
            return {};
        return m_bytes.sliced(m_at - length, length);
    }

    QByteArrayView sizedBytes()
    {
        const auto length = get<quint32>();
        // A length over the cap fails the reader before any bytes are taken, so an unreadable
        // length field never reaches past the input.
        if (length > kMaxNameLength)
            m_ok = false;
        return m_ok ? bytes(length) : QByteArrayView();
    }

    // A small enumeration stored in a byte, checked against its last value.
    template <typename Enum> Enum enumeration(Enum last)
    {
        // A value above last fails the reader; the enumerator returned is then the one with value
        // 0.
        const auto value = get<quint8>();
        if (value > static_cast<quint8>(last))
            m_ok = false;
        return static_cast<Enum>(m_ok ? value : 0);
    }

    bool flag()
    {
        const auto value = get<quint8>();
        // Only 0 and 1 are accepted; 2 or more fails the reader and reads as false.
        if (value > 1)
            m_ok = false;
        return value == 1;
    }

    bool ok() const { return m_ok; }
    qsizetype at() const { return m_at; }
    qsizetype left() const { return m_bytes.size() - m_at; }

private:
    // The gate for every read: once m_ok is false nothing more is taken, so the position stays
    // where the first failure left it.
    bool take(qsizetype length)
    {
        // Compared against the bytes remaining, so the sum of position and length never has to be
        // formed.
        if (!m_ok || length > m_bytes.size() - m_at) {
            m_ok = false;
            return false;
        }
        m_at += length;
        return true;
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_ok = true;
};

// Reads the fields in putDocument's order; after a failure the later fields come back zero, so a
// caller checks reader.ok() before using the result.
JournalDocument getDocument(Reader &reader)
{
    JournalDocument document;
    document.path = QString::fromUtf8(reader.sizedBytes());
    document.encoding.encoding = reader.enumeration(Encoding::Utf16Be);
    document.encoding.byteOrderMark = reader.flag();
    document.lineBreak = reader.enumeration(LineBreak::Cr);
    document.stamp.known = reader.flag();
    document.stamp.size = reader.get<qint64>();
    document.stamp.modifiedNs = reader.get<qint64>();
    document.stamp.fingerprint = reader.get<quint32>();
    document.baseline = reader.enumeration(JournalBaseline::Text);
    document.baselineLength = reader.get<qint64>();
    document.baselineChecksum = reader.get<quint32>();
    return document;
}

// Begins a record: its kind, its sequence number and room for its length, filled in by
// finishRecord.
qsizetype startRecord(QByteArray &out, RecordKind kind, quint64 sequence)
{
    // Layout: 1 byte kind, 8 bytes sequence, 4 bytes payload length at offset 9, the payload from
    // offset 13, then a 4-byte checksum.
    const qsizetype start = out.size();
    put<quint8>(out, static_cast<quint8>(kind));
    put<quint64>(out, sequence);
    put<quint32>(out, 0);
    return start;
}

void finishRecord(QByteArray &out, qsizetype start)
{
    constexpr qsizetype kLengthAt = 1 + 8;
    constexpr qsizetype kPayloadAt = kLengthAt + 4;
    // Example: an edit inserting "ab" has a payload of 8 + 8 + 2 = 18 bytes, so the length field
    // holds 18, and the whole record, checksum included, takes 35 bytes.
    const auto payload = static_cast<quint32>(out.size() - start - kPayloadAt);
    for (int i = 0; i < 4; ++i)
        out[start + kLengthAt + i] = static_cast<char>((payload >> (8 * i)) & 0xFF);
    // The checksum covers the record from its kind byte through its payload, so a damaged length
    // or sequence is caught as well.
    put<quint32>(out, checksum(QByteArrayView(out).sliced(start)));
}

// The text being replayed, with a gap at the last edit: edits close to one another (typing,
// the replacements of a replace-all, made from the last to the first) move little of it.
class GapText
{
public:
    // The text goes at the front and the 64 KiB gap after it, so edits at the end move nothing at
    // first.
    explicit GapText(QByteArrayView text) : m_buffer(text.size() + kInitialGap)
    {
        std::copy(text.begin(), text.end(), m_buffer.begin());
        m_gapStart = text.size();
        m_gapEnd = m_buffer.size();
    }

    qint64 size() const { return static_cast<qint64>(m_buffer.size() - gap()); }

    void replace(qint64 position, qint64 removed, QByteArrayView inserted)
    {
        // With the gap moved to position, removing widens the gap over the removed bytes and
        // inserting fills it. For "abcd", replace(1, 2, "X") moves "bcd" behind the gap, widens it
        // over "bc", writes X and leaves "aXd".
        moveGapTo(static_cast<std::size_t>(position));
        m_gapEnd += static_cast<std::size_t>(removed);
        // position and removed must lie within the text; apply checks this before calling.
        if (static_cast<std::size_t>(inserted.size()) > gap())
            grow(static_cast<std::size_t>(inserted.size()));
        std::copy(inserted.begin(), inserted.end(), m_buffer.begin() + m_gapStart);
        m_gapStart += static_cast<std::size_t>(inserted.size());
    }

    // Joins the bytes before the gap and those after it.
    QByteArray take() const
    {
        QByteArray text;
        text.reserve(size());
        text.append(m_buffer.data(), static_cast<qsizetype>(m_gapStart));
        text.append(m_buffer.data() + m_gapEnd, static_cast<qsizetype>(m_buffer.size() - m_gapEnd));
        return text;
    }

private:
    static constexpr std::size_t kInitialGap = 1 << 16;

    std::size_t gap() const { return m_gapEnd - m_gapStart; }

    void moveGapTo(std::size_t position)
    {
        // memmove because the ranges may overlap: moving left carries the bytes just before the
        // gap to its end, moving right carries those just after it to its start; the gap's size
        // stays the same.
        if (position < m_gapStart) {
            const std::size_t count = m_gapStart - position;
            std::memmove(m_buffer.data() + m_gapEnd - count, m_buffer.data() + position, count);
            m_gapStart -= count;
            m_gapEnd -= count;
        } else if (position > m_gapStart) {
            const std::size_t count = position - m_gapStart;
            std::memmove(m_buffer.data() + m_gapStart, m_buffer.data() + m_gapEnd, count);
            m_gapStart += count;
            m_gapEnd += count;
        }
    }

    // Called only when needed exceeds the gap. The buffer at least doubles and the tail after the
    // gap moves to the new end, so the new gap is the old one plus the added size, never less than
    // needed.
    void grow(std::size_t needed)
    {
        const std::size_t tail = m_buffer.size() - m_gapEnd;
        const std::size_t bigger = std::max(m_buffer.size() * 2, m_buffer.size() + needed);
        m_buffer.resize(bigger);
        std::memmove(m_buffer.data() + bigger - tail, m_buffer.data() + m_gapEnd, tail);
        m_gapEnd = bigger - tail;
    }

    std::vector<char> m_buffer;
    std::size_t m_gapStart = 0;
    std::size_t m_gapEnd = 0;
};

// Applies one record's payload; false when it makes no sense for the text as it stands.
bool apply(RecordKind kind, QByteArrayView payload, GapText &text, JournalDocument &document)
{
    // Edit payload: 8-byte position, 8-byte removed count, then the inserted bytes up to the
    // payload's end. The range must fit the current text: for a 10-byte text, position 8 with 3
    // removed is refused.
    Reader reader(payload);
    switch (kind) {
    case RecordKind::Edit: {
        const auto position = reader.get<qint64>();
        const auto removed = reader.get<qint64>();
        if (!reader.ok() || position < 0 || removed < 0 || position > text.size() ||
            removed > text.size() - position)
            return false;
        text.replace(position, removed, payload.sliced(reader.at()));
        return true;
    }
    case RecordKind::Form: {
        const Encoding encoding = reader.enumeration(Encoding::Utf16Be);
        const bool mark = reader.flag();
        const LineBreak lineBreak = reader.enumeration(LineBreak::Cr);
        // A Form or Document payload must be used up exactly; bytes left over count as damage.
        if (!reader.ok() || reader.left() != 0)
            return false;
        // The document changes only after the whole payload has read cleanly.
        document.encoding = {encoding, mark};
        document.lineBreak = lineBreak;
        return true;
    }
    case RecordKind::Document: {
        JournalDocument changed = getDocument(reader);
        if (!reader.ok() || reader.left() != 0)
            return false;
        document = std::move(changed);
        return true;
    }
    }
    // Reached for a kind the switch does not name.
    return false;
}

} // namespace

QByteArray journalHeader(const JournalOwner &owner, const JournalDocument &document,
                         quint64 firstSequence, QByteArrayView snapshot)
{
    // Header layout: magic, version, header length, owner, document, first sequence, snapshot
    // length and checksum, then a checksum over all of these.
    QByteArray out(kMagic, sizeof kMagic);
    put<quint32>(out, kJournalFormatVersion);
    const qsizetype lengthAt = out.size();
    // Placeholder for the header length, filled once the size is known.
    put<quint32>(out, 0);
    put<quint32>(out, owner.userId);
    put<qint64>(out, owner.processId);
    putBytes(out, owner.host);
    putBytes(out, owner.bootId);
    putDocument(out, document);
    put<quint64>(out, firstSequence);
    put<quint64>(out, static_cast<quint64>(snapshot.size()));
    put<quint32>(out, checksum(snapshot));
    // The length counts the trailing 4-byte checksum, so it is also the offset at which the
    // snapshot begins.
    const auto length = static_cast<quint32>(out.size() + 4);
    for (int i = 0; i < 4; ++i)
        out[lengthAt + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    // Covers every header byte before it, the filled-in length included.
    put<quint32>(out, checksum(out));
    return out;
}

void appendEditRecord(QByteArray &out, quint64 sequence, qint64 position, qint64 removed,
                      QByteArrayView inserted)
{
    const qsizetype start = startRecord(out, RecordKind::Edit, sequence);
    put<qint64>(out, position);
    put<qint64>(out, removed);
    // The inserted bytes carry no length of their own: it is the payload length minus 16.
    out.append(inserted);
    finishRecord(out, start);
}

void appendFormRecord(QByteArray &out, quint64 sequence, FileEncoding encoding, LineBreak lineBreak)
{
    const qsizetype start = startRecord(out, RecordKind::Form, sequence);
    put<quint8>(out, static_cast<quint8>(encoding.encoding));
    put<quint8>(out, encoding.byteOrderMark ? 1 : 0);
    put<quint8>(out, static_cast<quint8>(lineBreak));
    finishRecord(out, start);
}

void appendDocumentRecord(QByteArray &out, quint64 sequence, const JournalDocument &document)
{
    const qsizetype start = startRecord(out, RecordKind::Document, sequence);
    putDocument(out, document);
    finishRecord(out, start);
}

JournalContents readJournal(QByteArrayView bytes, bool replay)
{
    JournalContents contents;
    Reader reader(bytes);
    // A shorter input or other leading bytes return contents untouched.
    if (reader.bytes(sizeof kMagic) != QByteArrayView(kMagic, sizeof kMagic))
        return contents;
    const auto version = reader.get<quint32>();
    if (!reader.ok())
        return contents;
    // A version up to kJournalFormatVersion is read by this code; a newer one is reported as
    // NewerFormat and read no further.
    if (version > kJournalFormatVersion) {
        contents.status = JournalStatus::NewerFormat;
        return contents;
    }
    const auto headerLength = reader.get<quint32>();
    // headerLength must leave room for its checksum beyond the 16 bytes read so far and lie within
    // the input, and the checksum of its first headerLength − 4 bytes must equal the one stored at
    // its end.
    if (!reader.ok() || headerLength < reader.at() + 4 || headerLength > bytes.size() ||
        checksum(bytes.first(headerLength - 4)) !=
            Reader(bytes.sliced(headerLength - 4)).get<quint32>())
        return contents;
    contents.owner.userId = reader.get<quint32>();
    contents.owner.processId = reader.get<qint64>();
    contents.owner.host = reader.sizedBytes().toByteArray();
    contents.owner.bootId = reader.sizedBytes().toByteArray();
    contents.document = getDocument(reader);
    quint64 sequence = reader.get<quint64>();
    const auto snapshotLength = reader.get<quint64>();
    const auto snapshotChecksum = reader.get<quint32>();
    // The fields must end exactly where the header's checksum begins.
    if (!reader.ok() || reader.at() + 4 != headerLength)
        return contents;
    contents.status = JournalStatus::Readable;
    // Without replay only the header is read, which gives the owner and the document.
    if (!replay)
        return contents;

    const QByteArrayView records = bytes.sliced(headerLength);
    // The snapshot follows the header directly; it must be complete and match its checksum, or the
    // status becomes NotAJournal.
    if (snapshotLength > static_cast<quint64>(records.size()) ||
        checksum(records.first(static_cast<qsizetype>(snapshotLength))) != snapshotChecksum) {
        contents.status = JournalStatus::NotAJournal;
        return contents;
    }
    GapText text(records.first(static_cast<qsizetype>(snapshotLength)));
    const QByteArrayView edits = records.sliced(static_cast<qsizetype>(snapshotLength));
    Reader next(edits);
    while (next.left() > 0) {
        const qsizetype start = next.at();
        // enumeration accepts 0 to 3; 0 is refused in the check below.
        const RecordKind kind = next.enumeration(RecordKind::Document);
        const auto recordSequence = next.get<quint64>();
        // A payload length running past the input fails the reader, which catches a record cut
        // short by a write that never finished.
        const QByteArrayView payload = next.bytes(next.get<quint32>());
        const qsizetype end = next.at();
        const auto stored = next.get<quint32>();
        // Sequences must run on from the header's first sequence without a gap. The first record
        // failing any check ends the replay, and the text keeps every record before it.
        if (!next.ok() || kind == RecordKind{0} || recordSequence != sequence ||
            checksum(edits.sliced(start, end - start)) != stored ||
            !apply(kind, payload, text, contents.document)) {
            contents.damaged = true;
            break;
        }
        ++sequence;
        ++contents.records;
    }
    // The snapshot with every accepted record applied, returned also when damaged is set.
    contents.text = text.take();
    return contents;
}
