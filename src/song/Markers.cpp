#include "song/Markers.h"

#include <algorithm>
#include <cstring>

#include "engine/Engine.h"
#include "song/Conductor.h"
#include "song/Heap.h"
#include "song/SongHooks.h"
#include "song/SongState.h"

namespace velmora {
namespace {

constexpr int kMarkerGrowth = 8;  // records added to the array's room at a time

MarkerRecord* Array() {
    return RefTo<MarkerRecord>(CurrentSongState().MarkerArray);
}

int Room() {
    MarkerRecord* a = Array();
    if (a == nullptr) return 0;
    const int bytes = (HeapBlockUnits(a) - 1) * static_cast<int>(kHeapUnitBytes);
    return bytes / static_cast<int>(sizeof(MarkerRecord));
}

bool Before(const MarkerRecord& a, const MarkerRecord& b) {
    return a.Measure != b.Measure ? a.Measure < b.Measure : a.Clock < b.Clock;
}

}  // namespace

int MarkerCount() {
    return CurrentSongState().MarkerCount;
}

MarkerRecord* MarkerAt(int index) {
    if (index < 0 || index >= MarkerCount()) return nullptr;
    return Array() + index;
}

void PublishMarkerList() {
    SetMarkerList(Array(), MarkerCount());
}

void MarkersChanged() {
    PublishMarkerList();
    MarkSongModified();
}

int InsertMarker(const MarkerRecord& marker) {
    SongState& s = CurrentSongState();
    if (s.MarkerCount >= kMaxMarkers) {
        SongBeep();
        return -1;
    }
    MarkerRecord* a = Array();
    int at = 0;
    while (at < s.MarkerCount && !Before(marker, a[at])) ++at;
    MarkerRecord record = marker;
    const ConductorMeasure* c = ConductorData(ConductorMeasureAt(record.Measure));
    if (c->ClocksPerBeat > 0) {
        record.Beat = static_cast<std::uint16_t>(record.Clock / c->ClocksPerBeat);
        record.BeatClock = static_cast<std::uint16_t>(record.Clock % c->ClocksPerBeat);
    }
    record.Text[sizeof record.Text - 1] = 0;

    if (s.MarkerCount < Room()) {
        SetMarkerList(nullptr, 0);  // the engine steps off the array while it moves
        std::memmove(a + at + 1, a + at, sizeof(MarkerRecord) * (s.MarkerCount - at));
        a[at] = record;
    } else {
        const int room = std::min(kMaxMarkers, s.MarkerCount + kMarkerGrowth);
        auto* grown = static_cast<MarkerRecord*>(
            HeapAlloc(static_cast<std::uint16_t>(room * sizeof(MarkerRecord))));
        if (grown == nullptr) return -1;
        if (a != nullptr) std::memcpy(grown, a, sizeof(MarkerRecord) * at);
        grown[at] = record;
        if (a != nullptr)
            std::memcpy(grown + at + 1, a + at, sizeof(MarkerRecord) * (s.MarkerCount - at));
        s.MarkerArray = PointerToRef(grown);
        SetMarkerList(nullptr, 0);
        HeapFree(a);
    }
    ++s.MarkerCount;
    MarkersChanged();
    return at;
}

void RemoveMarker(int index) {
    SongState& s = CurrentSongState();
    if (index < 0 || index >= s.MarkerCount) return;
    MarkerRecord* a = Array();
    SetMarkerList(nullptr, 0);
    std::memmove(a + index, a + index + 1, sizeof(MarkerRecord) * (s.MarkerCount - index - 1));
    --s.MarkerCount;
    MarkersChanged();
}

void RemoveAllMarkers() {
    SongState& s = CurrentSongState();
    SetMarkerList(nullptr, 0);
    HeapFree(Array());
    s.MarkerArray = kNullRef;
    s.MarkerCount = 0;
    MarkersChanged();
}

}  // namespace velmora
