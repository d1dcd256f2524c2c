#pragma once
// The two voices of a staff. A note held while other notes of its staff start and end under it
// is written in the second voice: its own rhythm, its own rests where it is silent, and stems
// opposite to the first voice's (the voice that lies higher takes the stems up).
#include "notation/Score.h"

namespace velmora {

// Sets the voice of every waiting note of the measure (and of the ties it starts) and the
// measure's SecondVoiceSide. Notes of the second voice never overlap each other beyond the
// legato the reading allows, except as one chord; a note that would is left in the first voice.
void AssignVoices(ScoreMeasure& measure, int transcribeValue);

// The stem direction a voice of a staff must take: 0 free (the staff has one voice), +1 up
// (the higher voice), -1 down (the lower voice).
[[nodiscard]] int VoiceStemSide(const ScoreMeasure& measure, int staff, int voice);

// Moves the rests of a two-voice staff of a laid-out measure off the other voice: the higher
// voice's above its normal place and above the other voice's heads sounding under the rest, the
// lower voice's below.
void PlaceVoiceRests(ScoreMeasure& measure, int staff);

}  // namespace velmora
