#include "editors/ShownScore.h"

#include <algorithm>

#include "notation/LayoutScore.h"
#include "song/Measures.h"

namespace velmora {
namespace {

bool BuildRange(ScoreList& score, const ShownScoreKey& key, int first, int count) {
    ScoreRange range;
    range.Track = key.Track;
    range.FirstMeasure = first;
    range.Count = count;
    if (!BuildScore(score, range, key.Settings, key.SplitPoint)) return false;
    LayoutScore(score, key.Settings);
    return true;
}

}  // namespace

bool ShownScoreKey::operator==(const ShownScoreKey& other) const {
    return Track == other.Track && FirstMeasure == other.FirstMeasure && Count == other.Count &&
           SplitPoint == other.SplitPoint &&
           Settings.TranscribeValue == other.Settings.TranscribeValue &&
           Settings.OctaveView == other.Settings.OctaveView &&
           Settings.ShowInitialSignatures == other.Settings.ShowInitialSignatures;
}

bool ShownScore::Build(const ShownScoreKey& key) {
    key_ = key;
    valid_ = BuildRange(score_, key, key.FirstMeasure, key.Count);
    if (!valid_) score_.Clear();
    built_ = valid_ ? score_.Count() : 0;
    return valid_;
}

bool ShownScore::Rebuild(int first, int last) {
    built_ = 0;
    if (!valid_) return false;
    // The track grew or shrank over the shown measures: the whole range is built again.
    const int available = std::clamp(
        static_cast<int>(Track(key_.Track).MeasureCount) - key_.FirstMeasure, 0, key_.Count);
    if (available != score_.Count()) return Build(key_);
    const int shownFirst = score_.FirstMeasure;
    const int shownLast = shownFirst + score_.Count() - 1;
    if (first > last) std::swap(first, last);
    // The measures taken: the touched ones and the neighbour on each side (a tie into a touched
    // measure ends in the one before; a note on a touched bar line shows in the one after).
    const int takeFirst = std::max(shownFirst, first - 1);
    const int takeLast = std::min(shownLast, last + 1);
    if (takeFirst > takeLast) return true;
    // Built with one more on each side, so that each measure taken has the neighbours it has in
    // the whole score.
    const int buildFirst = std::max(shownFirst, takeFirst - 1);
    const int buildLast = std::min(shownLast, takeLast + 1);
    ScoreList part;
    if (!BuildRange(part, key_, buildFirst, buildLast - buildFirst + 1) ||
        part.Count() != buildLast - buildFirst + 1) {
        valid_ = false;
        return false;
    }
    for (int m = takeFirst; m <= takeLast; ++m) {
        ScoreMeasure& to = *score_.ScoreMeasureAt(m - shownFirst);
        const MeasureDisplay display = to.Display;
        to = *part.ScoreMeasureAt(m - buildFirst);
        to.Display = display;
    }
    built_ = part.Count();
    return true;
}

}  // namespace velmora
