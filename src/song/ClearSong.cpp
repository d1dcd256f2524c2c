#include "song/ClearSong.h"

#include <cstring>

#include "song/Conductor.h"
#include "song/Heap.h"
#include "song/MarkerHandover.h"
#include "song/Markers.h"
#include "song/Measures.h"
#include "song/RecordBuffer.h"
#include "song/Selection.h"
#include "song/SharedBlocks.h"
#include "song/SongHooks.h"
#include "song/SongState.h"
#include "song/TrackHold.h"
#include "song/Undo.h"

namespace velmora {
namespace {

// Unlinks the whole list behind a head slot, freeing its blocks when asked.
void DropList(int list, bool freeData) {
    MeasureBlock* head = ListHead(list);
    SongRef first;
    {
        TrackHold hold(list);
        first = head->Next;
        head->Next = kNullRef;
    }
    if (!freeData) return;
    for (SongRef ref = first; ref != kNullRef;) {
        auto* b = RefTo<MeasureBlock>(ref);
        ref = b->Next;
        HeapFree(b);
    }
}

}  // namespace

void ClearSong(bool freeData) {
    CommitPendingChange();  // what undo keeps belongs to the song that goes
    ClearSelection();
    SongHooks& hooks = CurrentSongHooks();
    const std::uint8_t device = hooks.LastChosenDevice ? hooks.LastChosenDevice() : 0;
    for (int t = 0; t < kTrackCount; ++t) {
        TrackRecord& r = Track(t);
        DropList(t, freeData);
        TrackHold hold(t);
        std::memset(&r, 0, sizeof r);
        r.Device = device;
        r.VolumeController = kDefaultVolumeController;
    }
    // The conductor keeps its record, but never a head into measures it no longer owns: a
    // parked song's list stays with its slot.
    ConductorRecord& c = ConductorTrack();
    DropList(kConductorList, freeData);
    {
        TrackHold hold(kConductorList);
        c.MeasureCount = 0;
    }

    SongState& s = CurrentSongState();
    CountSongChange();
    SetMarkerList(nullptr, 0);
    if (freeData) HeapFree(RefTo<void>(s.MarkerArray));
    s.MarkerArray = kNullRef;
    s.MarkerCount = 0;
    TransportState& transport = GetTransportState();
    transport.SongMeasureCount.store(0);
    transport.SoloCount.store(0);

    if (hooks.ClearEditState) hooks.ClearEditState();
    s.RecordEnabledTracks = 0;
    transport.Measure.store(0);
    transport.Beat.store(0);
    transport.BeatClock.store(0);
    s.Loaded = false;

    if (hooks.PunchOff) hooks.PunchOff();
    ResetRecordBuffer();
    ReleaseEmptyChunks();
    ResetConductorTemplate();
    TemplateFromFirstMeasure();
    s.Modified = false;
}

}  // namespace velmora
