#pragma once
// Transpose: changes the pitch of the selected notes and of the key-pressure events among them,
// by the interval between two pitches or to one pitch for all. A pitch pushed past either end
// of the key range folds back by octaves into the top or bottom octave.
#include <string>

#include "resources/TextIds.h"
#include "transform/FieldCheck.h"
#include "transform/Quantize.h"
#include "transform/RegionWalk.h"

namespace velmora {

struct TransposeRun {
    bool SetAll = false;
    int Value = 0;  // the pitch to set, or the interval in semitones
};

// The mode the dialog opens with: the last one confirmed with OK.
bool& SetAllPitches();

// The new pitch of a note or key-pressure event: above 127 it drops by octaves into 116-127,
// below 0 it rises by octaves into 0-11.
int TransposedPitch(const TransposeRun& run, int pitch);

// The command: commits the pending change, puts every selected note and key-pressure event back
// at its new pitch (a tied note whole, from its head) and registers the change, kind 14, over
// the selected tracks from the selection's start to the song's end.
CollectOutcome RunTranspose(const TransposeRun& run, const ChangeRegion& region);

// The pitch scroll bar (707): a line moves one key, a page four, the thumb takes its position;
// always within 0-127.
int StepTransposePitch(int pitch, BarStep step, int thumb);

// The dialog's controls.
inline constexpr int kTransposeIntervalId = 703;
inline constexpr int kTransposeFromId = 704;
inline constexpr int kTransposeToId = 706;
inline constexpr int kTransposeBarId = 707;
inline constexpr int kTransposeSetAllId = 708;
inline constexpr int kTransposeSetPitchId = 709;

struct TransposeTexts {
    std::string From, To, SetPitch;
};

// OK's checks: the "set all" field, or "to" then "from", must hold a pitch 0-127 (message 182).
FieldCheck CheckTransposeInput(bool setAll, const TransposeTexts& texts, TransposeRun& run);

}  // namespace velmora
