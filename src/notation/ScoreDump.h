#pragma once
// The laid-out score as text: one line per written note or rest, in measure, staff and time
// order, tab separated:
//   measure staff onset kind pitch accidental value dots tuplet tie beam
// measure from 1 (the song measure); staff U or L; onset the written position in clocks from the
// start of the measure (240 per quarter); kind N or R; pitch the spelled name ("C3" = 60, "-" for
// rests); accidental the sign drawn before the note (# b n ## bb or -); value 1 2 4 8 16 32 64
// (128); dots 0-2; tuplet "3:2" or "-"; tie "tie" when tied to the next note; beam the beam
// group's number within the measure or "-". Notes of one chord share the onset, lowest first.
// There is no header line.
#include <cstdio>
#include <string>

#include "notation/Score.h"

namespace velmora {

std::string ScoreDumpText(const ScoreList& score);
// Writes the text; false when the stream fails.
bool DumpScore(const ScoreList& score, std::FILE* out);

}  // namespace velmora
