#pragma once
// The two kinds of mixer provider the program looks for at start-up. Both control a line by its
// identifier with a 32-bit value: the left level in the high 16 bits, the right level in the low
// 16 bits, each 0-65,535.
//   A system line list: says how many lines it has and fills the program's line table itself.
//   A mixer library: is configured or not, opens, gives its two counts of lines (playback lines,
//   then recording lines with identifiers from 256 on) and each line's flags and name.
// The sound card's mixer is a mixer library (AlsaMixer.h); tests script either kind.
#include <cstdint>
#include <span>
#include <string>

#include "platform/mixer/MixerLine.h"

namespace velmora::mixer {

class MixerControls {
public:
    virtual ~MixerControls() = default;
    virtual std::uint32_t GetControl(std::uint16_t handle, std::uint16_t lineId) = 0;
    virtual void SetControl(std::uint16_t handle, std::uint16_t lineId, std::uint32_t value) = 0;
};

class SystemMixerLines : public MixerControls {
public:
    virtual int TotalLines() = 0;
    // Fills at most table.size() entries; returns the handle for the control calls.
    virtual std::uint16_t GetMixerLineInfo(std::span<MixerLine> table) = 0;
};

// Flags of a library's line.
inline constexpr std::uint8_t kLineMono = 0x01;
inline constexpr std::uint8_t kLineStereo = 0x02;
// Lines of the second group have identifiers from here on.
inline constexpr std::uint16_t kSecondGroupLine = 256;

struct MixerLineInfo {
    std::uint8_t Flags = 0;
    std::string Name;
};

struct MixerCaps {
    int PlaybackLines = 0;   // the first group
    int RecordingLines = 0;  // the second group
};

class MixerLibrary : public MixerControls {
public:
    // Whether the system names a mixer at all, and whether it can be used.
    virtual bool Configured() = 0;
    virtual bool Load() = 0;
    // Opens mixer device 0; the handle is passed to every later call.
    virtual bool Open(std::uint16_t& handle) = 0;
    virtual MixerCaps DeviceCaps() = 0;
    virtual MixerLineInfo LineInfo(std::uint16_t handle, std::uint16_t lineId) = 0;
};

}  // namespace velmora::mixer
