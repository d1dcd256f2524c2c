#pragma once
// The horizontal spacing of a laid-out measure, as engravers space: each column (the notes and
// rests of both staves that start together) is given room that grows with the logarithm of the
// time to the next column, and never less than its signs need: the accidentals and moved heads
// left of it, the heads, dots and flags right of it, a third of a staff space clear of the next
// column's. The result is the measure's natural width and the places of its columns, which the
// drawing scales to the width the measure is given (ColumnX).
#include "notation/Score.h"
#include "notation/draw/NotationPainter.h"
#include "notation/draw/ScoreDrawing.h"

namespace velmora {

// The column of a whole rest that fills an empty measure: drawn centred in the measure.
inline constexpr int kMeasureRestColumn = 128;

// The room, in drawing units, that written time asks for when no sign asks for more: 1.6 staff
// spaces for a sixteenth, 0.8 staff spaces more for each doubling.
int DurationSpace(int clocks, const NotationSize& size);

// How far the signs of one column reach left and right of the column's x.
struct ColumnReach {
    int Column = 0;
    int Onset = 0;
    int Left = 0;
    int Right = 0;
};
std::vector<ColumnReach> ColumnReaches(const ScoreMeasure& measure, const NotationPainter& painter);

// Sets the measure's natural width and column places (Display.NaturalWidth, Display.Places).
void SpaceMeasure(ScoreMeasure& measure, const NotationPainter& painter);
// Every measure of the score.
void SpaceScore(ScoreList& score, const NotationPainter& painter);

// The written clock within a measure at x, the inverse of the columns' places: each column's
// x stands for its onset, the measure's edges for its start and end, and between them time runs
// evenly. A measure without places is read evenly from edge to edge.
int ClockAtX(const ScoreView& view, const ScoreMeasure& measure, int x);
// The x of a written clock within a measure, the inverse of ClockAtX.
int XAtClock(const ScoreView& view, const ScoreMeasure& measure, int clock);

}  // namespace velmora
