#pragma once
// Chunk tags of the native song file.
#include <cstdint>

namespace velmora {

inline constexpr std::uint8_t kSongHeaderTag[4] = {'R', 'O', 0, 0};
inline constexpr std::uint8_t kMarkerTag[4] = {'M', 'A', 'R', 'K'};
inline constexpr std::uint8_t kNotepadTag[4] = {0x4E, 0x3F, 0x54, 0x45};  // "N?TE"
// Exact tempos of conductor measures (microseconds per quarter, see song/ExactTempo.h): entries
// of a 16-bit measure number, a 16-bit count of tempo points and as many 32-bit values. Readers
// that do not know the tag skip it and play the whole tempos of the measures.
inline constexpr std::uint8_t kExactTempoTag[4] = {'T', 'M', 'P', 'X'};
inline constexpr int kOldMarkerSize = 48;      // markers of files before format version 1120
inline constexpr int kMaxChunkLength = 65535;  // only the low 16 bits of a length count

}  // namespace velmora
