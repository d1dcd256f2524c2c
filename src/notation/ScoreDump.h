#pragma once
// The laid-out score as text: one line per written note or rest, in measure, staff and time
// order, tab separated:
//   measure staff onset kind pitch accidental value dots tuplet tie beam
// measure from 1 (the song measure); staff U or L; onset the written position in clocks from the
// start of the measure (240 per quarter); kind N or R; pitch the spelled name ("C3" = 60, "-" for
// rests); accidental the sign drawn before the note (# b n ## bb or -); value 1 2 4 8 16 32 64
// (128); dots 0-2; tuplet "3:2" or "-"; tie "tie" when tied to the next note; beam the beam
// group's number within the measure or "-". Notes of one chord share the onset, lowest first.
// A staff with two voices lists the second voice's notes and rests as further lines: by onset,
// then voice, then rests before notes. withVoices adds a twelfth column, the voice (1 or 2).
// A note the transcription did not write is not listed. There is no header line.
#include <cstdio>
#include <string>

#include "notation/Score.h"

namespace velmora {

std::string ScoreDumpText(const ScoreList& score, bool withVoices = false);
// Writes the text; false when the stream fails.
bool DumpScore(const ScoreList& score, std::FILE* out, bool withVoices = false);

// Every live item of the score with its layout fields, for tests and debugging: one line per
// item, in measure and item (Time) order, tab separated, the fields after the fourth as name=value:
//   measure index kind staff fields...
// measure from 1 (the song measure); index the item's place among the measure's live items from
// 0; kind note, wait (a note not transcribed), rest, tie or beam; staff U or L. Then
//   note, wait: time voice written x y pitch value dots tuplet flags stem acc dot dur
//   rest:       time voice written x y value dots tuplet dur
//   tie:        time voice x y endx endy endtime curve next
//   beam:       time voice x y endx endy endtime flags seg...
// voice the staff's voice, 1 or 2; time the item's Time, written the written start in clocks, x
// the column 0-255, y the staff step; pitch the display key number; value the ValueCode (1 whole
// ... 8 128th); tuplet "n:d" or "-"; flags the NoteFlags letters r (tied on) l (tied from) g (group
// long) b (beamed) s (stemless) o (stem against its segment's first note), "-" for none; stem "up"
// or "down" and the stem length in steps ("up/11"); acc the sign (- # b n ## bb), its column and
// the head shift ("#/0/-", head r or l); dot the dot offset (displacement + 6) and "r" when the
// dots stand right ("6" or "7r"); dur the played clocks; curve of a tie; next 1 when the tie runs
// into the next measure; flags of a beam in hex; each seg of a beam is
// level:x-endx:hook:segmentflags with hook "-", "r" or "l" and segmentflags in hex.
std::string ScoreItemsText(const ScoreList& score);
bool DumpScoreItems(const ScoreList& score, std::FILE* out);

}  // namespace velmora
