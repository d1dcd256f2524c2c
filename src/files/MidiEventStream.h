#pragma once
// Reads the delta-time/event pairs of one "MTrk" chunk. Anything malformed (a running status
// before any status, a quantity longer than four bytes, a length past the chunk's end) ends the
// track, as the end of the chunk does.
#include <cstdint>
#include <span>

#include "files/ByteReader.h"
#include "song/MidiMessages.h"

namespace velmora {

struct MidiEvent {
    std::uint32_t Delta = 0;  // ticks since the previous event
    std::uint8_t Status = 0;  // a channel status, kSysexStart/kSysexEnd or kMetaEvent
    std::uint8_t Data1 = 0;
    std::uint8_t Data2 = 0;
    std::uint8_t MetaType = 0;
    std::span<const std::uint8_t> Payload;  // meta or sysex data

    [[nodiscard]] bool IsMeta() const { return Status == kMetaEvent; }
    [[nodiscard]] bool IsSysex() const { return Status == kSysexStart || Status == kSysexEnd; }
    [[nodiscard]] bool IsChannel() const { return IsChannelStatus(Status); }
};

class MidiEventStream {
public:
    explicit MidiEventStream(std::span<const std::uint8_t> chunk) : in_(chunk) {}
    // False at the end of the track (kMetaEndOfTrack, the chunk's end, or malformed data).
    [[nodiscard]] bool Next(MidiEvent& e);

private:
    ByteReader in_;
    std::uint8_t running_ = 0;
    bool ended_ = false;
};

}  // namespace velmora
