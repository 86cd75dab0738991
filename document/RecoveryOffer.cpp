#include "document/RecoveryOffer.h"

#include "document/DocumentController.h"
#include "editor/FileStamp.h"
#include "platform/WorkProgress.h"
#include "text/EncodeInPieces.h"

#include <QAbstractEventDispatcher>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char *kTitle = "恢复未保存的内容";
constexpr const char *kQuestion = "上次未保存的内容可以恢复：%1（%2 修改）。要恢复吗？";
constexpr const char *kRecover = "恢复";
constexpr const char *kDiscard = "丢弃";
constexpr const char *kLater = "以后再说";
constexpr const char *kNewDocumentName = "新文档";
constexpr const char *kTimeFormat = "yyyy-MM-dd HH:mm";
constexpr const char *kFileChangedNote =
    "这个文件在上次打开或保存之后已被其他程序修改；恢复的是当时编辑器中的内容，保存前请核对。";
constexpr const char *kFileGoneNote = "这个文件已不存在，恢复的内容将作为新文档打开。";
constexpr const char *kDamagedNote = "恢复文件有损坏，只能恢复到损坏之前最后一次完好记录的内容。";
constexpr const char *kProgressTitle = "读取恢复文件";
constexpr const char *kProgressText = "正在读取上次未保存的内容……";
constexpr const char *kOutOfMemoryTitle = "恢复未保存的内容";
constexpr const char *kOutOfMemoryText = "内存不足，无法恢复这些内容。恢复文件留待以后。";
constexpr int kShowProgressAfterMs = 500;
constexpr qint64 kReadPieceSize = qint64(1) << 20;
// No journal of a document the editor can open comes near this: a bigger file is left alone.
constexpr qint64 kLargestJournal = qint64(4) << 30;

qint64 modifiedNs(const struct stat &status)
{
    return qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

// The journal's bytes; empty when it cannot be read whole.
QByteArray readWhole(int fd)
{
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || status.st_size > kLargestJournal)
        return {};
    QByteArray bytes(static_cast<qsizetype>(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::pread(fd, bytes.data() + done, bytes.size() - done, done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return {};
        done += count;
    }
    return bytes;
}

// Whether the file holds exactly the bytes Save would write for text in encoding.
bool fileHolds(const QString &path, QByteArrayView text, FileEncoding encoding)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray piece;
    const bool same = encodeInPieces(
        text, encoding,
        [&](QByteArrayView bytes, qsizetype) {
            piece.resize(bytes.size());
            return file.read(piece.data(), bytes.size()) == bytes.size() && piece == bytes;
        },
        kReadPieceSize);
    return same && file.read(1).isEmpty();
}

enum class Choice { Recover, Discard, Later };

Choice ask(QWidget *window, const LeftJournal &journal, const RecoveredText &recovered)
{
    const JournalDocument &document = recovered.contents.document;
    const QString name = document.path.isEmpty() ? QString::fromUtf8(kNewDocumentName)
                                                 : QDir::toNativeSeparators(document.path);
    const QString when = QDateTime::fromMSecsSinceEpoch(journal.changedNs / 1'000'000)
                             .toString(QString::fromUtf8(kTimeFormat));
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(kTitle),
                    QString::fromUtf8(kQuestion).arg(name, when), QMessageBox::NoButton, window);
    QStringList notes;
    if (recovered.fileGone)
        notes << QString::fromUtf8(kFileGoneNote);
    else if (recovered.fileChanged)
        notes << QString::fromUtf8(kFileChangedNote);
    if (recovered.contents.damaged)
        notes << QString::fromUtf8(kDamagedNote);
    box.setInformativeText(notes.join(QLatin1Char('\n')));
    QPushButton *recover = box.addButton(QString::fromUtf8(kRecover), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QString::fromUtf8(kDiscard), QMessageBox::DestructiveRole);
    QPushButton *later = box.addButton(QString::fromUtf8(kLater), QMessageBox::RejectRole);
    box.setDefaultButton(recover);
    box.setEscapeButton(later);
    box.exec();
    if (box.clickedButton() == recover)
        return Choice::Recover;
    if (box.clickedButton() == discard)
        return Choice::Discard;
    return Choice::Later;
}

// Replays the journal on a worker while the window's events run; a progress dialog shows when
// that lasts. Empty when cancelled.
std::optional<RecoveredText> examineShowingProgress(QWidget *window, const LeftJournal &journal)
{
    std::optional<RecoveredText> result;
    std::atomic<bool> finished{false};
    QAbstractEventDispatcher *events = QAbstractEventDispatcher::instance();
    {
        WorkProgress progress(QString::fromUtf8(kProgressTitle), QString::fromUtf8(kProgressText),
                              window, kShowProgressAfterMs);
        std::jthread worker([&] {
            try {
                result = examineJournal(journal);
            } catch (const std::bad_alloc &) {
                result.reset();
            }
            finished = true;
            events->wakeUp();
        });
        while (!finished)
            progress.processEvents();
        // The replay cannot stop half-way; a Cancel leaves the journal for a later start.
        if (progress.wasCanceled())
            return {};
    }
    return result;
}

void removeJournal(int folder, const LeftJournal &journal)
{
    if (isStillNamed(folder, journal.name, journal.file.get()))
        ::unlinkat(folder, journal.name.constData(), 0);
}

} // namespace

std::vector<LeftJournal> findLeftJournals(int folder)
{
    std::vector<LeftJournal> found;
    DIR *listing = ::fdopendir(::dup(folder));
    if (!listing)
        return found;
    // The copy of the descriptor shares its place in the listing with the original.
    ::rewinddir(listing);
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        const bool unfinished = isUnfinishedJournalName(name);
        if (!unfinished && !isJournalName(name))
            continue;
        FileDescriptor file(
            ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status = {};
        // Another user's file is none of this program's business, even in its folder.
        if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != ::geteuid())
            continue;
        // A live window holds its journal's lock.
        if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0 || !isStillNamed(folder, name, file.get()))
            continue;
        // A copy that never took the journal's place, or a journal whose first text never got
        // written, holds nothing to give back.
        if (unfinished || status.st_size == 0) {
            ::unlinkat(folder, name.constData(), 0);
            continue;
        }
        found.push_back({std::move(file), name, modifiedNs(status)});
    }
    ::closedir(listing);
    std::sort(found.begin(), found.end(),
              [](const LeftJournal &a, const LeftJournal &b) { return a.changedNs > b.changedNs; });
    return found;
}

RecoveredText examineJournal(const LeftJournal &journal)
{
    RecoveredText recovered;
    recovered.contents = readJournal(readWhole(journal.file.get()));
    if (recovered.contents.status != JournalStatus::Readable)
        return recovered;
    const JournalContents &contents = recovered.contents;
    const JournalDocument &document = contents.document;
    // Only a regular file is read: a pipe or a device now at the path would wait for ever.
    bool regularFile = false;
    if (!document.path.isEmpty()) {
        FileStamp stamp = document.stamp;
        regularFile = lookAt(document.path).known;
        recovered.fileGone = !regularFile && !QFileInfo::exists(document.path);
        recovered.fileChanged =
            !recovered.fileGone &&
            (!regularFile || !stamp.known ||
             changeSince(document.path, stamp, [](qint64) { return true; }) != DiskChange::None);
    }
    switch (document.baseline) {
    case JournalBaseline::File:
        recovered.equalsSaved =
            regularFile && fileHolds(document.path, contents.text, document.encoding);
        break;
    case JournalBaseline::Text: {
        Fingerprint fingerprint;
        fingerprint.add(contents.text);
        recovered.equalsSaved = contents.text.size() == document.baselineLength &&
                                fingerprint.value() == document.baselineChecksum;
        break;
    }
    case JournalBaseline::None:
        break;
    }
    return recovered;
}

void offerRecovery(QWidget *window, DocumentController &documents, const QString &folderPath)
{
    QString reason;
    const FileDescriptor folder = openRecoveryFolder(folderPath, false, reason);
    if (!folder)
        return;
    for (LeftJournal &journal : findLeftJournals(folder.get())) {
        std::optional<RecoveredText> recovered = examineShowingProgress(window, journal);
        if (!recovered)
            continue;
        const JournalContents &contents = recovered->contents;
        // A newer format, another user's journal, or bytes that are no journal: left alone.
        if (contents.status != JournalStatus::Readable || contents.owner.userId != ::geteuid())
            continue;
        if (recovered->equalsSaved) {
            removeJournal(folder.get(), journal);
            continue;
        }
        switch (ask(window, journal, *recovered)) {
        case Choice::Recover:
            // The document shown may hold unsaved text of its own: the save question comes
            // first, and Cancel keeps this journal for a later start.
            if (!documents.mayReplaceUnsavedText())
                break;
            if (!documents.adoptRecovered(contents.text, contents.document, recovered->fileGone,
                                          std::move(journal.file), journal.name))
                QMessageBox::warning(window, QString::fromUtf8(kOutOfMemoryTitle),
                                     QString::fromUtf8(kOutOfMemoryText));
            break;
        case Choice::Discard:
            removeJournal(folder.get(), journal);
            break;
        case Choice::Later:
            break;
        }
    }
}
