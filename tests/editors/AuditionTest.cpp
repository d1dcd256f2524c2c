// Audition: each new pitch ends the previous one with the Off Velocity and starts with the On
// Velocity; the same pitch sends nothing; the release ends the last one.
#include <gtest/gtest.h>

#include <vector>

#include "editors/Audition.h"

namespace velmora {
namespace {

TEST(AuditionTest, NewPitchesEndThePreviousOneAndTheReleaseEndsTheLast) {
    std::vector<std::vector<int>> sent;
    Audition a([&](int port, std::span<const std::uint8_t> bytes) {
        std::vector<int> m{port};
        for (std::uint8_t b : bytes) m.push_back(b);
        sent.push_back(m);
    });
    a.Begin(9, 1, 100, 0);  // the off velocity is held to 1
    a.Sound(60);
    a.Sound(60);
    a.Sound(62);
    a.Sound(200);  // outside: only the end of 62
    a.Sound(64);
    a.Release();
    a.Release();
    const std::vector<std::vector<int>> want = {
        {1, 0x99, 60, 100}, {1, 0x89, 60, 1},   {1, 0x99, 62, 100},
        {1, 0x89, 62, 1},   {1, 0x99, 64, 100}, {1, 0x89, 64, 1},
    };
    EXPECT_EQ(sent, want);
}

}  // namespace
}  // namespace velmora
