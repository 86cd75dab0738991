#include "document/RecoveryJournal.h"

#include "editor/SourceEditor.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <ctime>
#include <new>

namespace {

Q_LOGGING_CATEGORY(shownText, "tivelle.recovery", QtWarningMsg)

// Changes are handed to the writer this long after the first of them; it flushes them to the
// disk within a second of writing them.
constexpr int kHandOverAfterMs = 250;
// A text this small is copied for a snapshot at once; a bigger one once the writer has room.
constexpr qsizetype kCopyAtOnceBytes = qsizetype(1) << 20;
// Room beyond the text's size, for text typed before the copy.
constexpr qsizetype kSpareRoom = qsizetype(1) << 20;
// Records beyond the text's size (and at least this many bytes) are replaced by a snapshot.
constexpr qint64 kLeastCompactionBytes = qint64(256) << 10;
// Records waiting for the writer beyond the text's size by this much are dropped for a
// snapshot: a replace-all of millions of matches would otherwise pile them up in memory.
constexpr qint64 kWaitingSlackBytes = qint64(1) << 20;
// An edit joins the one before it only while that one's text stays this small.
constexpr qsizetype kLongestJoinedEdit = qsizetype(1) << 20;
constexpr int kFirstRetryMs = 2000;
constexpr int kLongestRetryMs = 60000;
constexpr const char *kOutOfMemory = "内存不足";

double monotonicMs()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

quint32 checksumOf(QByteArrayView text)
{
    Fingerprint fingerprint;
    fingerprint.add(text);
    return fingerprint.value();
}

} // namespace

RecoveryJournal::RecoveryJournal(SourceEditor &editor, QString folderPath)
    : m_editor(editor), m_folderPath(std::move(folderPath))
{
    connect(&m_editor, &QsciScintillaBase::SCN_MODIFIED, this, &RecoveryJournal::onModified);
    connect(&m_editor, &SourceEditor::formatChanged, this, &RecoveryJournal::onFormatChanged);
    m_handOverTimer.setSingleShot(true);
    m_handOverTimer.setInterval(kHandOverAfterMs);
    connect(&m_handOverTimer, &QTimer::timeout, this, &RecoveryJournal::handOver);
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] {
        if (m_active && !m_snapshotWanted)
            requestSnapshot();
    });
    // The text the window shows, for the tests that end the program at random moments.
    if (shownText().isInfoEnabled())
        connect(&m_editor, &SourceEditor::contentChanged, this, [this] {
            if (!std::exchange(m_shownLogPending, true))
                QTimer::singleShot(0, this, &RecoveryJournal::logShownText);
        });
}

RecoveryJournal::~RecoveryJournal()
{
    finish();
    // Everything handed over is written before the writer ends.
    m_writer.reset();
}

void RecoveryJournal::settle(const JournalDocument &document)
{
    stop();
    m_document = document;
    m_encoding = document.encoding;
    m_lineBreak = document.lineBreak;
    m_watching = true;
    if (shownText().isInfoEnabled()) {
        const QByteArrayView text = m_editor.utf8Text();
        qCInfo(shownText, "settled %.3f %lld %08x", monotonicMs(), qint64(text.size()),
               checksumOf(text));
    }
}

void RecoveryJournal::setDocument(const JournalDocument &document)
{
    m_document = document;
    m_document.encoding = m_encoding;
    m_document.lineBreak = m_lineBreak;
    if (!m_active || !m_recording)
        return;
    recordPending();
    const qsizetype before = m_records.size();
    appendDocumentRecord(m_records, m_sequence++, m_document);
    m_recordBytes += m_records.size() - before;
    if (!m_handOverTimer.isActive())
        m_handOverTimer.start();
}

void RecoveryJournal::beginRecovered(const JournalDocument &document, FileDescriptor leftFile,
                                     QByteArray leftName)
{
    settle(document);
    begin();
    m_writer->replaceLeftJournal(std::move(leftFile), std::move(leftName));
    if (shownText().isInfoEnabled()) {
        const QByteArrayView text = m_editor.utf8Text();
        qCInfo(shownText, "recovered %.3f %lld %08x", monotonicMs(), qint64(text.size()),
               checksumOf(text));
    }
}

void RecoveryJournal::flush()
{
    if (!m_active)
        return;
    // A journal that could not be written is tried again now rather than at its next turn.
    if (m_failing && !m_snapshotWanted)
        requestSnapshot();
    handOver();
    if (m_writer)
        m_writer->sync();
}

void RecoveryJournal::keepForRecovery()
{
    m_kept = true;
    if (!m_active)
        return;
    // The text is on no disk yet: it goes there now, whatever that costs at the end.
    if (m_snapshotWanted && !m_recording)
        snapshotNow();
    flush();
}

void RecoveryJournal::discard()
{
    stop();
}

void RecoveryJournal::finish()
{
    if (m_active && !m_kept)
        stop();
    else
        flush();
}

void RecoveryJournal::waitForDisk()
{
    if (!m_writer)
        return;
    // Rooms the writer made are filled on this thread: a snapshot asked for is taken first.
    for (;;) {
        handOver();
        m_writer->waitUntilDone();
        QCoreApplication::sendPostedEvents(this);
        if (!m_snapshotWanted)
            break;
        if (m_active)
            snapshotNow();
    }
    handOver();
    m_writer->waitUntilDone();
}

QString RecoveryJournal::path() const
{
    return m_writer ? m_writer->path() : QString();
}

qint64 RecoveryJournal::bytesWritten() const
{
    return m_writer ? m_writer->bytesWritten() : 0;
}

int RecoveryJournal::snapshotsWritten() const
{
    return m_writer ? m_writer->snapshotsWritten() : 0;
}

bool RecoveryJournal::isWriting() const
{
    return m_snapshotWanted || m_pending || !m_records.isEmpty() ||
           (m_writer && m_writer->isBusy());
}

void RecoveryJournal::onModified(int position, int type, const char *text, int length)
{
    if (!(type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)) ||
        !m_watching || m_paused > 0)
        return;
    changed();
    if (!m_active) {
        begin();
        return;
    }
    if (!m_recording)
        return;
    if (type & QsciScintillaBase::SC_MOD_DELETETEXT) {
        edit(position, length, {});
    } else if (text || length == 0) {
        edit(position, 0, QByteArrayView(text, length));
    } else {
        // An insertion that does not say what it inserted: the snapshot will.
        m_pending.reset();
        m_records.clear();
        m_recording = false;
        requestSnapshot();
    }
}

void RecoveryJournal::onFormatChanged()
{
    if (!m_watching || m_paused > 0)
        return;
    const FileEncoding encoding = m_editor.fileEncoding();
    const LineBreak lineBreak = m_editor.lineBreak();
    if (encoding == m_encoding && lineBreak == m_lineBreak)
        return;
    m_encoding = encoding;
    m_lineBreak = lineBreak;
    changed();
    if (!m_active) {
        begin();
        return;
    }
    if (!m_recording)
        return;
    recordPending();
    const qsizetype before = m_records.size();
    appendFormRecord(m_records, m_sequence++, encoding, lineBreak);
    m_recordBytes += m_records.size() - before;
    if (!m_handOverTimer.isActive())
        m_handOverTimer.start();
}

void RecoveryJournal::changed()
{
    ++m_changeCount;
    m_kept = false;
}

void RecoveryJournal::begin()
{
    m_active = true;
    m_recording = false;
    ensureWriter();
    requestSnapshot();
}

void RecoveryJournal::stop()
{
    m_pending.reset();
    m_records.clear();
    m_handOverTimer.stop();
    m_retryTimer.stop();
    if (m_active && m_writer)
        m_writer->remove();
    m_active = false;
    m_recording = false;
    m_snapshotWanted = false;
    m_kept = false;
    m_failing = false;
    m_retryDelayMs = 0;
    m_recordBytes = 0;
    ++m_generation;
}

void RecoveryJournal::edit(qint64 position, qint64 removed, QByteArrayView inserted)
{
    // The edit joins the one before it when the two touch: the bytes it removes and the place
    // it inserts at lie within or next to the text that one inserted.
    if (m_pending && m_pending->inserted.size() < kLongestJoinedEdit) {
        PendingEdit &last = *m_pending;
        const qint64 lastEnd = last.position + last.inserted.size();
        if (position <= lastEnd && position + removed >= last.position) {
            const qint64 start = std::min(last.position, position);
            const qint64 end = std::max(lastEnd, position + removed);
            const qint64 oldEnd = end - last.inserted.size() + last.removed;
            QByteArray joined;
            if (position > last.position)
                joined = last.inserted.left(position - last.position);
            joined += inserted;
            if (position + removed < lastEnd)
                joined += QByteArrayView(last.inserted).sliced(position + removed - last.position);
            last = {start, oldEnd - start, std::move(joined)};
            if (!m_handOverTimer.isActive())
                m_handOverTimer.start();
            return;
        }
    }
    recordPending();
    m_pending = PendingEdit{position, removed, inserted.toByteArray()};
    if (!m_handOverTimer.isActive())
        m_handOverTimer.start();

    const qint64 textSize = m_editor.length();
    const qint64 waiting = m_records.size() + (m_writer ? m_writer->bytesWaiting() : 0);
    if (waiting > textSize + kWaitingSlackBytes) {
        m_pending.reset();
        m_records.clear();
        m_recording = false;
        requestSnapshot();
    } else if (m_recordBytes > std::max(textSize, kLeastCompactionBytes)) {
        requestSnapshot();
    }
}

void RecoveryJournal::recordPending()
{
    if (!m_pending)
        return;
    const qsizetype before = m_records.size();
    appendEditRecord(m_records, m_sequence++, m_pending->position, m_pending->removed,
                     m_pending->inserted);
    m_recordBytes += m_records.size() - before;
    m_pending.reset();
}

void RecoveryJournal::handOver()
{
    m_handOverTimer.stop();
    recordPending();
    if (!m_records.isEmpty() && m_writer)
        m_writer->append(std::exchange(m_records, {}));
}

void RecoveryJournal::requestSnapshot()
{
    if (m_snapshotWanted)
        return;
    m_snapshotWanted = true;
    ensureWriter();
    const qsizetype size = m_editor.length();
    if (size <= kCopyAtOnceBytes)
        QTimer::singleShot(0, this,
                           [this, generation = m_generation] { takeSnapshot(generation, {}); });
    else
        m_writer->makeRoom(m_generation, size + kSpareRoom);
}

void RecoveryJournal::takeSnapshot(quint64 generation, TextRoom room)
{
    if (generation != m_generation || !m_active || !m_snapshotWanted)
        return;
    const qsizetype size = m_editor.length();
    try {
        if (!room)
            room = std::make_shared<std::vector<char>>(static_cast<std::size_t>(size));
        else if (static_cast<qsizetype>(room->size()) < size)
            room->resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc &) {
        onFailed(QString::fromUtf8(kOutOfMemory));
        return;
    }
    m_editor.copyUtf8Text(room->data());
    // Records up to the copy belong to the journal on disk until the snapshot replaces it.
    handOver();
    m_writer->writeSnapshot(std::move(room), size, currentDocument(), m_sequence);
    m_snapshotWanted = false;
    m_recording = true;
    m_recordBytes = 0;
}

void RecoveryJournal::snapshotNow()
{
    takeSnapshot(m_generation, {});
}

JournalDocument RecoveryJournal::currentDocument() const
{
    JournalDocument document = m_document;
    document.encoding = m_encoding;
    document.lineBreak = m_lineBreak;
    return document;
}

void RecoveryJournal::ensureWriter()
{
    if (m_writer)
        return;
    RecoveryJournalWriter::Events events;
    events.roomReady = [this](quint64 generation, TextRoom room) {
        QMetaObject::invokeMethod(
            this, [this, generation, room] { takeSnapshot(generation, room); },
            Qt::QueuedConnection);
    };
    events.failed = [this](const QString &reason) {
        QMetaObject::invokeMethod(
            this, [this, reason] { onFailed(reason); }, Qt::QueuedConnection);
    };
    events.mended = [this] {
        QMetaObject::invokeMethod(this, &RecoveryJournal::onMended, Qt::QueuedConnection);
    };
    m_writer =
        std::make_unique<RecoveryJournalWriter>(m_folderPath, currentOwner(), std::move(events));
}

void RecoveryJournal::onFailed(const QString &reason)
{
    if (!m_active)
        return;
    // Until a snapshot is on disk again, records would follow a journal cut short.
    m_pending.reset();
    m_records.clear();
    m_recording = false;
    m_snapshotWanted = false;
    m_retryDelayMs =
        m_retryDelayMs == 0 ? kFirstRetryMs : std::min(m_retryDelayMs * 2, kLongestRetryMs);
    m_retryTimer.start(m_retryDelayMs);
    if (!std::exchange(m_failing, true))
        Q_EMIT writeFailed(reason);
}

void RecoveryJournal::onMended()
{
    m_failing = false;
    m_retryDelayMs = 0;
}

void RecoveryJournal::logShownText()
{
    m_shownLogPending = false;
    const QByteArrayView text = m_editor.utf8Text();
    qCInfo(shownText, "shown %.3f %lld %08x", monotonicMs(), qint64(text.size()), checksumOf(text));
}
