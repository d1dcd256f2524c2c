#pragma once
// Change Duration: gives the selected notes one length (a note value, a tuplet of one, or any
// number of clocks) or scales their lengths by a percentage. Each note is taken out and put
// back at its time with the new length, so that a note crossing bar lines is split again.
#include <cstdint>
#include <string>

#include "transform/FieldCheck.h"
#include "transform/RegionWalk.h"
#include "transform/WorkEntry.h"

namespace velmora {

enum : int {
    kDurationSet = 0,         // "&Set all values to" the clocks
    kDurationPercentage = 1,  // "&Change to" ... "% of current values"
};

struct DurationSettings {
    int DurationMode = kDurationSet;
    int NoteIndex = 6;  // note value 1-14 of the scroll bar
    int SetClocks = 240;
    bool TupletOn = false;
    int TupletTop = 3;
    int TupletBottom = 2;
    int DurationPercent = 100;
    friend bool operator==(const DurationSettings&, const DurationSettings&) = default;
};

// The settings the dialog opens with: the defaults, then the last ones confirmed with OK.
DurationSettings& CurrentDurationSettings();

inline constexpr int kMinNoteLength = 1;
inline constexpr int kMaxNoteLength = 32000;

// The clocks the note value gives, of the tuplet when one is ticked: what the clocks field
// shows after the scroll bar or the tuplet changed.
int DurationValueClocks(const DurationSettings& s);

// A collected note's new length: SetClocks, or its whole length x DurationPercent / 100
// (truncated, in 64 bits, since a long tied note times 9999 passes 32 bits); held within
// 1-32000.
std::int32_t ChangedDuration(const DurationSettings& s, std::int32_t length);

// The step of the collecting walk for one measure: every collected note put back at its time
// with its new length. False when an insertion found no memory.
bool DurationMeasure(const DurationSettings& s, CollectedMeasure& measure);

// The command: commits the pending change, puts every selected note back at its time with its
// new length (a tied note whole, from its head) and registers the change, kind 10, over the
// selected tracks from the selection's start to the song's end.
CollectOutcome RunChangeDuration(const DurationSettings& s, const ChangeRegion& region);

// The dialog's controls.
inline constexpr int kDurationSetId = 1903;
inline constexpr int kDurationPercentModeId = 1904;
inline constexpr int kDurationBarId = 1905;
inline constexpr int kDurationClocksId = 1906;
inline constexpr int kDurationTupletOnId = 1907;
inline constexpr int kDurationTupletTopId = 1908;
inline constexpr int kDurationTupletBottomId = 1909;
inline constexpr int kDurationPercentId = 1911;
inline constexpr int kDurationPictureId = 1912;

// The dialog's edit fields as typed.
struct DurationTexts {
    std::string Clocks, TupletTop, TupletBottom, Percent;
};
DurationTexts DurationFieldTexts(const DurationSettings& s);

// OK's checks, in order: the percentage 1-9999; with the tuplet ticked its two numbers 1-16
// each; to set all values, the clocks 1-32767, kept as typed whatever note value they came from.
// `boxes` carries the mode, the tuplet box and the scroll bar's index; on success `result` is
// `boxes` with the fields read in.
FieldCheck CheckDurationInput(const DurationSettings& boxes, const DurationTexts& texts,
                              DurationSettings& result);

}  // namespace velmora
