#pragma once
// Thin Continuous Data: marks as removed the continuous events that stand closer than a number
// of clocks or of values to their neighbours, keeping peaks, valleys and returns to zero. Each
// kind of data is thinned as its own stream; key pressure has one stream per key, and when all
// controllers are thinned each controller number has its own.
#include <array>
#include <cstdint>
#include <string>

#include "transform/FieldCheck.h"
#include "transform/RegionWalk.h"

namespace velmora {

struct ThinSettings {
    bool ThinPitchBend = true;
    bool ThinModulation = false;
    bool ThinChannelPressure = false;
    bool ThinKeyPressure = false;
    bool ThinControllers = false;
    bool ThinOnlyController = false;
    int ThinControllerNumber = 0;
    bool ThinTimesOn = true;
    int ThinClocks = 1;
    bool ThinValuesOn = true;
    int ThinValues = 1;
    friend bool operator==(const ThinSettings&, const ThinSettings&) = default;
};

// The settings the dialog opens with, kept after OK for the program's run.
ThinSettings& CurrentThinSettings();

// The value the thinning compares: Data2 of key pressure and controllers, Data1 of channel
// pressure, (Data2 x 128 + Data1) / 64 - 128 of pitch bend.
int ThinValue(const std::uint8_t* event);

// One stream's candidates: the last event kept so far and the one before it, with their
// positions.
struct ThinStream {
    int State = 0;  // 0, 1 or 2 (2: the last candidate goes when the next one settles)
    std::uint8_t* Last = nullptr;
    std::int64_t LastTime = 0;
    std::uint8_t* Previous = nullptr;
    std::int64_t PreviousTime = 0;
};

// Every stream of one track.
struct ThinStreams {
    ThinStream PitchBend, Modulation, ChannelPressure, ChosenController;
    std::array<ThinStream, 128> KeyPressure;  // by key
    std::array<ThinStream, 128> Controllers;  // by number, when all controllers are thinned
};

// The event's stream, or null when the settings leave it alone.
ThinStream* ThinStreamOf(const ThinSettings& s, ThinStreams& streams, const std::uint8_t* event);

// One event at `position` (clocks from the selection's start) in its stream: an event of the
// last candidate's value goes at once; the others settle the last candidate and take its place.
// Answers how many events it marked removed.
int ThinStep(const ThinSettings& s, ThinStream& stream, std::uint8_t* event, std::int64_t position);

// The command: commits the pending change, thins every track of the selection (its streams
// cleared at each track's start), registers the change, kind 18, over the selected tracks from
// the selection's start to the song's end, and marks the song modified. Events counts the
// events removed.
CollectOutcome RunThinContinuous(const ThinSettings& s, const ChangeRegion& region);

// The dialog's controls.
inline constexpr int kThinPitchBendId = 3002;
inline constexpr int kThinModulationId = 111;
inline constexpr int kThinChannelPressureId = 112;
inline constexpr int kThinKeyPressureId = 113;
inline constexpr int kThinControllersId = 114;
inline constexpr int kThinOnlyControllerId = 115;
inline constexpr int kThinTimesOnId = 116;
inline constexpr int kThinValuesOnId = 117;
inline constexpr int kThinControllerNumberId = 118;
inline constexpr int kThinClocksId = 119;
inline constexpr int kThinValuesId = 120;

struct ThinTexts {
    std::string ControllerNumber, Clocks, Values;
};
ThinTexts ThinFieldTexts(const ThinSettings& s);

// OK's checks, of all three fields whether ticked or not: the controller 0-127, the clocks
// 1-9999, the values 1-255. `boxes` holds the boxes; on success `result` gets them with the
// fields.
FieldCheck CheckThinInput(const ThinSettings& boxes, const ThinTexts& texts, ThinSettings& result);

}  // namespace velmora
