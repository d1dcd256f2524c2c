#pragma once
// The bytes that frame a system-exclusive message on the wire.
#include <cstdint>

namespace velmora::midi {

inline constexpr std::uint8_t kSysexStart = 0xF0;
inline constexpr std::uint8_t kSysexEnd = 0xF7;
inline constexpr std::uint8_t kSystemReset = 0xFF;
// Real-time bytes (clock, start, active sensing ...) may stand anywhere, even inside a sysex.
inline constexpr std::uint8_t kFirstRealTime = 0xF8;

}  // namespace velmora::midi
