// tivelle-check: the page check in a process of its own, which the editor ends the moment the
// user cancels, with the memory and time tidy was using. It reads a page on its standard input
// and writes the problems on its standard output (checking/CheckProtocol.h); it reads and
// writes nothing else and takes no arguments.
#include "checking/CheckProtocol.h"
#include "checking/PageCheck.h"

#include <tidy/tidy.h>

#include <cerrno>
#include <new>
#include <unistd.h>

namespace {

// The editor limits the helper's memory: running out ends it with a status of its own,
// not with tidy's own message and status.
[[noreturn]] void outOfMemory()
{
    _exit(CheckProtocol::kOutOfMemoryExit);
}

void TIDY_CALL onTidyOutOfMemory(ctmbstr)
{
    outOfMemory();
}

bool readFully(int fd, char *into, qint64 size)
{
    while (size > 0) {
        const ssize_t got = read(fd, into, size_t(size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        size -= got;
    }
    return true;
}

bool writeFully(int fd, const char *from, qint64 size)
{
    while (size > 0) {
        const ssize_t put = write(fd, from, size_t(size));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        from += put;
        size -= put;
    }
    return true;
}

int run()
{
    char header[CheckProtocol::kHeaderSize];
    if (!readFully(STDIN_FILENO, header, sizeof header))
        return CheckProtocol::kCutShortExit;
    const qint64 length = CheckProtocol::pageLength(QByteArrayView(header, sizeof header));
    if (length < 0)
        return CheckProtocol::kCutShortExit;
    QByteArray page(length, Qt::Uninitialized);
    if (!readFully(STDIN_FILENO, page.data(), length))
        return CheckProtocol::kCutShortExit;
    const QByteArray answer = CheckProtocol::encodeResult(checkPage(page));
    page.clear();
    return writeFully(STDOUT_FILENO, answer.constData(), answer.size())
               ? CheckProtocol::kCheckedExit
               : CheckProtocol::kCutShortExit;
}

} // namespace

int main()
{
    std::set_new_handler(outOfMemory);
    tidySetPanicCall(onTidyOutOfMemory);
    try {
        return run();
    } catch (const std::bad_alloc &) {
        outOfMemory();
    }
}
