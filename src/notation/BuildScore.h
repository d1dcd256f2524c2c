#pragma once
// Building the score of one track of the current song for a range of measures.
#include "notation/Score.h"
#include "song/TrackRecord.h"

namespace velmora {

struct ScoreRange {
    int Track = 0;         // 0-63
    int FirstMeasure = 0;  // song measure of score measure 0
    int Count = 1;         // measures wanted; cut at the track's MeasureCount
};

// The split point the notation uses for a track: its SplitPoint, middle C where it has none.
int EffectiveSplitPoint(const TrackRecord& track);

// Frees the old score and builds the new one from the track's measures and the conductor:
// conductor values into each node, then the import of each measure. splitPoint 0 takes the
// track's own. False when the range cannot be read.
bool BuildScore(ScoreList& score, const ScoreRange& range, const NotationSettings& settings,
                int splitPoint = 0);

}  // namespace velmora
