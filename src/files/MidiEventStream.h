#pragma once
// Reads the delta-time/event pairs of one "MTrk" chunk. Anything malformed (a running status
// before any status, a quantity longer than four bytes, a length past the chunk's end) ends the
// track, as the end of the chunk does.
#include <cstdint>
#include <span>

#include "files/ByteReader.h"

namespace velmora {

struct MidiEvent {
    std::uint32_t Delta = 0;  // ticks since the previous event
    std::uint8_t Status = 0;  // channel status 0x80-0xEF, 0xF0/0xF7 sysex, 0xFF meta
    std::uint8_t Data1 = 0;
    std::uint8_t Data2 = 0;
    std::uint8_t MetaType = 0;
    std::span<const std::uint8_t> Payload;  // meta or sysex data

    bool IsMeta() const { return Status == 0xFF; }
    bool IsSysex() const { return Status == 0xF0 || Status == 0xF7; }
    bool IsChannel() const { return Status >= 0x80 && Status < 0xF0; }
};

class MidiEventStream {
public:
    explicit MidiEventStream(std::span<const std::uint8_t> chunk) : in_(chunk) {}
    // False at the end of the track (meta 0x2F, the chunk's end, or malformed data).
    bool Next(MidiEvent& e);

private:
    ByteReader in_;
    std::uint8_t running_ = 0;
    bool ended_ = false;
};

// Data bytes that follow a channel status.
inline int ChannelDataBytes(std::uint8_t status) {
    std::uint8_t kind = status & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

}  // namespace velmora
