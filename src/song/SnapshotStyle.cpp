// The snapshot style of undo: the measures around the region are copied into the undo copy
// before the change; each undo or redo step exchanges the live measures with the copy.
#include <algorithm>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "song/Conductor.h"
#include "song/EditHooks.h"
#include "song/SharedBlocks.h"
#include "song/TrackHold.h"
#include "song/Undo.h"

namespace velmora {
namespace {

void ExchangeNext(MeasureBlock* a, MeasureBlock* b) {
    const SongRef t = a->Next;  // fields of packed blocks: no references to them
    a->Next = b->Next;
    b->Next = t;
}

int LastTrackOf(const Selection& r) {
    return std::min<int>(r.T2, kTrackCount - 1);
}

// The lists a snapshot of the kind covers, tracks first, then the conductor.
template <typename F>
void ForEachSnapshotList(const Selection& r, int kind, F f) {
    for (int t = r.T1; t <= LastTrackOf(r); ++t) f(t);
    if (!SnapshotLeavesConductor(kind)) f(kConductorList);
}

void SwapList(UndoState& u, int k, int e1, int e2) {
    UndoListRecord& rec = u.Lists[k];
    TrackHold hold(k);
    if (e2 < rec.CountAtSnapshot) {
        MeasureBlock* liveLast = MeasureAt(k, e2);
        MeasureBlock* copyLast = MeasureAt(kUndoLists + k, rec.LastCopied);
        if (liveLast != nullptr && copyLast != nullptr) ExchangeNext(liveLast, copyLast);
    } else if (e1 >= rec.CountAtSnapshot) {
        e1 = rec.CountAtSnapshot;
    }
    MeasureBlock* before = MeasureAt(k, e1 - 1);
    if (before != nullptr) ExchangeNext(before, ListHead(kUndoLists + k));
    ExchangeListCount(k, rec.SavedCount);
}

void SwapSnapshot(UndoEntry& entry) {
    UndoState& u = CurrentUndo();
    const Selection& r = entry.Region;
    const int e1 = r.M1 > 0 ? r.M1 - 1 : 0;
    const int e2 = r.M2 + 1;
    if (!SnapshotLeavesConductor(entry.Kind)) SwapList(u, kConductorList, e1, e2);
    for (int t = r.T1; t <= LastTrackOf(r); ++t) SwapList(u, t, e1, e2);
    GetTransportState().SongMeasureCount.store(SongMeasureCount());
}

void FreeUndoCopyAction(UndoEntry&) {
    FreeUndoCopy();
}

std::string SnapshotQuestion(int kind) {
    const bool recording = kind == kUndoRecord || kind == kUndoPunchIn;
    return std::string(LoadText(kTextSnapshotQuestion)) +
           std::string(LoadText(recording ? kTextSnapshotRecording : kTextSnapshotOperation)) +
           std::string(LoadText(kTextSnapshotContinue));
}

}  // namespace

bool SnapshotForUndo(const Selection& region, int kind) {
    FlushCompaction();
    CommitPendingChange();
    UndoState& u = CurrentUndo();
    FreeUndoCopy();
    const int e1 = region.M1 > 0 ? region.M1 - 1 : 0;
    const int e2 = region.M2 + 1;
    bool failed = false;
    ForEachSnapshotList(region, kind, [&](int k) {
        if (failed) return;
        const int copied = CopyMeasuresToBuffer(u.UndoCopy, kUndoLists, k, k, e1, e2);
        if (copied < 0) {
            failed = true;
            return;
        }
        UndoListRecord& rec = u.Lists[k];
        rec.LastCopied = static_cast<std::int16_t>(copied - 1);
        rec.SavedCount = rec.CountAtSnapshot = ListMeasureCount(k);
        u.UndoCopy.Counts[k] = static_cast<std::uint16_t>(std::min(e2 + 1, 0xFFFF));
    });
    if (failed) {
        FreeUndoCopy();
        return AskEditOkCancel(std::string(LoadText(kTextProgramCaption)), SnapshotQuestion(kind));
    }
    u.UndoCopy.Region = region;
    RegisterChange(region, kind, &SwapSnapshot, &FreeUndoCopyAction);
    return true;
}

void FreeUndoCopy() {
    // The blocks freed here left the song's lists inside a hold of their list; the engine does
    // not trust block addresses kept from before a hold, so none of them is still being read.
    UndoState& u = CurrentUndo();
    FreeBufferLists(u.UndoCopy);
    for (UndoListRecord& rec : u.Lists) rec = UndoListRecord{};
}

}  // namespace velmora
