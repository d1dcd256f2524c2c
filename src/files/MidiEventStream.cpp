#include "files/MidiEventStream.h"

namespace velmora {

namespace {
// Data bytes of the system common and real-time messages that have no place in a file but
// turn up in some; they are stepped over. Undefined ones count as having none.
int SystemDataBytes(std::uint8_t status) {
    switch (status) {
        case kTimeCodeQuarterFrame:
        case kSongSelect:
            return 1;
        case kSongPosition:
            return 2;
        default:
            return 0;
    }
}
}  // namespace

bool MidiEventStream::Next(MidiEvent& e) {
    if (ended_) return false;
    ended_ = true;  // until an event is complete
    e = MidiEvent{};
    std::uint8_t b;
    std::uint32_t delta = 0;
    while (true) {
        std::uint32_t d;
        if (!in_.Vlq(d) || !in_.U8(b)) return false;
        delta += d;
        bool stray = b > kSysexStart && b != kSysexEnd && b != kMetaEvent;
        if (!stray) break;
        // Skip the message and its data bytes; its time goes to the next event.
        for (int i = SystemDataBytes(b); i > 0; --i) {
            if (in_.Remaining() == 0 || IsStatusByte(*in_.Here())) break;
            in_.Advance(1);
        }
    }
    e.Delta = delta;
    if (b == kMetaEvent) {
        e.Status = kMetaEvent;
        std::uint32_t length;
        if (!in_.U8(e.MetaType) || !in_.Vlq(length) || length > in_.Remaining()) return false;
        e.Payload = std::span<const std::uint8_t>(in_.Here(), length);
        in_.Advance(length);
        if (e.MetaType == kMetaEndOfTrack) return false;
        ended_ = false;
        return true;
    }
    if (b == kSysexStart || b == kSysexEnd) {
        e.Status = b;
        std::uint32_t length;
        if (!in_.Vlq(length) || length > in_.Remaining()) return false;
        e.Payload = std::span<const std::uint8_t>(in_.Here(), length);
        in_.Advance(length);
        ended_ = false;
        return true;
    }
    std::uint8_t first;
    if (IsStatusByte(b)) {
        running_ = b;
        if (!in_.U8(first)) return false;
    } else {
        if (running_ == 0) return false;
        first = b;
    }
    e.Status = running_;
    e.Data1 = first & 0x7F;
    if (ChannelDataBytes(running_) == 2) {
        std::uint8_t second;
        if (!in_.U8(second)) return false;
        e.Data2 = second & 0x7F;
    }
    ended_ = false;
    return true;
}

}  // namespace velmora
