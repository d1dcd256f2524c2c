// The edit hold between the program thread and the engine thread.
//
// Per list (tracks 0-63 and the conductor) a hold count and a busy flag. The program raises the
// count and then waits until the engine is not inside the list; the engine raises busy and then
// looks at the count, leaving at once when the list is held. Both sides use sequentially
// consistent atomics, so one of them always sees the other: the engine never reads a list while
// a hold is in force, and the program never changes a list the engine is reading.
#include "song/EditHold.h"

#include <array>
#include <atomic>
#include <thread>

#include "song/TrackRecord.h"

namespace velmora {

namespace {

constexpr int kHoldLists = kTrackCount + 1;  // tracks and the conductor

struct ListHold {
    std::atomic<int> holds{0};
    std::atomic<bool> busy{false};
    std::atomic<std::uint32_t> edits{0};
};

std::array<ListHold, kHoldLists>& Holds() {
    static std::array<ListHold, kHoldLists> holds;
    return holds;
}

bool ValidList(int track) {
    return track >= 0 && track < kHoldLists;
}

}  // namespace

void SuspendTrack(int track) {
    if (!ValidList(track)) return;
    ListHold& h = Holds()[track];
    h.holds.fetch_add(1);
    // The engine leaves a list within one step; yield rather than spin hard meanwhile.
    while (h.busy.load()) std::this_thread::yield();
}

void ResumeTrack(int track) {
    if (!ValidList(track)) return;
    ListHold& h = Holds()[track];
    h.edits.fetch_add(1);
    int before = h.holds.load();
    while (before > 0 && !h.holds.compare_exchange_weak(before, before - 1)) {
    }
}

int TrackHoldCount(int track) {
    return ValidList(track) ? Holds()[track].holds.load() : 0;
}

bool EngineEnterTrack(int track) {
    if (!ValidList(track)) return false;
    ListHold& h = Holds()[track];
    h.busy.store(true);
    if (h.holds.load() > 0) {
        h.busy.store(false);
        return false;
    }
    return true;
}

void EngineLeaveTrack(int track) {
    if (ValidList(track)) Holds()[track].busy.store(false);
}

std::uint32_t TrackEditCount(int track) {
    return ValidList(track) ? Holds()[track].edits.load() : 0;
}

}  // namespace velmora
