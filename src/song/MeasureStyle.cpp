#include "song/MeasureStyle.h"

#include <algorithm>

#include "song/Compaction.h"
#include "song/Conductor.h"
#include "song/Events.h"
#include "song/Heap.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"
#include "song/TrackHold.h"

namespace velmora {
namespace {

// The lists a cut of the region takes: its tracks, and the conductor with all tracks.
template <typename F>
void ForEachCutList(const Selection& r, F f) {
    if (CoversAllTracks(r)) f(kConductorList);
    for (int t = r.T1; t <= std::min<int>(r.T2, kTrackCount - 1); ++t) f(t);
}

void FlipMarkedTies(MeasureBlock* b, std::uint8_t bit) {
    if (b == nullptr) return;
    std::uint8_t* data = b->Data();
    const std::uint32_t bytes = EventBytes(b);
    for (std::uint32_t o = 0; o < bytes; o += EventSize(data + o)) {
        std::uint8_t* e = data + o;
        if (IsNoteStatus(e[2]) && e[7] == kFlagMarked) e[6] ^= bit;
    }
}

void CutList(UndoListRecord& rec, int k, const Selection& r) {
    const int count = ListMeasureCount(k);
    rec.SavedCount = static_cast<std::uint16_t>(count);
    if (count <= r.M1) {  // nothing to cut: the record exchanges equal values
        rec.LinkMeasure = static_cast<std::int16_t>(count - 1);
        rec.CutHead = kNullRef;
        return;
    }
    TrackHold hold(k);
    if (k != kConductorList) {
        if (r.M1 > 0) CutTies(k, r.M1 - 1, kContinuesToNext, kFlagMarked);
        CutTies(k, r.M2 + 1, kContinuedFromPrevious, kFlagMarked);
    }
    MeasureBlock* link = MeasureAt(k, r.M1 - 1);
    MeasureBlock* first = NextMeasure(link);
    const int last = std::min<int>(r.M2, count - 1);
    MeasureBlock* lastCut = first;
    for (int n = r.M1; n < last; ++n) lastCut = NextMeasure(lastCut);
    rec.LinkMeasure = static_cast<std::int16_t>(r.M1 - 1);
    rec.CutHead = PointerToRef(first);
    link->Next = lastCut->Next;  // the cut chain keeps its link to what followed it
    SetListMeasureCount(k, count - (last - r.M1 + 1));
}

}  // namespace

void CutMeasures(const Selection& region, int kind) {
    UndoState& u = CurrentUndo();
    for (UndoListRecord& rec : u.Lists) rec = UndoListRecord{};
    for (int k = 0; k < kListsPerBuffer; ++k) {
        u.Lists[k].SavedCount = ListMeasureCount(k);
        u.Lists[k].LinkMeasure = static_cast<std::int16_t>(ListMeasureCount(k) - 1);
    }
    if (CoversAllTracks(region) && region.M1 == 0 && region.M2 + 1 >= SongMeasureCount())
        TemplateFromFirstMeasure();  // the song keeps the first measure's meter and tempo
    ForEachCutList(region, [&](int k) { CutList(u.Lists[k], k, region); });
    GetTransportState().SongMeasureCount.store(SongMeasureCount());
    MarkSongModified();
    RegisterChange(region, kind, &RelinkCut, &FreeCut);
}

void RelinkCut(UndoEntry& entry) {
    UndoState& u = CurrentUndo();
    const Selection& r = entry.Region;
    ForEachCutList(r, [&](int k) {
        UndoListRecord& rec = u.Lists[k];
        TrackHold hold(k);
        MeasureBlock* link = MeasureAt(k, rec.LinkMeasure);
        if (link == nullptr) return;
        if (k != kConductorList && rec.CutHead != kNullRef) {
            if (r.M1 > 0) FlipMarkedTies(MeasureAt(k, r.M1 - 1), kContinuesToNext);
            // The measure after the cut: behind the link while cut out, CutHead while in.
            MeasureBlock* following =
                entry.Undone == 0 ? NextMeasure(link) : RefTo<MeasureBlock>(rec.CutHead);
            FlipMarkedTies(following, kContinuedFromPrevious);
        }
        const SongRef t = link->Next;
        link->Next = rec.CutHead;
        rec.CutHead = t;
        ExchangeListCount(k, rec.SavedCount);
    });
    GetTransportState().SongMeasureCount.store(SongMeasureCount());
}

void FreeCut(UndoEntry& entry) {
    UndoState& u = CurrentUndo();
    const Selection& r = entry.Region;
    ForEachCutList(r, [&](int k) {
        UndoListRecord& rec = u.Lists[k];
        if (entry.Undone == 0) {
            TrackHold hold(k);
            SongRef ref = rec.CutHead;
            for (int i = r.M1; i <= r.M2 && ref != kNullRef; ++i) {
                auto* b = RefTo<MeasureBlock>(ref);
                ref = b->Next;
                HeapFree(b);
            }
        }
        rec.CutHead = kNullRef;
    });
    // The neighbours whose ties the cut took are marked; the marks go now, so that a later
    // change's undo does not flip them.
    const int following = entry.Undone == 0 ? r.M1 : r.M2 + 1;
    CompactRange(r.T1, r.M1 > 0 ? r.M1 - 1 : 0, r.T2, following);
    for (UndoListRecord& rec : u.Lists) rec = UndoListRecord{};
    FreeBufferLists(u.UndoCopy);
}

}  // namespace velmora
