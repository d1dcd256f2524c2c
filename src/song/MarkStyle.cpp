#include "song/MarkStyle.h"

#include <algorithm>

#include "song/Compaction.h"
#include "song/Heap.h"
#include "song/Measures.h"
#include "song/SharedBlocks.h"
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

int LastTrackOf(const Selection& r) {
    return std::min<int>(r.T2, kTrackCount - 1);
}

// The region's tracks and the conductor, the lists a mark-style change can make longer.
template <typename F>
void ForEachMarkedList(const Selection& r, F f) {
    for (int t = r.T1; t <= LastTrackOf(r); ++t) f(t);
    f(kConductorList);
}

// Notes the lists that are longer now than when the change began.
void NoteGrownTails(const Selection& r) {
    UndoState& u = CurrentUndo();
    for (GrownTail& tail : u.Tails) tail = GrownTail{};
    if (!u.CountsKnown) return;
    ForEachMarkedList(r, [&](int k) {
        const int before = u.CountsAtCommit[k];
        if (before < 1 || ListMeasureCount(k) <= before) return;
        u.Tails[k] = {true, static_cast<std::uint16_t>(before), kNullRef};
    });
}

// Unlinks the added measures (undo) or links them back (redo).
void ExchangeGrownTails(const Selection& r) {
    UndoState& u = CurrentUndo();
    bool any = false;
    ForEachMarkedList(r, [&](int k) {
        GrownTail& tail = u.Tails[k];
        if (!tail.Grown) return;
        TrackHold hold(k);
        MeasureBlock* last = MeasureAt(k, std::min<int>(tail.Count, ListMeasureCount(k)) - 1);
        if (last == nullptr) return;
        const SongRef next = last->Next;  // a field of a packed block: no reference to it
        last->Next = tail.Head;
        tail.Head = next;
        ExchangeListCount(k, tail.Count);
        any = true;
    });
    if (any) GetTransportState().SongMeasureCount.store(SongMeasureCount());
}

void FreeGrownTails() {
    for (GrownTail& tail : CurrentUndo().Tails) {
        for (SongRef ref = tail.Head; ref != kNullRef;) {
            auto* b = RefTo<MeasureBlock>(ref);
            ref = b->Next;
            HeapFree(b);
        }
        tail = GrownTail{};
    }
}

void ToggleAll(UndoEntry& entry, bool timeNeighbours) {
    const Selection& r = entry.Region;
    if (entry.Undone != 0) ExchangeGrownTails(r);  // redo: the added measures come back first
    for (int t = r.T1; t <= LastTrackOf(r); ++t) ToggleTrack(t, r, timeNeighbours);
    if (entry.Undone == 0) ExchangeGrownTails(r);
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
    FreeGrownTails();  // out of the lists only while the change is undone
    CompactRange(r.T1, r.M1 > 0 ? r.M1 - 1 : 0, r.T2, r.M2 + 1);
}

void RegisterMarkedChange(const Selection& region, int kind) {
    NoteGrownTails(region);
    RegisterChange(region, kind, &ToggleMarks, &CompactMarks);
}

void RegisterClearedChange(const Selection& region, int kind) {
    NoteGrownTails(region);
    RegisterChange(region, kind, &ToggleClearedMarks, &CompactMarks);
}

}  // namespace velmora
