#pragma once
// Input of InsertChord: up to 16 notes of one length at one time, from step entry.
#include <cstdint>

namespace velmora {

struct StepChord {
    std::uint16_t Count;  // 1-16
    std::uint8_t Pitches[16];
    std::uint8_t OnVelocities[16];
    std::uint8_t OffVelocities[16];
    std::uint16_t Channel;  // 0-15
    std::uint16_t Track;
    std::uint16_t Measure;
    std::uint16_t Clock;
    std::uint32_t Duration;  // clocks
};

}  // namespace velmora
