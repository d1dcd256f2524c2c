#pragma once
// MIDI files count delta times and lengths in variable-length quantities: seven bits a byte,
// most significant first, the top bit set on every byte but the last, four bytes at most.
// ByteReader::Vlq reads them; this writes them.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace velmora {

inline constexpr std::uint32_t kLargestMidiQuantity = 0x0FFFFFFF;

// Appends value, held to the largest quantity four bytes can carry.
inline void AppendMidiQuantity(std::vector<std::uint8_t>& out, std::uint32_t value) {
    value = std::min(value, kLargestMidiQuantity);
    std::uint8_t bytes[4];
    int n = 0;
    do {
        bytes[n++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 1) out.push_back(bytes[--n] | 0x80);
    out.push_back(bytes[0]);
}

}  // namespace velmora
