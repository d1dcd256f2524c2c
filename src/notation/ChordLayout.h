#pragma once
// Engraving of one column of one staff: stem direction and length, note heads moved aside for
// seconds, augmentation dots and the stagger of accidentals.
#include "notation/Score.h"

namespace velmora {

inline constexpr int kMaxChordNotes = 32;

// keepStems leaves the stem directions, beamAware treats the column as beamed when any of its
// notes is, keepLengths leaves the stem lengths, keepColumns leaves the accidental columns.
void LayoutChord(ScoreMeasure& measure, int staff, int column, bool keepStems, bool beamAware,
                 bool keepLengths, bool keepColumns);

}  // namespace velmora
