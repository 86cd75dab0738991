/*
 * Places the recovery journals in a per-user folder and creates their files with the POSIX calls
 * directly, so each step can refuse links, other owners and names already taken.
 * openRecoveryFolder yields a folder descriptor, and createJournalFile and
 * createUnfinishedJournalFile pass it to openat, so their names resolve inside that opened folder
 * rather than through its path again. A failing call fills reason, mostly through systemReason,
 * and returns an empty FileDescriptor. Journal names carry this process's id and a per-process
 * counter, and each new file is held with a non-blocking exclusive flock, which is how a live
 * journal is told from one left behind.
 */
#include "document/RecoveryFolder.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char *kStateFolder = "tivelle/recovery";
constexpr const char *kDefaultStateHome = ".local/state";
constexpr const char *kBootIdFile = "/proc/sys/kernel/random/boot_id";
constexpr const char *kJournalPrefix = "journal-";
constexpr const char *kJournalSuffix = ".tvj";
constexpr const char *kUnfinishedSuffix = ".new";
constexpr const char *kFolderReason = "%1（%2）";
constexpr const char *kOtherUsersFolder = "%1 属于其他用户";
constexpr const char *kLinkedFolder = "%1 是符号链接";
// Bound on the names createJournalFile tries; after this many EEXIST results it gives up with an
// EEXIST reason.
constexpr int kNameAttempts = 1000;
// Owner may read, write and enter; group and others get no access.
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

// Numbers the journals of this process, so two windows never try the same name.
std::atomic<unsigned> s_nextJournalNumber{0};

// Joins the native form of path and the system's text for error into kFolderReason.
QString systemReason(const QString &path, int error)
{
    return QString::fromUtf8(kFolderReason)
        .arg(QDir::toNativeSeparators(path), qt_error_string(error));
}

// Makes every missing folder of the absolute path with mode 0700, as the XDG base directory
// rules ask of state folders; folders that exist are left as they are, not even tried.
bool makeFolders(const QString &path, QString &reason)
{
    QList<QByteArray> missing;
    QByteArray folder = QFile::encodeName(path);
    struct stat status = {};
    // Walks up from the full path, collecting each folder stat reports as missing (ENOENT), until
    // one exists, another error shows or the path is used up. For /home/u/.local/state/x with only
    // /home/u present, missing ends as /home/u/.local, /home/u/.local/state,
    // /home/u/.local/state/x: shortest first, thanks to prepend.
    while (!folder.isEmpty() && ::stat(folder.constData(), &status) != 0 && errno == ENOENT) {
        missing.prepend(folder);
        // Cuts the last component; when no slash is left, or only the leading one, the path
        // becomes empty and the loop ends.
        folder.truncate(std::max<qsizetype>(folder.lastIndexOf('/'), 0));
    }
    for (const QByteArray &each : std::as_const(missing)) {
        // Parents are made before children; EEXIST is passed over, so a folder made meanwhile by
        // another process is no failure.
        if (::mkdir(each.constData(), kFolderMode) != 0 && errno != EEXIST) {
            reason = systemReason(QFile::decodeName(each), errno);
            return false;
        }
    }
    return true;
}

bool endsWith(QByteArrayView name, const char *suffix)
{
    return name.endsWith(QByteArrayView(suffix));
}

} // namespace

void FileDescriptor::reset()
{
    // Only a valid descriptor is closed; afterwards the object is empty, so a second reset or the
    // destructor closes nothing more.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

QString recoveryFolderPath()
{
    QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, as the XDG base directory rules require.
    if (stateHome.isEmpty() || !QDir::isAbsolutePath(stateHome))
        stateHome = QDir::home().filePath(QString::fromUtf8(kDefaultStateHome));
    // cleanPath removes the doubled slash left by an XDG_STATE_HOME that ends in one.
    return QDir::cleanPath(stateHome + QLatin1Char('/') + QString::fromUtf8(kStateFolder));
}

JournalOwner currentOwner()
{
    JournalOwner owner;
    owner.userId = ::geteuid();
    owner.processId = ::getpid();
    char host[256] = {};
    // One byte short of the buffer, so the zeroed last byte keeps the name terminated even when
    // gethostname cuts it; on failure host stays empty.
    if (::gethostname(host, sizeof host - 1) == 0)
        owner.host = QByteArray(host);
    QFile bootId(QString::fromUtf8(kBootIdFile));
    if (bootId.open(QIODevice::ReadOnly))
        owner.bootId = bootId.readAll().trimmed();
    return owner;
}

FileDescriptor openRecoveryFolder(const QString &path, bool create, QString &reason)
{
    if (create && !makeFolders(path, reason))
        return {};
    // O_NOFOLLOW makes a symbolic link as the last component fail with ELOOP, reported as
    // kLinkedFolder; O_DIRECTORY refuses anything that is not a folder.
    FileDescriptor folder(::open(QFile::encodeName(path).constData(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder) {
        reason = errno == ELOOP
                     ? QString::fromUtf8(kLinkedFolder).arg(QDir::toNativeSeparators(path))
                     : systemReason(path, errno);
        return {};
    }
    struct stat status = {};
    // The checks run on the opened descriptor, so they judge the very folder the later openat
    // calls use.
    if (::fstat(folder.get(), &status) != 0) {
        reason = systemReason(path, errno);
        return {};
    }
    if (status.st_uid != ::geteuid()) {
        reason = QString::fromUtf8(kOtherUsersFolder).arg(QDir::toNativeSeparators(path));
        return {};
    }
    // Any group or other permission bit (077) is cleared by setting the mode to 0700; a folder
    // already without them is not touched.
    if ((status.st_mode & 077) != 0 && ::fchmod(folder.get(), kFolderMode) != 0) {
        reason = systemReason(path, errno);
        return {};
    }
    return folder;
}

bool isJournalName(QByteArrayView name)
{
    return name.startsWith(QByteArrayView(kJournalPrefix)) && endsWith(name, kJournalSuffix);
}

bool isUnfinishedJournalName(QByteArrayView name)
{
    // For journal-12-3.tvj.new, chopping ".new" leaves journal-12-3.tvj, which passes
    // isJournalName.
    return endsWith(name, kUnfinishedSuffix) &&
           isJournalName(name.chopped(qstrlen(kUnfinishedSuffix)));
}

QByteArray unfinishedNameOf(QByteArrayView journalName)
{
    return journalName.toByteArray() + kUnfinishedSuffix;
}

FileDescriptor createJournalFile(int folder, QByteArray &name, QString &reason)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QByteArray candidate = kJournalPrefix + QByteArray::number(::getpid()) + '-' +
                                     QByteArray::number(s_nextJournalNumber++) + kJournalSuffix;
        // O_EXCL with O_CREAT fails on any existing name, a link included, so no existing file is
        // ever opened or truncated here.
        FileDescriptor file(::openat(folder, candidate.constData(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                     kFileMode));
        // A taken name is skipped; the counter has already moved on, so the next try is a
        // different name.
        if (!file && errno == EEXIST)
            continue;
        // Any other open error, or a lock held elsewhere, ends the attempt with that errno as the
        // reason.
        if (!file || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
            reason = systemReason(QFile::decodeName(candidate), errno);
            return {};
        }
        name = candidate;
        return file;
    }
    reason = systemReason(QFile::decodeName(kJournalPrefix), EEXIST);
    return {};
}

FileDescriptor createUnfinishedJournalFile(int folder, QByteArrayView journalName, QString &reason)
{
    const QByteArray name = unfinishedNameOf(journalName);
    const auto create = [&] {
        return FileDescriptor(::openat(folder, name.constData(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                       kFileMode));
    };
    FileDescriptor file = create();
    // EEXIST here means a file already has the ".new" name.
    if (!file && errno == EEXIST) {
        // Left by a compaction that never finished; one still running holds its lock.
        const FileDescriptor left(
            ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        // The leftover is unlinked only when its lock is free and the name still points at the
        // file just locked, so a copy held by a running compaction, or one replaced between open
        // and lock, stays.
        if (left && ::flock(left.get(), LOCK_EX | LOCK_NB) == 0 &&
            isStillNamed(folder, name, left.get()))
            ::unlinkat(folder, name.constData(), 0);
        // Tried once more; if the leftover stayed, this fails with EEXIST and the reason names the
        // ".new" file.
        file = create();
    }
    if (!file || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        reason = systemReason(QFile::decodeName(name), errno);
        return {};
    }
    return file;
}

bool isStillNamed(int folder, QByteArrayView name, int fd)
{
    struct stat named = {};
    struct stat open = {};
    const QByteArray terminated = name.toByteArray();
    // Same device and inode means the same file; AT_SYMLINK_NOFOLLOW makes a link under name
    // compare as itself, not as its target.
    return ::fstatat(folder, terminated.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}
