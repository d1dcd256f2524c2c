#pragma once
// The song-wide values of a song: the first chunk of a native song file, stored whole, and the
// in-memory record kept with every open song.
#include <cstddef>
#include <cstdint>

namespace velmora {

inline constexpr std::int16_t kSongFormatVersion = 1120;
inline constexpr std::int16_t kSongResolution = 240;
inline constexpr std::uint8_t kSongFlagKeyPressureSignature = 0x04;

#pragma pack(push, 1)
struct SongHeader {
    std::uint8_t Tag[4];        // 'R' 'O' 0 0
    std::uint32_t ChunkLength;  // 64
    char Name[32];              // file name without folder, zero-terminated
    std::int16_t Version;       // 1120; below that, markers are stored in 48 bytes
    std::int16_t Resolution;    // clocks per quarter note: 240
    std::int16_t ScoreSizeK;    // as last shown by the memory display
    std::int16_t Reserved46;    // -1
    std::int16_t ArmedTracks;   // above 1: multi-track recording
    std::int16_t MeasureCount;  // SongMeasureCount when parked or saved
    std::int16_t TempoOffset;   // percent, -100..100
    std::int16_t MarkerCount;
    std::int32_t SmpteOffset;  // as the MIDI setup keeps it
    std::uint8_t Modified;     // ignored on reading
    std::uint8_t SoloCount;
    std::uint8_t Flags;  // kSongFlagKeyPressureSignature
    std::uint8_t Reserved63;
};
#pragma pack(pop)

// NOLINTBEGIN(readability-magic-numbers): the byte map of the record as stored
static_assert(sizeof(SongHeader) == 64);
static_assert(offsetof(SongHeader, Version) == 40);
static_assert(offsetof(SongHeader, MarkerCount) == 54);
static_assert(offsetof(SongHeader, SmpteOffset) == 56);
static_assert(offsetof(SongHeader, Flags) == 62);
// NOLINTEND(readability-magic-numbers)

// A header as a new song has it.
SongHeader NewSongHeader();

}  // namespace velmora
