#pragma once
// The messages in a run of sysex data, as the librarian sends and counts them. A message starts
// at an 0xF0 and ends with its 0xF7; an 0xF0 or 0xFF inside a message ends it before that byte,
// and bytes outside a message are passed over. A message that the data ends inside is a message
// too, without its 0xF7.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velmora {

struct SysexMessageSpan {
    std::size_t Offset = 0;
    std::size_t Length = 0;
    bool Terminated = false;  // ends with its own 0xF7

    bool operator==(const SysexMessageSpan&) const = default;
};

// The messages of data in order, at most `limit` of them.
std::vector<SysexMessageSpan> SplitSysexMessages(std::span<const std::uint8_t> data,
                                                 std::size_t limit);

// The bytes that go out for one message: the message itself, closed with an 0xF7 when it has
// none, so a device always gets a framed message.
std::vector<std::uint8_t> FramedSysexMessage(std::span<const std::uint8_t> data,
                                             const SysexMessageSpan& message);

// The manufacturer ID of a message: the byte after its 0xF0, or -1 for a message of one byte.
int SysexManufacturerId(std::span<const std::uint8_t> data, const SysexMessageSpan& message);

}  // namespace velmora
