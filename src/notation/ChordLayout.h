#pragma once
// Engraving of one column of one staff: stem direction and length, note heads moved aside for
// seconds, augmentation dots and the stagger of accidentals.
#include "notation/Score.h"

namespace velmora {

inline constexpr int kMaxChordNotes = 32;

// keepStems leaves the stem directions, beamAware treats the column as beamed when any of its
// notes is, keepLengths leaves the stem lengths, keepColumns leaves the accidental columns.
// Only the notes of the voice are laid out; on a staff of two voices the voice's stems go the
// way its side asks (see Voices.h).
void LayoutChord(ScoreMeasure& measure, int staff, int column, bool keepStems, bool beamAware,
                 bool keepLengths, bool keepColumns, int voice = kFirstVoice);

}  // namespace velmora
