#pragma once
// The track table: 66 records of 64 bytes. Records 0-63 are the tracks (shown as 1-64), record 64
// is the conductor, record 65 is reserved and only preserved. The layout is stored byte for byte
// in song files and read by the engine while it plays, so every offset is fixed.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "song/MeasureBlock.h"
#include "song/SongRef.h"

namespace velmora {

static_assert(std::endian::native == std::endian::little, "song records are little-endian");

inline constexpr int kTrackCount = 64;
inline constexpr int kConductorList = 64;
inline constexpr int kTrackTableRecords = 66;
inline constexpr int kMaxMeasures = 9999;

// Bits of TrackRecord::Flags.
inline constexpr std::uint8_t kTrackPlay = 0x01;
inline constexpr std::uint8_t kTrackRecord = 0x02;
inline constexpr std::uint8_t kTrackRecordVolume = 0x04;
// Bit of TrackRecord::Port: the track drives a mixer line instead of a MIDI port.
inline constexpr std::uint8_t kPortMixerLine = 0x80;
// A mixer-line track's Program is an entry of the mixer line table, which has this many.
inline constexpr int kMixerLineTableSize = 32;
inline constexpr std::uint8_t kDefaultVolumeController = 7;

#pragma pack(push, 1)
struct TrackRecord {
    char Tag[4];                 // "TK" and two decimal digits as stored in the song file
    std::uint32_t ChunkLength;   // 64 as stored in the song file
    char Name[32];               // zero-terminated
    std::uint16_t MeasureCount;  // blocks in the measure list
    SongRef FirstMeasure;        // sits where MeasureBlock::Next sits in a block
    std::uint8_t Reserved46[2];
    std::uint8_t Flags;    // kTrackPlay, kTrackRecord, kTrackRecordVolume
    std::uint8_t Channel;  // 0 = events keep their channel; 1-16 = forced channel
    std::uint8_t Program;  // 0 = none; 1-128 = program 0-127; mixer line index on a mixer track
    std::uint8_t Loop;
    std::uint8_t Solo;
    std::uint8_t Port;    // kPortMixerLine, or port index 0 = A, 1 = B
    std::uint8_t Volume;  // 0 = none; else volume + 1
    std::uint8_t Device;  // device definition whose program names the track shows
    std::uint8_t Reserved56[5];
    std::uint8_t SplitPoint;  // notation: pitch from which notes go to the lower staff
    std::uint8_t VolumeController;
    std::uint8_t ControllerValue;  // 0 = none; else value + 1
};

// Record 64. Bytes 42-63 hold the template conductor measure (numbered -1): a complete
// MeasureBlock whose Next is the head of the conductor list.
struct ConductorRecord {
    char Tag[4];
    std::uint32_t ChunkLength;
    char Name[32];
    std::uint16_t MeasureCount;  // always equals SongMeasureCount
    MeasureBlock Template;       // Next (head of the list) at 42, DataLength 16 at 46
    ConductorMeasure TemplateData;
};
#pragma pack(pop)

// NOLINTBEGIN(readability-magic-numbers): the byte map of the record as stored
static_assert(sizeof(TrackRecord) == 64);
static_assert(offsetof(TrackRecord, Name) == 8);
static_assert(offsetof(TrackRecord, MeasureCount) == 40);
static_assert(offsetof(TrackRecord, FirstMeasure) == 42);
static_assert(offsetof(TrackRecord, Flags) == 48);
static_assert(offsetof(TrackRecord, Volume) == 54);
static_assert(offsetof(TrackRecord, Device) == 55);
static_assert(offsetof(TrackRecord, SplitPoint) == 61);
static_assert(offsetof(TrackRecord, ControllerValue) == 63);
static_assert(sizeof(ConductorRecord) == 64);
static_assert(offsetof(ConductorRecord, Template) == 42);
static_assert(offsetof(ConductorRecord, TemplateData) == 48);
// NOLINTEND(readability-magic-numbers)

}  // namespace velmora
