/*
 * Inserts and deletes whole measures, in one track or in the conductor and all tracks at once.
 * Both operations pass through Begin, which checks the range and takes the undo snapshot before
 * measures or markers change. They then edit the measure lists, store the new song length in the
 * transport state and end in Finish. An insertion that fails midway goes through Failed instead,
 * which relies on that snapshot. Markers move only when all tracks are edited.
 */
#include "song/MeasureEdits.h"

#include <algorithm>

#include "song/Conductor.h"
#include "song/EditHold.h"
#include "song/EditHooks.h"
#include "song/Events.h"
#include "song/Heap.h"
#include "song/LockedMarkers.h"
#include "song/Markers.h"
#include "song/Measures.h"
#include "song/MemoryEnvironment.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"
#include "song/TrackHold.h"
#include "song/Undo.h"

namespace velmora {
namespace {

// The region whose snapshot undoes the edit: from `at` to past everything the edit can reach.
Selection EditRegion(int at, int count, int track) {
    // An insertion can lengthen the song by count, so the region covers the length after the edit:
    // with 10 measures, inserting 3 at measure 4 gives a reach of 13.
    int reach = std::max(SongMeasureCount(), at) + count;
    reach = std::min(reach, kMaxMeasures);
    return track == kAllTracks ? MakeSelection(0, at, 0, kTrackCount - 1, reach, 0)
                               : MakeSelection(track, at, 0, track, reach, 0);
}

bool Begin(int at, int count, int track, int kind) {
    // Comparing count with the room left after `at` avoids a sum that could overflow.
    if (at < 0 || at >= kMaxMeasures || count < 1 || count > kMaxMeasures - at) return false;
    if (track != kAllTracks && !IsTrackList(track)) return false;
    TemplateFromFirstMeasure();
    // Asked before the snapshot, so a refusal ends the edit with no snapshot taken.
    if (track == kAllTracks && !AskLockedMarkers(at, 0)) return false;
    if (!SnapshotForUndo(EditRegion(at, count, track), kind)) return false;
    if (track == kAllTracks) KeepMarkersForUndo();
    return true;
}

bool Failed() {
    // For edits already under way; a refusal by Begin returns false without coming here.
    if (UndoPending()) UndoRedo();
    CommitPendingChange();
    RedrawEditedKinds();
    return false;
}

void Finish() {
    // New times must be in place before the marker list is published.
    RetimeMarkers();
    PublishMarkerList();
    MarkSongModified();
    RedrawEditedKinds();
    RedrawKind(kMemoryWindow);
}

// Moves markers at or after `from` by `delta` measures; with `removeFrom`..`removeTo`, deletes
// the markers there first. Locked markers that stay with their time are left to the re-timing.
void ShiftMarkers(int from, int delta, int removeFrom = -1, int removeTo = -2) {
    const bool stay = LockedMarkersStay();
    // Runs backwards so that a deletion does not disturb the indexes still to be visited. Sorting
    // waits until the walk is over for the same reason.
    for (int i = MarkerCount() - 1; i >= 0; --i) {
        MarkerRecord& m = *MarkerAt(i);
        if (stay && m.Locked) continue;
        if (m.Measure >= removeFrom && m.Measure <= removeTo) {
            DeleteMarker(i);
        } else if (m.Measure >= from) {
            m.Measure =
                static_cast<std::uint16_t>(std::clamp(m.Measure + delta, 0, kMaxMeasures - 1));
            FillMarkerTimes(m);
        }
    }
    SortMarkers();
    MarkersChanged();
}

// Takes measure n out of a list that has it, cutting the ties into it from both sides.
void RemoveMeasure(int list, int n) {
    // Tracks may be shorter than the song; a list that ends before n is left as it is.
    if (ListMeasureCount(list) <= n) return;
    TrackHold hold(list);
    if (list != kConductorList) {
        // Ties are cut while the neighbours still have the indexes n - 1 and n + 1; after the
        // removal the next measure would be n.
        if (n > 0) CutTies(list, n - 1, kContinuesToNext, kFlagPlain);
        CutTies(list, n + 1, kContinuedFromPrevious, kFlagPlain);
    }
    RemoveMeasureBlock(list, n);
    SetListMeasureCount(list, ListMeasureCount(list) - 1);
}

}  // namespace

bool InsertMeasures(int at, int count, int track) {
    if (!Begin(at, count, track, kUndoInsertMeasures)) return false;
    if (track == kAllTracks) {
        if (at >= SongMeasureCount()) {
            if (!EnsureMeasure(kConductorList, at + count - 2 < at ? at : at + count - 2))
                return Failed();
        } else {
            ShiftMarkers(at, count);
            for (int i = 0; i < count; ++i)
                if (!InsertConductorMeasure(at)) return Failed();
        }
    } else {
        const int length = Track(track).MeasureCount;
        if (at >= length) {
            // The track reaches measure `at` and then count - 1 more: the song grows with it.
            if (!EnsureMeasure(kConductorList, at + count - 1)) return Failed();
            // With a track of 5 measures, at 8 and count 2, this brings the track to 9 measures
            // and the loop appends one more, matching conductor measure 9.
            if (!EnsureMeasure(track, at)) return Failed();
            for (int i = 1; i < count; ++i)
                if (!InsertEmptyMeasure(track, Track(track).MeasureCount)) return Failed();
        } else {
            if (!EnsureMeasure(kConductorList, length + count - 1)) return Failed();
            TrackHold hold(track);
            // Empty measures are about to separate at - 1 from `at`, so a note tied across that
            // bar line must lose both halves of its tie.
            if (at > 0) CutTies(track, at - 1, kContinuesToNext, kFlagPlain);
            CutTies(track, at, kContinuedFromPrevious, kFlagPlain);
            for (int i = 0; i < count; ++i)
                if (!InsertEmptyMeasure(track, at)) return Failed();
        }
    }
    GetTransportState().SongMeasureCount.store(SongMeasureCount());
    Finish();
    return true;
}

bool DeleteMeasures(int at, int count, int track) {
    if (!Begin(at, count, track, kUndoDeleteMeasures)) return false;
    if (track == kAllTracks) {
        // With at 4 and count 2, markers in measures 4 and 5 go and one in measure 6 moves to 4.
        ShiftMarkers(at + count, -count, at, at + count - 1);
        for (int i = 0; i < count && at < SongMeasureCount(); ++i) {
            // The index stays at `at` because each removal brings the following measure down to
            // it.
            RemoveMeasure(kConductorList, at);
            for (int t = 0; t < kTrackCount; ++t) RemoveMeasure(t, at);
        }
    } else {
        for (int i = 0; i < count; ++i) RemoveMeasure(track, at);
    }
    GetTransportState().SongMeasureCount.store(SongMeasureCount());
    Finish();
    return true;
}

}  // namespace velmora
