/*
 * Checks the form of outgoing MIDI messages from their bytes alone. There is no running status:
 * each message must begin with its own status byte, from which ShortMessageLength tells the exact
 * size that IsShortMessage demands.
 */
#include "platform/midi/MidiOutput.h"

namespace velmora::midi {

int ShortMessageLength(std::uint8_t status) {
    if (status < 0x80) return 0;
    if (status < 0xF0) {
        // The low four bits are the channel, so 0xC5 becomes 0xC0 and gives 2, while 0x95 gives 3.
        const std::uint8_t kind = status & 0xF0;
        return (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
    }
    switch (status) {
        case 0xF1:
            return 2;  // time code quarter frame
        case 0xF2:
            return 3;  // song position
        case 0xF3:
            return 2;  // song select
        case 0xF0:
        case 0xF7:
            return 0;  // sysex framing
        default:
            return 1;  // tune request, real-time bytes, undefined system bytes
    }
}

bool MidiOutput::IsShortMessage(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return false;
    const int length = ShortMessageLength(bytes[0]);
    if (length == 0 || static_cast<std::size_t>(length) != bytes.size()) return false;
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        if (bytes[i] >= 0x80) return false;
    }
    return true;
}

bool MidiOutput::IsLongMessage(std::span<const std::uint8_t> bytes) {
    // The size is tested first because front and back need a non-empty span.
    if (bytes.size() < 2 || bytes.front() != 0xF0 || bytes.back() != 0xF7) return false;
    for (std::size_t i = 1; i + 1 < bytes.size(); ++i) {
        if (bytes[i] >= 0x80) return false;
    }
    return true;
}

}  // namespace velmora::midi
