/*
 * Start stores the step and clears the stop flag before the thread exists, so Run begins with both
 * in place. Stop raises the flag and joins, which can take until the current sleep ends.
 */
#include "engine/player/RealTimeDriver.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>

#include "platform/MonotonicClock.h"

namespace velmora {

namespace {

bool AskForRealTime() {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 20;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0) return true;
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
        std::fputs(
            "velmora: real-time scheduling is not permitted here; the engine runs at normal "
            "priority\n",
            stderr);
    return false;
}

}  // namespace

void RealTimeDriver::Start(Step step, std::int64_t periodMicros) {
    if (thread_.joinable()) return;
    step_ = std::move(step);
    period_.store(periodMicros);
    stop_.store(false);
    thread_ = std::thread([this] { Run(); });
}

void RealTimeDriver::Stop() {
    if (!thread_.joinable()) return;
    // A thread cannot join itself, so a call from within the step returns with the loop still
    // running.
    if (thread_.get_id() == std::this_thread::get_id()) return;
    stop_.store(true);
    thread_.join();
}

void RealTimeDriver::Run() {
    realTime_.store(AskForRealTime());
    std::int64_t deadline = MonotonicNanos();
    while (!stop_.load()) {
        SleepUntilMonotonicNanos(deadline);
        if (stop_.load()) break;
        const std::int64_t due = step_();
        const std::int64_t now = MonotonicNanos();
        // With a 1000 microsecond period, a message due in 0.4 ms wakes the thread then, INT64_MAX
        // gives 1 ms, and an overdue one gives now.
        deadline = std::min(now + period_.load() * 1000, std::max(due, now));
    }
}

}  // namespace velmora
