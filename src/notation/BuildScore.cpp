#include "notation/BuildScore.h"

#include <algorithm>

#include "notation/PitchSpelling.h"
#include "notation/ScoreImport.h"
#include "song/Conductor.h"
#include "song/Measures.h"
#include "song/TrackHold.h"

namespace velmora {

int EffectiveSplitPoint(const TrackRecord& track) {
    return track.SplitPoint == 0 ? kDefaultSplitPoint : track.SplitPoint;
}

bool BuildScore(ScoreList& score, const ScoreRange& range, const NotationSettings& settings,
                int splitPoint) {
    score.Clear();
    if (range.Track < 0 || range.Track >= kTrackCount || range.FirstMeasure < 0 || range.Count < 0)
        return false;
    TrackRecord& track = Track(range.Track);
    const int available = std::max(0, static_cast<int>(track.MeasureCount) - range.FirstMeasure);
    const int count = std::min(range.Count, available);
    score.Reset(count);
    score.FirstMeasure = range.FirstMeasure;
    score.Track = range.Track;
    if (count == 0) return true;

    ImportSettings import;
    import.SplitPoint = splitPoint > 0 ? splitPoint : EffectiveSplitPoint(track);
    import.OctaveView = std::clamp(settings.OctaveView, -2, 2);
    import.TranscribeValue =
        ValidTranscribeValue(settings.TranscribeValue) ? settings.TranscribeValue : 60;

    // One walk along the track's list and the conductor's, each with a running block.
    MeasureBlock* previous = MeasureAt(range.Track, range.FirstMeasure - 1);
    MeasureBlock* block = MeasureAt(range.Track, range.FirstMeasure);
    if (range.FirstMeasure == 0) previous = nullptr;  // the head slot is no measure
    const int songMeasures = SongMeasureCount();
    const MeasureBlock* cond = ConductorMeasureAt(range.FirstMeasure);
    if (previous != nullptr) {
        // The leading node knows the meter of the measure before, whose notes on the bar line
        // are shown at the first measure's downbeat.
        SetMeasureHeader(*score.ScoreMeasureAt(-1),
                         *ConductorData(ConductorMeasureAt(range.FirstMeasure - 1)));
    }
    for (int i = 0; i < count && block != nullptr; ++i) {
        const int m = range.FirstMeasure + i;
        const ConductorMeasure& c = *ConductorData(cond);
        ScoreMeasure& node = *score.ScoreMeasureAt(i);
        SetMeasureHeader(node, c);
        node.SongMeasure = m;
        const int key = m < songMeasures ? ValidKey(c.KeySignature) : 0;
        node.KeySignature = static_cast<std::uint8_t>(key);
        if (NeedsChordOrder(*block)) {
            // Simultaneous notes are kept high to low in the song itself.
            TrackHold hold(range.Track);
            OrderChordNotes(*block);
        }
        MeasureBlock* next = NextMeasure(block);
        // A note on the bar line goes to the next measure's downbeat when that one is shown.
        const bool carry = i + 1 < count && next != nullptr;
        if (!ImportMeasure(score, i, *block, previous, key, import, carry)) return false;
        previous = block;
        block = next;
        if (m + 1 < songMeasures) {
            if (const MeasureBlock* next = NextMeasure(cond)) cond = next;
        }
    }
    return true;
}

}  // namespace velmora
