#pragma once
// A laid-out score broken into the systems of a page: its measures spaced (ColumnSpacing), as
// many on a line as fit, and the measures of one system placed on its line.
#include <vector>

#include "notation/Score.h"
#include "notation/draw/PageLayout.h"

namespace velmora {

// The time signature stands at a line's start at the score's first measure and where the meter
// changes.
bool MeterAtLineStart(const ScoreList& score, int i);
// Where score measure i begins when it begins a line.
int LineMeasuresLeft(const ScoreList& score, int i, const NotationSize& size);

// Room at the start of score measure i for a key or meter change from the measure before (0 at
// the score's first measure); the same room is kept at the end of a line before such a change
// for the courtesy signs.
int ChangeRoomAt(const ScoreList& score, int i, const NotationSize& size);

// Spaces every measure and breaks the score into systems (First counts score measures from 0);
// perSystem as PlanSystems takes it.
std::vector<SystemPlan> BreakScore(ScoreList& score, int perSystem, const NotationSize& size,
                                   const PageGeometry& geometry);
// Places the measures of one system on its line (Display.Left, Width, Prefix and Line = index);
// every other measure gets no width. Returns the system's measure edges; when the next line
// begins with a change, the last edge stands the change's room before the line's end.
std::vector<int> PlaceSystem(ScoreList& score, const SystemPlan& system, int index,
                             const NotationSize& size, const PageGeometry& geometry);

}  // namespace velmora
