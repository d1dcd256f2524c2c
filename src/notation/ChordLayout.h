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
// The accidentals of both voices of a staff's column staggered as one chord's, so that the signs
// of one voice never stand on those of the other; nothing changes where one voice has signs.
void StaggerVoiceAccidentals(ScoreMeasure& measure, int staff, int column);

}  // namespace velmora
