/*
 * Checks the timer levels, the monotonic clock's sleep and the length of short MIDI messages. The
 * first and last are plain tables of input and expected value, and the sleep test uses only
 * deadlines that have passed, so it does not wait.
 */
#include <gtest/gtest.h>

#include "platform/MonotonicClock.h"
#include "platform/midi/MidiOutput.h"

namespace velmora {
namespace {

TEST(TimerResolution, LevelsGiveOneTwoFiveAndTenMilliseconds) {
    const struct {
        int level;
        // Levels outside 1 to 4 take the nearest one: 0 and -3 give 1000, 5 and 255 give 10000.
        std::int64_t micros;
    } cases[] = {{1, 1000}, {2, 2000},  {3, 5000},  {4, 10000},
                 {0, 1000}, {-3, 1000}, {5, 10000}, {255, 10000}};
    for (const auto& c : cases) EXPECT_EQ(TimerPeriodMicros(c.level), c.micros) << c.level;
}

TEST(MonotonicClock, DeadlinesInThePastReturnAtOnceAndTimeNeverGoesBack) {
    const std::int64_t before = MonotonicNanos();
    SleepUntilMonotonicNanos(before - 1'000'000'000);
    SleepUntilMonotonicNanos(-5);
    SleepUntilMonotonicNanos(before);
    const std::int64_t after = MonotonicNanos();
    EXPECT_GE(after, before);
    // Dividing rounds down, so the microsecond clock read later cannot fall below it.
    EXPECT_GE(MonotonicMicros(), before / 1000);
}

TEST(ShortMessageLength, CountsStatusAndDataBytes) {
    const struct {
        std::uint8_t status;
        // Zero means the byte starts no short message: data bytes below 0x80, and F0 and F7, which
        // frame a sysex of any length.
        int length;
    } cases[] = {{0x00, 0}, {0x7F, 0}, {0x80, 3}, {0x9F, 3}, {0xA0, 3}, {0xB3, 3}, {0xC0, 2},
                 {0xDF, 2}, {0xE0, 3}, {0xF0, 0}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF6, 1},
                 {0xF7, 0}, {0xF8, 1}, {0xFA, 1}, {0xFC, 1}, {0xFE, 1}, {0xFF, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(midi::ShortMessageLength(c.status), c.length) << int(c.status);
}

}  // namespace
}  // namespace velmora
