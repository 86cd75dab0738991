#pragma once

#include "document/RecoveryFolder.h"
#include "document/RecoveryJournalFormat.h"

#include <QString>

#include <vector>

class DocumentController;
class QWidget;

// A journal a window left behind: its process is gone (the lock was free and is now this
// process's), it is the user's, and the folder still names it.
struct LeftJournal
{
    FileDescriptor file; // locked by this process while the object lives
    QByteArray name;
    qint64 changedNs = 0; // when it was last written
};

// The journals of the folder no running window holds, newest first. Copies that a compaction
// never finished and empty journals of windows that are gone are removed on the way; journals
// of another user are left alone.
std::vector<LeftJournal> findLeftJournals(int folder);

// What a left journal gives back and how it compares with the disk.
struct RecoveredText
{
    JournalContents contents;
    // The text is what the file or the new document already holds: nothing to recover.
    bool equalsSaved = false;
    bool fileChanged = false; // the file differs from what was opened or last saved
    bool fileGone = false;
};

// Replays the journal and compares its text with the document's file or new text. Reads the
// file and may take a while: run it away from the window's thread.
RecoveredText examineJournal(const LeftJournal &journal);

// At start-up, once the window shows: each journal a window left without its question is
// replayed; one whose text equals the saved file goes quietly, and for the others, newest
// first, the user chooses to recover the text as the document, to discard it, or to decide at
// a later start. A journal of a newer format or of another user is left alone.
void offerRecovery(QWidget *window, DocumentController &documents, const QString &folderPath);
