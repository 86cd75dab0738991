#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class QJSEngine;

// Interrupts the engine's script when it runs past the limit, so a script that never ends
// cannot hold the window. Watches from construction to destruction (a limit of zero or less
// stops the script before it starts); the engine is left interruptible again afterwards.
class AbbreviationWatchdog
{
public:
    AbbreviationWatchdog(QJSEngine &engine, std::chrono::milliseconds limit);
    ~AbbreviationWatchdog();
    AbbreviationWatchdog(const AbbreviationWatchdog &) = delete;
    AbbreviationWatchdog &operator=(const AbbreviationWatchdog &) = delete;

    // True once the limit was reached and the script interrupted.
    bool fired() const;

private:
    QJSEngine &m_engine;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_fired = false;
    std::thread m_thread;
};
