#pragma once
// One entry of the mixer line table, in the layout the providers fill it in.
#include <cstddef>
#include <cstdint>

namespace velmora::mixer {

inline constexpr std::uint8_t kSideLeft = 0;
inline constexpr std::uint8_t kSideRight = 1;
inline constexpr std::uint8_t kSideBoth = 2;
inline constexpr std::size_t kMixerLineNameBytes = 40;

#pragma pack(push, 1)
struct MixerLine {
    std::uint8_t Side;  // kSideLeft, kSideRight, kSideBoth
    std::uint8_t Reserved;
    std::uint16_t LineId;
    char Name[kMixerLineNameBytes];  // zero-terminated
};
#pragma pack(pop)
static_assert(sizeof(MixerLine) == 44);
static_assert(offsetof(MixerLine, LineId) == 2);
static_assert(offsetof(MixerLine, Name) == 4);

}  // namespace velmora::mixer
