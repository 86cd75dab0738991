#include "editor/MappedFileGuard.h"

#ifdef Q_OS_UNIX
#include <csetjmp>
#include <csignal>
#include <mutex>

namespace {

struct Guard
{
    sigjmp_buf jump;
    const char *begin;
    const char *end;
};

thread_local Guard *t_guard = nullptr;
struct sigaction g_previousHandler;

void onBusError(int, siginfo_t *info, void *)
{
    const Guard *guard = t_guard;
    const auto *address = static_cast<const char *>(info->si_addr);
    if (guard && address >= guard->begin && address < guard->end)
        siglongjmp(t_guard->jump, 1);
    // Not a read of a guarded file: the fault comes again with the handler there was before.
    sigaction(SIGBUS, &g_previousHandler, nullptr);
}

void installHandler()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action = {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &g_previousHandler);
    });
}

} // namespace

bool readMappedFile(QByteArrayView mapped, const std::function<void()> &work)
{
    installHandler();
    Guard guard;
    guard.begin = mapped.data();
    guard.end = mapped.data() + mapped.size();
    if (sigsetjmp(guard.jump, 1) != 0) {
        t_guard = nullptr;
        return false;
    }
    t_guard = &guard;
    try {
        work();
    } catch (...) {
        t_guard = nullptr;
        throw;
    }
    t_guard = nullptr;
    return true;
}

#else

bool readMappedFile(QByteArrayView, const std::function<void()> &work)
{
    work();
    return true;
}

#endif
