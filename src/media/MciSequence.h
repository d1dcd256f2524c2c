#pragma once
// What the sequencer device plays from a standard MIDI file: its channel messages, every track
// merged, each at its time in microseconds from the file's start by the file's tempo map. Meta
// events (but tempo) and sysex are left out.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mci/MciResult.h"

namespace velmora {

struct SequencedMessage {
    std::int64_t Micros = 0;
    std::uint8_t Bytes[3] = {0, 0, 0};
    std::uint8_t Length = 0;
};

struct MciSequence {
    MciCode Code = MciCode::Success;         // NotMidiFile, FileNotFound
    std::vector<SequencedMessage> Messages;  // by time, tracks in file order at one time
    std::int64_t LengthMs = 0;               // to the last event of any track
};

// The most bytes of a MIDI file the sequencer opens.
inline constexpr std::size_t kMaxSequenceFileBytes = 9'437'184;

[[nodiscard]] MciSequence ReadMciSequence(const std::string& path);

}  // namespace velmora
