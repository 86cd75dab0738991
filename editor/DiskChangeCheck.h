#pragma once

#include "editor/FileStamp.h"

#include <QObject>
#include <QString>

#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Compares the open file with its stamp on a worker thread, so that reading a big file never
// holds the window; the outcome arrives on the thread that asked, through finished(). One
// comparison counts at a time: start() again, or cancel(), drops the one under way, whose
// outcome never arrives and whose worker stops at the next piece it reads. Destroying the
// check stops its workers and waits for them.
class DiskChangeCheck : public QObject
{
    Q_OBJECT

public:
    struct Outcome
    {
        DiskChange change = DiskChange::None;
        FileStamp stamp;       // the stamp given, with the file's new time when only that changed
        FileStamp look;        // the file's size and time now; known false when it is not there
        bool sameLook = false; // the file still looks as `unless` said: it was not compared
    };

    explicit DiskChangeCheck(QObject *parent = nullptr);
    ~DiskChangeCheck() override;
    DiskChangeCheck(const DiskChangeCheck &) = delete;
    DiskChangeCheck &operator=(const DiskChangeCheck &) = delete;

    // Compares the file at path with stamp, unless the file still looks as `unless` says (the
    // look a change was last told for), which spares reading it again.
    void start(const QString &path, const FileStamp &stamp, std::optional<FileStamp> unless);
    void cancel();
    // True until every worker started has ended, those dropped included.
    bool isBusy() const { return !m_workers.empty(); }

Q_SIGNALS:
    void finished(const DiskChangeCheck::Outcome &outcome);

private:
    struct Worker
    {
        quint64 id;
        std::jthread thread;
    };
    struct Ended
    {
        quint64 id;
        std::optional<Outcome> outcome; // empty when the worker was stopped
    };
    // On this object's thread: the workers that are over, as they left their outcomes. The
    // outcomes pass through a lock of ours rather than in the posted call, so that the hand-over
    // is one ThreadSanitizer sees (it does not see inside Qt's event queue).
    void takeEnded();
    void workerEnded(const Ended &ended);

    std::mutex m_endedLock;
    std::vector<Ended> m_ended;
    std::list<Worker> m_workers;
    quint64 m_lastId = 0;
    quint64 m_current = 0; // the worker whose outcome counts; 0 when none
};
