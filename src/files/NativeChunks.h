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
// Kept events of a MIDI file (see KeptEvents.h): entries of a byte for the list (0-63 tracks, 64
// the conductor's chunk), a byte for the kind (0xF0, 0xF7 or a meta type), a byte of flags (bit 0:
// the data goes on in the next entry), a zero byte, the clock as u32, the length as u16 and the
// data. An event too long for one chunk goes on in the next.
inline constexpr std::uint8_t kKeptEventTag[4] = {'K', 'E', 'P', 'T'};
inline constexpr std::size_t kKeptEntryHeader = 10;
inline constexpr int kOldMarkerSize = 48;      // markers of files before format version 1120
inline constexpr int kMaxChunkLength = 65535;  // only the low 16 bits of a length count

}  // namespace velmora
