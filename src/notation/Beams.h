#pragma once
// Beaming: which notes of a staff share beams, the beam's slope, its segments and hooks.
#include <vector>

#include "notation/Score.h"

namespace velmora {

// Grouping by the meter of the measure.
struct BeamGrouping {
    bool Compound = false;
    int BeamGroupUnit = 240;  // clocks of one beaming unit
    int UnitLevel = 1;        // beam level of the notes that fill a unit in pairs or more
    int GroupLimit = 4;       // notes in one group across units
};
BeamGrouping BeamGroupingFor(const ScoreMeasure& measure);

// Beams of one staff of one measure: the new BeamItems are inserted into the measure.
void BeamMeasure(ScoreMeasure& measure, int staff);

// Fills a beam from a group of item indices into measure.Items (notes in column order).
// Returns the segment count, or 0 when the group needs no beam.
int MakeBeam(ScoreMeasure& measure, const std::vector<int>& group, int low, int high,
             ScoreItem& beam);
int BeamSegments(ScoreMeasure& measure, ScoreItem& beam, const std::vector<int>& group,
                 bool keepShort);

// Rebuilds every beam of the measure marked for re-evaluation.
void ReevaluateBeams(ScoreMeasure& measure);

}  // namespace velmora
