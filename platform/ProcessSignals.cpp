/*
 * Carries stop signals into the Qt event loop through a pipe: the handler only writes the signal
 * number, and a socket notifier on the read end runs the registered action and exits the
 * application.
 */
#include "platform/ProcessSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <utility>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {
#ifdef Q_OS_UNIX
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
// The handler may only write: the application hears of the signal through this pipe.
int g_stopPipe[2] = {-1, -1};
std::function<void()> g_beforeStopping;

void onStopRequest(int signal)
{
    // The default action comes back first, so a second stop signal ends the process at once.
    std::signal(signal, SIG_DFL);
    const auto number = static_cast<unsigned char>(signal);
    // The pipe is non-blocking, so a full pipe drops the byte instead of hanging the handler.
    [[maybe_unused]] const ssize_t written = write(g_stopPipe[1], &number, 1);
}
#endif
} // namespace

void ignoreWriteSignals()
{
#ifdef Q_OS_UNIX
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

void quitOnStopRequests(QCoreApplication &application)
{
#ifdef Q_OS_UNIX
    // Set up once: a second call, or a failed pipe2, returns without installing handlers.
    if (g_stopPipe[0] != -1 || pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_stopPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [] {
        unsigned char signal = 0;
        if (read(g_stopPipe[0], &signal, 1) != 1)
            return;
        if (g_beforeStopping)
            g_beforeStopping();
        // Exit code follows the shell convention: SIGTERM (15) gives 143.
        QCoreApplication::exit(128 + signal);
    });
    for (const int signal : kStopSignals)
        std::signal(signal, onStopRequest);
#else
    Q_UNUSED(application)
#endif
}

void beforeStopping(std::function<void()> action)
{
#ifdef Q_OS_UNIX
    g_beforeStopping = std::move(action);
#else
    Q_UNUSED(action)
#endif
}
