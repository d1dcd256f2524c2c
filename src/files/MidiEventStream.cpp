#include "files/MidiEventStream.h"

namespace velmora {

namespace {
// Data bytes of the system common and real-time messages that have no place in a file but
// turn up in some; they are stepped over. Undefined ones count as having none.
int SystemDataBytes(std::uint8_t status) {
    switch (status) {
        case 0xF1:
        case 0xF3:
            return 1;
        case 0xF2:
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
        bool stray = b > 0xF0 && b != 0xF7 && b != 0xFF;
        if (!stray) break;
        // Skip the message and its data bytes; its time goes to the next event.
        for (int i = SystemDataBytes(b); i > 0; --i) {
            std::uint8_t data;
            if (in_.Remaining() == 0 || (*in_.Here() & 0x80)) break;
            in_.U8(data);
        }
    }
    e.Delta = delta;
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
