/*
 * Bounds a script run with a second thread that waits on m_wake up to the limit and, unless the
 * destructor sets m_done first, records the firing and interrupts the engine. The destructor wakes
 * and joins that thread before clearing the interrupt.
 */
#include "assist/AbbreviationWatchdog.h"

#include <QJSEngine>

AbbreviationWatchdog::AbbreviationWatchdog(QJSEngine &engine, std::chrono::milliseconds limit)
    : m_engine(engine)
{
    // A limit already past stops the script before it starts.
    if (limit <= std::chrono::milliseconds::zero()) {
        m_fired = true;
        m_engine.setInterrupted(true);
        return;
    }
    m_thread = std::thread([this, limit] {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, limit, [this] { return m_done; }))
            return;
        m_fired = true;
        m_engine.setInterrupted(true);
    });
}

AbbreviationWatchdog::~AbbreviationWatchdog()
{
    {
        const std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    m_engine.setInterrupted(false);
}

bool AbbreviationWatchdog::fired() const
{
    const std::lock_guard lock(m_mutex);
    return m_fired;
}
