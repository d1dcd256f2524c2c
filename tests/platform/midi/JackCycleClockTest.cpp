#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "platform/midi/JackCycleClock.h"

namespace velmora::midi {
namespace {

constexpr std::uint32_t kRate = 48000;
constexpr std::uint32_t kPeriod = 128;

// A server whose frames run `ppm` fast on our clock and wakes us late by up to `lateMicros`,
// now and then by a lot more: after half a second the clock places every moment within a
// fraction of a frame of where the server's frames really are, and stays there.
TEST(JackCycleClock, PlacesMomentsOnTheServersFramesThroughLateWakeUps) {
    for (const double ppm : {0.0, 250.0, -400.0}) {
        JackCycleClock clock;
        std::mt19937 random(7);
        std::uniform_real_distribution<double> late(0, 300);
        const double microsPerFrame = 1e6 / (kRate * (1 + ppm * 1e-6));
        const double origin = 5e9;
        double worst = 0;
        for (std::uint32_t cycle = 0; cycle < 3000; ++cycle) {
            const std::uint32_t frame = 1000 + cycle * kPeriod;
            const double ideal = origin + cycle * kPeriod * microsPerFrame;
            const double wake = ideal + late(random) + (cycle % 97 == 60 ? 4000 : 0);
            clock.Cycle(std::llround(wake), frame, kRate);
            if (cycle < 200) continue;  // half a second to settle
            // The moment of a frame 50 into the cycle, and back.
            const double moment = ideal + 50 * microsPerFrame;
            const double frames = clock.FramesFromStart(std::llround(moment));
            // Up to the mean lateness (a constant the latency takes in) the frame is right.
            const double meanLate = 150 / microsPerFrame;
            worst = std::max(worst, std::fabs(frames - 50 + meanLate));
        }
        EXPECT_LT(worst, 1.0) << ppm << " ppm";
    }
}

TEST(JackCycleClock, StartsAgainWhenTheServersFramesJump) {
    JackCycleClock clock;
    for (std::uint32_t cycle = 0; cycle < 400; ++cycle)
        clock.Cycle(1'000'000 + std::int64_t{cycle} * 2667, cycle * kPeriod, kRate);
    // The server restarted: frames from zero again, a second later.
    clock.Cycle(3'000'000, 0, kRate);
    EXPECT_NEAR(clock.FramesFromStart(3'000'000 + 1000), 48.0, 0.5);
    EXPECT_EQ(clock.MicrosAt(48), 3'000'000 + 1000);
}

}  // namespace
}  // namespace velmora::midi
