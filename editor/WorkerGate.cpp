#include "editor/WorkerGate.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {
std::atomic<bool> s_closed{false};
// For the workers that wait until the gate opens or they are told to stop.
std::mutex s_mutex;
std::condition_variable_any s_opened;
} // namespace

void WorkerGate::pass()
{
    s_closed.wait(true, std::memory_order_acquire);
}

bool WorkerGate::pass(std::stop_token stop)
{
    if (!s_closed.load(std::memory_order_acquire))
        return !stop.stop_requested();
    std::unique_lock lock(s_mutex);
    return s_opened.wait(lock, stop, [] { return !s_closed.load(std::memory_order_acquire); });
}

void WorkerGate::close()
{
    s_closed.store(true, std::memory_order_release);
}

void WorkerGate::open()
{
    {
        // Under the lock, so that a worker between its look at the gate and its wait cannot
        // miss the news.
        const std::lock_guard lock(s_mutex);
        s_closed.store(false, std::memory_order_release);
    }
    s_closed.notify_all();
    s_opened.notify_all();
}
