#include "song/MarkStyle.h"

#include <algorithm>

#include "song/Compaction.h"
#include "song/Measures.h"
#include "song/TrackHold.h"

namespace velmora {
namespace {

void FlipTieIfMarked(std::uint8_t* e, std::uint8_t bit) {
    if (IsNoteStatus(e[2]) && EventFlag(e) == kFlagMarked) e[6] ^= bit;
}

// One track's marks: neighbours flip their tie bits, events of the region flip 1 <-> 3.
// With timeNeighbours, events of M1 before C1 and of M2 after C2 count as neighbours too.
void ToggleTrack(int track, const Selection& r, bool timeNeighbours) {
    TrackHold hold(track);
    MeasureBlock* b = r.M1 > 0 ? MeasureAt(track, r.M1 - 1) : MeasureAt(track, 0);
    for (int n = r.M1 > 0 ? r.M1 - 1 : 0; b != nullptr && n <= r.M2 + 1; ++n, b = NextMeasure(b)) {
        std::uint8_t* data = b->Data();
        const std::uint32_t bytes = EventBytes(b);
        for (std::uint32_t o = 0; o < bytes; o += EventSize(data + o)) {
            std::uint8_t* e = data + o;
            const int time = EventTime(e);
            if (n == r.M1 - 1 || (timeNeighbours && n == r.M1 && time < r.C1)) {
                FlipTieIfMarked(e, kContinuesToNext);
            } else if (n == r.M2 + 1 || (timeNeighbours && n == r.M2 && time > r.C2)) {
                FlipTieIfMarked(e, kContinuedFromPrevious);
            } else {
                std::uint8_t& flag = EventFlag(e);
                if (flag == kFlagMarked || flag == kFlagRemoved) flag ^= 2;
            }
        }
    }
}

void ToggleAll(UndoEntry& entry, bool timeNeighbours) {
    const Selection& r = entry.Region;
    for (int t = r.T1; t <= std::min<int>(r.T2, kTrackCount - 1); ++t)
        ToggleTrack(t, r, timeNeighbours);
}

}  // namespace

void ToggleMarks(UndoEntry& entry) {
    ToggleAll(entry, false);
}

void ToggleClearedMarks(UndoEntry& entry) {
    ToggleAll(entry, true);
}

void CompactMarks(UndoEntry& entry) {
    const Selection& r = entry.Region;
    CompactRange(r.T1, r.M1 > 0 ? r.M1 - 1 : 0, r.T2, r.M2 + 1);
}

void RegisterMarkedChange(const Selection& region, int kind) {
    RegisterChange(region, kind, &ToggleMarks, &CompactMarks);
}

void RegisterClearedChange(const Selection& region, int kind) {
    RegisterChange(region, kind, &ToggleClearedMarks, &CompactMarks);
}

}  // namespace velmora
