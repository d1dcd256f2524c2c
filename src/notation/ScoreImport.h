#pragma once
// Import of track measures into a score: note and tie items, staff by the track's split point,
// pitch spelling by the key, accidentals and ties across bar lines.
#include <cstdint>

#include "notation/Score.h"
#include "song/MeasureBlock.h"

namespace velmora {

// Split point used where a track has none (its SplitPoint byte is 0): middle C.
inline constexpr int kDefaultSplitPoint = 60;

struct ImportSettings {
    int SplitPoint = kDefaultSplitPoint;  // display pitches below it go to the lower staff
    int OctaveView = 0;
    // The transcribe value, for carrying notes over the bar line (below); 0 carries none, and the
    // transcription then writes such a note at the last grid point of its own measure.
    int TranscribeValue = 0;
};

// True when a note starting at time quantizes onto the bar line of a measure of cpm clocks: it
// lies nearer the bar line than the last grid point inside the measure. Such a note is shown at
// the next measure's downbeat when that measure is part of the score.
bool StartsOnBarLine(int time, int cpm, int transcribeValue);

// True when two consecutive notes of equal Time stand in ascending pitch order, so that the
// measure needs reordering (simultaneous notes are kept high to low).
bool NeedsChordOrder(const MeasureBlock& measure);
// Reorders simultaneous notes of the measure high to low, in place.
void OrderChordNotes(MeasureBlock& measure);

// Builds score measure i's note and tie items from a track measure; previous is the song
// measure before it (null for none). The score measure's header must already hold the
// conductor values. Returns false when the measure cannot be read.
// With a TranscribeValue set, a note of previous that starts on its bar line (by the header of
// score measure i-1) is written at Time 0 of this measure, joined with its tied continuation;
// with carryToNext the measure's own notes on its bar line are left to the next measure.
bool ImportMeasure(ScoreList& score, int i, const MeasureBlock& measure,
                   const MeasureBlock* previous, int key, const ImportSettings& settings,
                   bool carryToNext = false);

// Copies the conductor values the layout needs into a score measure, holding damaged values
// (no clocks, no beat, no meter) to 4/4 so no layout step divides by zero.
void SetMeasureHeader(ScoreMeasure& node, const ConductorMeasure& conductor);

}  // namespace velmora
