#pragma once
// Chunk tags of the native song file.
#include <cstdint>

namespace velmora {

inline constexpr std::uint8_t kSongHeaderTag[4] = {'R', 'O', 0, 0};
inline constexpr std::uint8_t kMarkerTag[4] = {'M', 'A', 'R', 'K'};
inline constexpr std::uint8_t kNotepadTag[4] = {0x4E, 0x3F, 0x54, 0x45};  // "N?TE"
inline constexpr int kOldMarkerSize = 48;      // markers of files before format version 1120
inline constexpr int kMaxChunkLength = 65535;  // only the low 16 bits of a length count

}  // namespace velmora
