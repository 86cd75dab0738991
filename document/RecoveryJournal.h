#pragma once

#include "document/RecoveryFolder.h"
#include "document/RecoveryJournalFormat.h"
#include "document/RecoveryJournalWriter.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

class SourceEditor;

// The journal of the text a window has not saved: from the first change after the text was
// opened, saved or made new until it is saved again or let go, the window's changes go to a
// file of the recovery folder, so that the text can be given back at the next start when the
// program ends without its question (killed, the machine stopping, the X server gone). The
// editor's thread only gathers the changes; the journal's writer puts them on the disk.
class RecoveryJournal : public QObject
{
    Q_OBJECT

public:
    RecoveryJournal(SourceEditor &editor, QString folderPath);
    // The journal goes, unless keepForRecovery() was the last word: the program then ends
    // without the question, and the text waits for the next start.
    ~RecoveryJournal() override;

    // The text now equals what document says (opened, saved or made new): the journal, if any,
    // goes, and the next change begins another. Changes before the first call are not watched.
    void settle(const JournalDocument &document);
    // The document's file changed while the text still differs from it (saved while it changed).
    void setDocument(const JournalDocument &document);
    // The text, given back from journal left, differs from every file: it is journaled at once,
    // and left is removed once this journal is on the disk.
    void beginRecovered(const JournalDocument &document, FileDescriptor leftFile,
                        QByteArray leftName);

    // The text differs from what was last opened, saved or made new.
    bool hasUnsavedText() const { return m_active; }
    // Counts the changes of the text and its form; equal counts mean nothing changed between.
    quint64 changeCount() const { return m_changeCount; }

    // Hands every change to the writer and has it flush the file to the disk now.
    void flush();
    // The program ends without its question: the journal stays for the next start, flushed.
    // A later change lets it go at the end again.
    void keepForRecovery();
    // The user let the text go: the journal is removed.
    void discard();
    // The window closed after its question: the journal goes, unless keepForRecovery() was the
    // last word.
    void finish();
    // While a Pause lives, changes are not journaled: the document is being replaced, and the
    // caller settles it afterwards.
    class Pause
    {
    public:
        explicit Pause(RecoveryJournal &journal) : m_journal(journal) { ++m_journal.m_paused; }
        ~Pause() { --m_journal.m_paused; }
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;

    private:
        RecoveryJournal &m_journal;
    };

    // Waits until the writer has written and flushed everything handed over (tests, the bench).
    void waitForDisk();
    // True while changes or a snapshot are on their way to the disk (tests, the bench).
    bool isWriting() const;
    // The journal's file while there is one; what its writer has written and how many
    // snapshots (first texts and compactions) are among it.
    QString path() const;
    qint64 bytesWritten() const;
    int snapshotsWritten() const;

Q_SIGNALS:
    // The journal cannot be written; said again only after it could be written meanwhile.
    void writeFailed(const QString &reason);

private:
    void onModified(int position, int type, const char *text, int length);
    void onFormatChanged();
    void changed();
    void begin();
    void stop();
    void edit(qint64 position, qint64 removed, QByteArrayView inserted);
    void recordPending();
    void handOver();
    void requestSnapshot();
    void takeSnapshot(quint64 generation, TextRoom room);
    void snapshotNow();
    JournalDocument currentDocument() const;
    void ensureWriter();
    void onFailed(const QString &reason);
    void onMended();
    void logShownText();

    // An edit not yet turned into a record: the bytes removed at position replaced by inserted,
    // in the text as the last record left it. Edits next to it join it.
    struct PendingEdit
    {
        qint64 position = 0;
        qint64 removed = 0;
        QByteArray inserted;
    };

    SourceEditor &m_editor;
    QString m_folderPath;
    std::unique_ptr<RecoveryJournalWriter> m_writer;
    JournalDocument m_document;
    FileEncoding m_encoding;
    LineBreak m_lineBreak = LineBreak::CrLf;
    bool m_watching = false;
    bool m_active = false;
    bool m_recording = false; // false while a snapshot to come will hold the changes
    bool m_snapshotWanted = false;
    bool m_kept = false;
    bool m_failing = false;
    int m_paused = 0;
    quint64 m_generation = 0; // a snapshot asked for before a settle is not taken
    quint64 m_sequence = 0;
    quint64 m_changeCount = 0;
    qint64 m_recordBytes = 0; // since the last snapshot
    std::optional<PendingEdit> m_pending;
    QByteArray m_records;
    QTimer m_handOverTimer;
    QTimer m_retryTimer;
    int m_retryDelayMs = 0;
    bool m_shownLogPending = false;
};
