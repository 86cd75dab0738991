// The stand-ins below replace functions that the fortified headers define inline.
#undef _FORTIFY_SOURCE

#include "WriteWatch.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace {

// Set only after start has filled the allowed folders, and read relaxed before any lock, so file
// calls made while nothing is watched never take the mutex.
std::atomic<bool> watching{false};
// Guards both vectors below, since a file call on any thread may read the allowed folders and add
// a violation.
std::mutex guard;
std::vector<std::string> allowed;
std::vector<std::string> violations;

// The absolute path a call names, relative paths taken from the folder dirFd stands for.
std::string absolutePath(int dirFd, const char *path)
{
    // A null path gives an empty string; note returns before calling this, so only a direct caller
    // sees it.
    if (!path)
        return {};
    // Normalised only lexically: "/a/b/../c" becomes "/a/c", and symbolic links are not followed.
    if (path[0] == '/')
        return std::filesystem::path(path).lexically_normal().string();
    std::string base;
    if (dirFd == AT_FDCWD) {
        char cwd[PATH_MAX];
        // If the working folder cannot be read, base stays empty and the result stays relative,
        // which lies inside no allowed folder and so is reported.
        if (syscall(SYS_getcwd, cwd, sizeof cwd) > 0)
            base = cwd;
    } else {
        // The /proc link names the folder the descriptor is open on. readlink writes no
        // terminating zero, so only the returned length is copied.
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirFd);
        char target[PATH_MAX];
        const ssize_t length = readlink(link, target, sizeof target - 1);
        if (length > 0)
            base.assign(target, static_cast<size_t>(length));
    }
    return (std::filesystem::path(base) / path).lexically_normal().string();
}

bool isInside(const std::string &path, const std::string &folder)
{
    // The slash test keeps "/tmp/box2/x" from counting as inside "/tmp/box". The folder itself is
    // not inside itself, because the path must be longer.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

void note(const char *call, int dirFd, const char *path)
{
    if (!watching.load(std::memory_order_relaxed) || !path)
        return;
    // Resolving the path may set errno through getcwd or readlink; restoring it leaves errno as
    // the caller had it.
    const int savedErrno = errno;
    const std::string absolute = absolutePath(dirFd, path);
    // Devices such as /dev/null are no files.
    bool fine = isInside(absolute, "/dev");
    {
        std::lock_guard lock(guard);
        // One matching allowed folder is enough, on top of the /dev exemption.
        for (const std::string &folder : allowed)
            fine = fine || isInside(absolute, folder);
        if (!fine)
            violations.push_back(std::string(call) + " " + absolute);
    }
    errno = savedErrno;
}

bool writes(int flags)
{
    // O_TMPFILE carries the O_DIRECTORY bits, so it is compared whole; a plain O_DIRECTORY open is
    // not counted as a write.
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0 ||
           (flags & O_TMPFILE) == O_TMPFILE;
}

// The mode argument is present only with O_CREAT or O_TMPFILE.
bool needsMode(int flags)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

int openAt(const char *call, int dirFd, const char *path, int flags, mode_t mode)
{
    if (writes(flags))
        note(call, dirFd, path);
    // Every open variant ends in the openat system call itself, so no library open is entered
    // again.
    return static_cast<int>(syscall(SYS_openat, dirFd, path, flags, mode));
}

template <typename Function> Function next(const char *name)
{
    // RTLD_NEXT yields the next definition of the name after this object, which is the C library's
    // own function.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

FILE *openStream(const char *call, const char *path, const char *mode)
{
    // Any mode containing w, a or + may create or change the file; "r" and "rb" pass unnoted.
    if (mode && std::strpbrk(mode, "wa+"))
        note(call, AT_FDCWD, path);
    using Open = FILE *(*)(const char *, const char *);
    static const Open real = next<Open>(call);
    return real(path, mode);
}

int result(long value)
{
    // syscall returns -1 and sets errno on failure, so narrowing keeps the C library's return
    // convention.
    return static_cast<int>(value);
}

} // namespace

namespace WriteWatch {

void start(std::vector<std::string> allowedFolders)
{
    {
        std::lock_guard lock(guard);
        // Folders are replaced and old violations dropped before watching turns on, so a new run
        // reports only its own writes.
        allowed = std::move(allowedFolders);
        violations.clear();
    }
    watching = true;
}

void stop()
{
    watching = false;
}

std::vector<std::string> takeViolations()
{
    std::lock_guard lock(guard);
    return std::exchange(violations, {});
}

} // namespace WriteWatch

// The C library's entry points, found first in the program. Each notes the write, then does
// what the library would, through the system call or the library's own function.
extern "C" {

// Reads the variadic mode only when the flags say one was passed; reading an absent argument is
// undefined.
#define TIVELLE_MODE_ARGUMENT(flags)                                                               \
    mode_t mode = 0;                                                                               \
    if (needsMode(flags)) {                                                                        \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        mode = static_cast<mode_t>(va_arg(arguments, int));                                        \
        va_end(arguments);                                                                         \
    }

int open(const char *path, int flags, ...)
{
    TIVELLE_MODE_ARGUMENT(flags)
    return openAt("open", AT_FDCWD, path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    TIVELLE_MODE_ARGUMENT(flags)
    return openAt("open64", AT_FDCWD, path, flags, mode);
}

int openat(int dirFd, const char *path, int flags, ...)
{
    TIVELLE_MODE_ARGUMENT(flags)
    return openAt("openat", dirFd, path, flags, mode);
}

int openat64(int dirFd, const char *path, int flags, ...)
{
    TIVELLE_MODE_ARGUMENT(flags)
    return openAt("openat64", dirFd, path, flags, mode);
}

int creat(const char *path, mode_t mode)
{
    // creat is open with create, write-only and truncate, so it is always noted.
    return openAt("creat", AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

int creat64(const char *path, mode_t mode)
{
    return openAt("creat64", AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

FILE *fopen(const char *path, const char *mode)
{
    return openStream("fopen", path, mode);
}

FILE *fopen64(const char *path, const char *mode)
{
    return openStream("fopen64", path, mode);
}

int rename(const char *from, const char *to)
{
    // Both names are noted: the source folder loses the file and the target gains or overwrites
    // one.
    note("rename", AT_FDCWD, from);
    note("rename", AT_FDCWD, to);
    return result(syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0));
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    note("renameat", fromDir, from);
    note("renameat", toDir, to);
    return result(syscall(SYS_renameat2, fromDir, from, toDir, to, 0));
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    note("renameat2", fromDir, from);
    note("renameat2", toDir, to);
    return result(syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

int link(const char *from, const char *to)
{
    // Only the new name is noted, because the source file itself is left as it was.
    note("link", AT_FDCWD, to);
    return result(syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    note("linkat", toDir, to);
    return result(syscall(SYS_linkat, fromDir, from, toDir, to, flags));
}

int symlink(const char *target, const char *path)
{
    note("symlink", AT_FDCWD, path);
    return result(syscall(SYS_symlinkat, target, AT_FDCWD, path));
}

int unlink(const char *path)
{
    note("unlink", AT_FDCWD, path);
    return result(syscall(SYS_unlinkat, AT_FDCWD, path, 0));
}

int unlinkat(int dirFd, const char *path, int flags)
{
    note("unlinkat", dirFd, path);
    return result(syscall(SYS_unlinkat, dirFd, path, flags));
}

int remove(const char *path)
{
    note("remove", AT_FDCWD, path);
    const long removed = syscall(SYS_unlinkat, AT_FDCWD, path, 0);
    // A directory makes the first unlink fail with EISDIR, and it is then removed as a folder. For
    // example, removing a missing file fails with ENOENT and returns -1 at once.
    if (removed == 0 || errno != EISDIR)
        return result(removed);
    return result(syscall(SYS_unlinkat, AT_FDCWD, path, AT_REMOVEDIR));
}

int rmdir(const char *path)
{
    note("rmdir", AT_FDCWD, path);
    return result(syscall(SYS_unlinkat, AT_FDCWD, path, AT_REMOVEDIR));
}

int mkdir(const char *path, mode_t mode)
{
    note("mkdir", AT_FDCWD, path);
    return result(syscall(SYS_mkdirat, AT_FDCWD, path, mode));
}

int mkdirat(int dirFd, const char *path, mode_t mode)
{
    note("mkdirat", dirFd, path);
    return result(syscall(SYS_mkdirat, dirFd, path, mode));
}

int truncate(const char *path, off_t length)
{
    note("truncate", AT_FDCWD, path);
    return result(syscall(SYS_truncate, path, length));
}

int truncate64(const char *path, off_t length)
{
    note("truncate64", AT_FDCWD, path);
    return result(syscall(SYS_truncate, path, length));
}

} // extern "C"
