#pragma once
// The record stream in the ring: a time stamp (0xFF and a 24-bit little-endian count of clocks
// since the take started) before the channel messages it applies to. The engine writes whole
// messages, each with its stamp, or nothing when the ring has no room left; the translation
// reads it back message by message, skipping whatever is not a channel message.
#include <cstdint>
#include <optional>
#include <span>

namespace velmora {

inline constexpr std::uint8_t kRecordStampByte = 0xFF;
inline constexpr std::int64_t kMaxRecordStamp = 0xFFFFFF;

class RecordStreamWriter {
public:
    // Writes one channel message at `clocks` since the start (held to 24 bits). False when the
    // message is no complete channel message or the ring had no room for it.
    bool Write(std::int64_t clocks, std::span<const std::uint8_t> bytes);
    // The next message gets a stamp of its own (a new take).
    void Reset() { lastStamp_ = -1; }

private:
    std::int64_t lastStamp_ = -1;
};

struct RecordedMessage {
    std::int64_t Clocks = 0;  // since the take's start
    std::uint8_t Status = 0;
    std::uint8_t Data1 = 0;
    std::uint8_t Data2 = 0;
};

// Reads the ring with ReadRecordByte. Running status is followed; a data byte without a status,
// a system byte and a stamp cut short are skipped.
class RecordStreamReader {
public:
    std::optional<RecordedMessage> Next();

private:
    int Take();  // the next byte, the one held back first; -1 at the end

    int held_ = -1;
    std::int64_t clocks_ = 0;
    std::uint8_t running_ = 0;
};

}  // namespace velmora
