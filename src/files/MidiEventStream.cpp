#include "files/MidiEventStream.h"

namespace velmora {

bool MidiEventStream::Next(MidiEvent& e) {
    if (ended_) return false;
    ended_ = true;  // until an event is complete
    e = MidiEvent{};
    if (!in_.Vlq(e.Delta)) return false;
    std::uint8_t b;
    if (!in_.U8(b)) return false;
    if (b == 0xFF) {
        e.Status = 0xFF;
        std::uint32_t length;
        if (!in_.U8(e.MetaType) || !in_.Vlq(length) || length > in_.Remaining()) return false;
        e.Payload = std::span<const std::uint8_t>(in_.Here(), length);
        in_.Skip(length);
        if (e.MetaType == 0x2F) return false;
        ended_ = false;
        return true;
    }
    if (b == 0xF0 || b == 0xF7) {
        e.Status = b;
        std::uint32_t length;
        if (!in_.Vlq(length) || length > in_.Remaining()) return false;
        e.Payload = std::span<const std::uint8_t>(in_.Here(), length);
        in_.Skip(length);
        ended_ = false;
        return true;
    }
    if (b >= 0xF0) return false;  // system common or real-time bytes have no place in a file
    std::uint8_t first;
    if (b & 0x80) {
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
