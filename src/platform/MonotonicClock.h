#pragma once
// The one clock real-time work runs on: CLOCK_MONOTONIC, which never jumps with the wall clock.
// The engine's tick sleeps to absolute deadlines on it, so late wake-ups do not add up.
#include <cerrno>
#include <cstdint>
#include <ctime>

namespace velmora {

inline std::int64_t MonotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

inline std::int64_t MonotonicMicros() {
    return MonotonicNanos() / 1000;
}

// Sleeps until the absolute CLOCK_MONOTONIC time `deadlineNanos`; returns at once when it has
// passed. A signal does not cut the sleep short.
inline void SleepUntilMonotonicNanos(std::int64_t deadlineNanos) {
    if (deadlineNanos < 0) return;
    timespec at{};
    at.tv_sec = static_cast<time_t>(deadlineNanos / 1'000'000'000);
    at.tv_nsec = static_cast<long>(deadlineNanos % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

// Timer resolution levels as the MIDI setup offers them: 1 "Extra Hi" (finest) to 4 "Low".
inline constexpr int kFinestTimerResolution = 1;
inline constexpr int kCoarsestTimerResolution = 4;

// The engine's tick period for a resolution level: 1, 2, 5 or 10 ms. A level outside 1-4 (say
// from a damaged preferences file) is held to the nearest valid one.
inline constexpr std::int64_t TimerPeriodMicros(int level) {
    if (level <= 1) return 1000;
    if (level == 2) return 2000;
    if (level == 3) return 5000;
    return 10000;
}

}  // namespace velmora
