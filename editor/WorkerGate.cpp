#include "editor/WorkerGate.h"

#include <atomic>

namespace {
std::atomic<bool> s_closed{false};
} // namespace

void WorkerGate::pass()
{
    s_closed.wait(true, std::memory_order_acquire);
}

void WorkerGate::close()
{
    s_closed.store(true, std::memory_order_release);
}

void WorkerGate::open()
{
    s_closed.store(false, std::memory_order_release);
    s_closed.notify_all();
}
