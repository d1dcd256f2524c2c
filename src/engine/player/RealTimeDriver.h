#pragma once
// The engine's real-time thread: it wakes at absolute deadlines on the monotonic clock, one timer
// period apart, and runs one step each time. It asks for SCHED_FIFO and says once on stderr
// when the system does not permit it. A late wake-up does not make it hurry through missed
// periods: the next deadline is one period after the wake-up.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace velmora {

class RealTimeDriver {
public:
    using Step = std::function<void()>;

    RealTimeDriver() = default;
    ~RealTimeDriver() { Stop(); }
    RealTimeDriver(const RealTimeDriver&) = delete;
    RealTimeDriver& operator=(const RealTimeDriver&) = delete;

    // Starts the thread (nothing when it runs already).
    void Start(Step step, std::int64_t periodMicros);
    // Stops and joins the thread; the step is not running when this returns. Not from the step.
    void Stop();
    bool Running() const { return thread_.joinable(); }
    void SetPeriod(std::int64_t periodMicros) { period_.store(periodMicros); }
    // Whether the thread got real-time priority (known once it has started).
    bool RealTimePriority() const { return realTime_.load(); }

private:
    void Run();

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> period_{1000};
    std::atomic<bool> realTime_{false};
    Step step_;
};

}  // namespace velmora
