#pragma once
// The engine's real-time thread: it sleeps to absolute deadlines on the monotonic clock and runs
// one step at each. The step says when its next message is due; the thread wakes then, or one
// timer period after the step when that comes first (to keep the position and the counters
// moving). It asks for SCHED_FIFO and says once on stderr when the system does not permit it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace velmora {

class RealTimeDriver {
public:
    // Returns the monotonic time in nanoseconds when the next message is due (INT64_MAX: none).
    using Step = std::function<std::int64_t()>;

    RealTimeDriver() = default;
    ~RealTimeDriver() { Stop(); }
    RealTimeDriver(const RealTimeDriver&) = delete;
    RealTimeDriver& operator=(const RealTimeDriver&) = delete;

    // Starts the thread (nothing when it runs already).
    void Start(Step step, std::int64_t periodMicros);
    // Stops and joins the thread; the step is not running when this returns. Not from the step.
    void Stop();
    [[nodiscard]] bool Running() const { return thread_.joinable(); }
    void SetPeriod(std::int64_t periodMicros) { period_.store(periodMicros); }
    // Whether the thread got real-time priority (known once it has started).
    [[nodiscard]] bool RealTimePriority() const { return realTime_.load(); }

private:
    void Run();

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> period_{1000};
    std::atomic<bool> realTime_{false};
    Step step_;
};

}  // namespace velmora
