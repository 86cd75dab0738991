#include "editor/MappedFileGuard.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The mapping a thread reads, and whether a read of it faulted. Only the fault handler and
// the thread itself touch it.
struct Guard
{
    const char *begin;
    const char *end;
    volatile sig_atomic_t cutShort;
};

thread_local Guard *t_guard = nullptr;
struct sigaction g_previousHandler;
std::uintptr_t g_pageSize = 0;

// Lays zero pages over the mapping from the page that faulted to its end, so the read that
// faulted, and every later one, finds bytes. The handler returns into the read rather than
// jumping out of it: nothing the work was doing is skipped. mmap is a plain system call here,
// with no locks and no allocation.
bool replaceByZeros(Guard &guard, const char *address)
{
    const auto faulted = reinterpret_cast<std::uintptr_t>(address);
    const auto from = faulted - faulted % g_pageSize;
    const auto end = reinterpret_cast<std::uintptr_t>(guard.end);
    const auto length = (end - from + g_pageSize - 1) / g_pageSize * g_pageSize;
    const int savedErrno = errno;
    void *zeros = mmap(reinterpret_cast<void *>(from), length, PROT_READ,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    errno = savedErrno;
    return zeros != MAP_FAILED;
}

void onBusError(int, siginfo_t *info, void *)
{
    Guard *guard = t_guard;
    const auto *address = static_cast<const char *>(info->si_addr);
    if (guard && address >= guard->begin && address < guard->end &&
        replaceByZeros(*guard, address)) {
        guard->cutShort = 1;
        return;
    }
    // Not a read of a guarded file: the fault comes again with the handler there was before.
    sigaction(SIGBUS, &g_previousHandler, nullptr);
}

void installHandler()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        g_pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        struct sigaction action = {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &g_previousHandler);
    });
}

// Guards the calling thread's reads of one mapping for as long as it lives.
class GuardScope
{
public:
    explicit GuardScope(Guard &guard) { t_guard = &guard; }
    ~GuardScope() { t_guard = nullptr; }
    GuardScope(const GuardScope &) = delete;
    GuardScope &operator=(const GuardScope &) = delete;
};

} // namespace

bool readMappedFile(QByteArrayView mapped, const std::function<void()> &work)
{
    installHandler();
    Guard guard = {mapped.data(), mapped.data() + mapped.size(), 0};
    {
        const GuardScope scope(guard);
        work();
    }
    return guard.cutShort == 0;
}

#else

bool readMappedFile(QByteArrayView, const std::function<void()> &work)
{
    work();
    return true;
}

#endif
