/*
 * Cuts sysex data into spans and turns a span back into bytes to send. A span holds only an offset
 * and a length, so FramedSysexMessage and SysexManufacturerId need the same data that
 * SplitSysexMessages was given.
 */
#include "media/SysexMessages.h"

#include "platform/midi/SysexFraming.h"

namespace velmora {

using midi::kSysexEnd;
using midi::kSysexStart;
using midi::kSystemReset;

std::vector<SysexMessageSpan> SplitSysexMessages(std::span<const std::uint8_t> data,
                                                 std::size_t limit) {
    std::vector<SysexMessageSpan> messages;
    bool inside = false;
    SysexMessageSpan current;
    for (std::size_t i = 0; i < data.size() && messages.size() < limit; ++i) {
        const std::uint8_t byte = data[i];
        // The byte that breaks off a message is not part of it, and an 0xF0 goes on to open the
        // next one below. F0 41 F0 42 F7 gives offset 0, length 2, unterminated, then offset 2,
        // length 3, terminated.
        if (inside && (byte == kSysexStart || byte == kSystemReset)) {
            current.Length = i - current.Offset;
            messages.push_back(current);
            inside = false;
            if (messages.size() >= limit) break;
        }
        if (!inside) {
            if (byte == kSysexStart) {
                inside = true;
                current = SysexMessageSpan{i, 0, false};
            }
            continue;
        }
        if (byte == kSysexEnd) {
            current.Length = i + 1 - current.Offset;
            current.Terminated = true;
            messages.push_back(current);
            inside = false;
        }
    }
    if (inside && messages.size() < limit) {
        current.Length = data.size() - current.Offset;
        messages.push_back(current);
    }
    return messages;
}

std::vector<std::uint8_t> FramedSysexMessage(std::span<const std::uint8_t> data,
                                             const SysexMessageSpan& message) {
    const auto bytes = data.subspan(message.Offset, message.Length);
    std::vector<std::uint8_t> out(bytes.begin(), bytes.end());
    if (!message.Terminated) out.push_back(kSysexEnd);
    return out;
}

int SysexManufacturerId(std::span<const std::uint8_t> data, const SysexMessageSpan& message) {
    if (message.Length < 2) return -1;
    const std::uint8_t id = data[message.Offset + 1];
    // In F0 F7 the second byte is the end mark and not an ID, so the result is -1 as well.
    return id == kSysexEnd ? -1 : id;
}

}  // namespace velmora
