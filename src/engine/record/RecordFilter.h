#pragma once
// What a take keeps: the record filter's kinds of message, its channel, and the notes the
// keyboard setup uses as transport keys.
#include <array>
#include <cstdint>

namespace velmora {

struct RecordFilter {
    bool Notes = true;
    bool PitchBend = true;
    bool ChannelPressure = true;
    bool KeyPressure = true;
    bool ProgramChange = true;
    bool Modulation = true;    // controller 1
    bool Controllers = true;   // every other controller
    bool ChannelOnly = false;  // "&Data Only on channel"
    int Channel = 1;           // 1-16
    bool QuantizeAfter = false;
};

// The keyboard setup's transport keys (pitches, -1 for none); they are never recorded while the
// song runs on its own clock.
using TransportKeys = std::array<int, 6>;
inline constexpr TransportKeys kNoTransportKeys{-1, -1, -1, -1, -1, -1};

// All notes off and the other channel mode messages from 123 on are never recorded.
inline constexpr std::uint8_t kFirstUnrecordedController = 123;

// Whether the filter keeps a channel message (status and first data byte). Note-offs go with
// notes.
bool RecordFilterKeeps(const RecordFilter& filter, const TransportKeys& keys, std::uint8_t status,
                       std::uint8_t data1);

}  // namespace velmora
