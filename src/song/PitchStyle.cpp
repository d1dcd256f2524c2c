/*
 * Undoes and redoes a pitch drag by rewriting the marked notes in place: the undo entry holds the
 * two pitches, and each exchange swaps them for the next.
 */
#include "song/PitchStyle.h"

#include <algorithm>

#include "song/Conductor.h"
#include "song/Measures.h"
#include "song/TrackHold.h"

namespace velmora {

void RegisterPitchDrag(int track, std::uint8_t from, std::uint8_t to) {
    if (!IsTrackList(track)) return;
    const int last = std::max(SongMeasureCount() - 1, 0);
    const int lastClock =
        std::max(ConductorData(ConductorMeasureAt(last))->ClocksPerMeasure - 1, 0);
    const Selection region = MakeSelection(track, 0, 0, track, last, lastClock);
    // The pitches are stored after registering, in the entry that is then current.
    RegisterChange(region, kUndoDragPitch, &ExchangePitches, &CompactMarks);
    UndoEntry& e = CurrentUndo().Entry;
    e.DragFrom = from;
    e.DragTo = to;
}

void ExchangePitches(UndoEntry& entry) {
    const int track = entry.Region.T1;
    TrackHold hold(track);
    for (MeasureBlock* b = NextMeasure(ListHead(track)); b != nullptr; b = NextMeasure(b)) {
        std::uint8_t* data = b->Data();
        const std::uint32_t bytes = EventBytes(b);
        for (std::uint32_t o = 0; o < bytes; o += EventSize(data + o)) {
            std::uint8_t* e = data + o;
            // Unmarked notes that already had the target pitch stay put. After a drag from 60 to
            // 64, undo moves just the marked 64s back to 60.
            if (IsNoteStatus(e[2]) && e[3] == entry.DragTo && e[7] == kFlagMarked)
                e[3] = entry.DragFrom;
        }
    }
    std::swap(entry.DragFrom, entry.DragTo);
}

}  // namespace velmora
