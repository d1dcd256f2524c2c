#pragma once
// Change Pitch Bend: rescales the selected pitch-bend events from one bend range to another, so
// that a song written for a synthesizer bending 12 semitones plays the same bends on one
// bending 2: each value's distance from the center is multiplied by From / To.
#include <string>

#include "transform/FieldCheck.h"
#include "transform/RegionWalk.h"

namespace velmora {

struct BendRange {
    int BendFrom = 12;  // semitones, 1-24
    int BendTo = 2;
    friend bool operator==(const BendRange&, const BendRange&) = default;
};

// The range the dialog opens with, kept after OK for the program's run.
BendRange& CurrentBendRange();

// A 14-bit bend value in the new range: 8192 + (v - 8192) x From / To, truncated toward zero
// and held within 0-16383.
int RescaledBend(const BendRange& r, int value);

// The command: takes a snapshot for undo (kind 20; nothing changes when it is refused),
// rescales every selected pitch-bend event and marks the song modified.
CollectOutcome RunPitchBendRange(const BendRange& r, const ChangeRegion& region);

// The dialog's controls.
inline constexpr int kBendFromId = 2500;
inline constexpr int kBendToId = 2501;
inline constexpr int kMaxBendRange = 24;

struct BendRangeTexts {
    std::string From, To;
};

// OK's checks: "from" and then "to" must hold 1-24 semitones (the highlighted-value message).
FieldCheck CheckBendRangeInput(const BendRangeTexts& texts, BendRange& r);

}  // namespace velmora
