#pragma once
// The mixer lines a track can drive instead of a MIDI port. At start-up InitMixerLines takes the
// first mixer provider there is and builds the line table from the lines it reports: a stereo
// line gives three entries (its name with " Left", " Right" and " Both"), a mono line one. The
// table, count and provider stay as they are until the program ends.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mixer/MixerProvider.h"
#include "song/TrackRecord.h"

namespace velmora {

// A library's lines are taken while fewer entries than this exist (a stereo line then still
// fits: at most 31 entries).
inline constexpr int kMixerLinesTakenBelow = 29;
// The longest base name that still fits with " Right" and its terminator.
inline constexpr std::size_t kMixerBaseNameLimit = 33;
// A track volume times this is a line's level (0-65,024).
inline constexpr std::uint32_t kMixerLevelPerVolume = 512;

struct MixerState {
    std::array<mixer::MixerLine, kMixerLineTableSize> Table{};
    std::uint16_t LineCount = 0;
    bool Present = false;  // a provider was taken; the Track Editor offers the mixer
    std::uint16_t Handle = 0;
    mixer::MixerControls* Controls = nullptr;  // null: the no-mixer path
};

MixerState& Mixer();

// Either provider may be null (absent). The providers must outlive the program's use of the
// mixer.
void InitMixerLines(mixer::SystemMixerLines* system, mixer::MixerLibrary* library);

// Sets the level of table entry `index` from a track volume 0-127. An index outside the table
// (a stored program number from a song made elsewhere) is refused: false.
bool SetMixerLevel(int index, int volume);

// The value written to a line for a volume: the chosen half or both halves of `current`.
std::uint32_t MixerLevelValue(std::uint8_t side, int volume, std::uint32_t current);

// The names of entries 0 to LineCount - 1 ("Choose Mixer Line").
std::vector<std::string> MixerLineNames();

}  // namespace velmora
