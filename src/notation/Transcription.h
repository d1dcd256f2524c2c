#pragma once
// Rhythm transcription of one score measure: note starts quantized to the transcribe value,
// chords, written values with dots, triplets, rests, values split at beats into tied notes, and
// the columns respaced by written duration. 240 clocks per quarter note.
#include <vector>

#include "notation/Score.h"

namespace velmora {

// The multiple of res nearest to t, the lower one exactly half way.
int Quantize(int t, int res);

// The grid of one measure: a start never quantizes onto the bar line, where it would be lost,
// but onto the last grid point inside the measure. (A note on the bar line of a measure that has
// a next one in the score never gets here: the import shows it at that measure's downbeat.)
struct MeasureGrid {
    int Res = 60;
    int Off = 29;  // res / 2 - 1
    int Length = 960;
    int Beat = 240;
    MeasureGrid(const ScoreMeasure& measure, int transcribeValue);
    [[nodiscard]] int Quantize(int t) const;
    [[nodiscard]] int Column(int t) const;  // t x 256 / Length, at most 255
};

// Sets ValueCode and Dots for a length L and returns the written value in clocks.
int ChooseValue(ScoreItem& item, int length);
// The beat rests and split values are grouped by: the dotted beat of a compound meter (6/8,
// 9/8, 12/8), else the meter's beat.
int GroupingBeat(const ScoreMeasure& measure);
// Length of the next rest of a gap from start to end.
int RestLength(int start, int end, const ScoreMeasure& measure);
// A value that may cross a beat unsplit (pos: start within its beat, k: index of the next beat).
bool KeepWhole(int pos, int k, int val, int qt, int mlen);
// Staff step of a new rest of a value.
int RestStep(int valueCode);

enum class TieLookup { Starting, Ending, EndingAcross };
// Index of the live tie of a staff that starts (or ends) at a column and step; -1 when none.
// voice -1 finds a tie of either voice.
int FindTie(const ScoreMeasure& measure, int staff, int column, int step, TieLookup mode,
            int voice = -1);
// Inserts a tie of a voice of a staff; returns its index in the measure's items.
int AddTie(ScoreMeasure& measure, int staff, int time, bool intoNext, int endTime, int startColumn,
           int endColumn, int step, bool below, int voice = kFirstVoice);
// True when the tie of the note should arc below it.
bool TieDirection(const ScoreMeasure& measure, const ScoreItem& note);

// Undoes the previous layout of item index of the measure.
void ResetItem(ScoreMeasure& measure, int index);
// The transcription of score measure i for one staff, voice by voice (the voices are set
// before, see Voices.h). Its chords take the waiting notes of
// either staff. A chord writes at most kMaxChordNotes (32) notes on each staff: of a denser one
// the 16 highest and 16 lowest of that staff are written and the notes between them are left
// out of the score (marked deleted; the song keeps them). Every other work list of the passes
// grows with the measure.
void LayoutMeasure(ScoreList& score, int i, int staff, const NotationSettings& settings);

// The written columns of one voice of a staff of a laid-out measure, left to right, with their
// written onset and value in clocks (from the start of the measure, by the written values before
// them).
struct StaffColumn {
    int XPos = 0;
    int Onset = 0;
    int Value = 0;
};
std::vector<StaffColumn> StaffColumns(const ScoreMeasure& measure, int staff,
                                      int voice = kFirstVoice);

}  // namespace velmora
