#pragma once
// Markers on the time line: one contiguous array sorted by measure, then clock.
#include <cstddef>
#include <cstdint>

namespace velmora {

inline constexpr std::size_t kMarkerTextSize = 96;

inline constexpr int kMaxMarkers = 550;
inline constexpr std::uint8_t kTextMarker = 0;
inline constexpr std::uint8_t kMciMarker = 1;

#pragma pack(push, 1)
struct MarkerRecord {
    std::uint16_t Clock;      // clock within the measure
    std::uint16_t Measure;    // 0-based
    std::uint16_t Beat;       // Clock / ClocksPerBeat of that measure
    std::uint16_t BeatClock;  // Clock mod ClocksPerBeat
    std::uint32_t Smpte;      // packed time code
    std::uint8_t Locked;
    std::uint8_t Kind;  // kTextMarker or kMciMarker
    std::uint8_t Reserved[2];
    char Text[kMarkerTextSize];  // zero-terminated
};
#pragma pack(pop)

// NOLINTBEGIN(readability-magic-numbers): the byte map of the record as stored
static_assert(sizeof(MarkerRecord) == 112);
static_assert(offsetof(MarkerRecord, Smpte) == 8);
static_assert(offsetof(MarkerRecord, Text) == 16);
// NOLINTEND(readability-magic-numbers)

}  // namespace velmora
