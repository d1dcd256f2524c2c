/*
 * Keeps the marker array in the song heap and the engine's view of it in step. Operations that
 * change the list first withdraw it with SetMarkerList(nullptr, 0), then edit, move or free the
 * records, and finish with MarkersChanged, which publishes the array again. SortMarkers only
 * withdraws, and FillMarkerTimes does neither, so their callers must do the rest. Pointers and
 * indexes obtained earlier may refer to another marker, or to freed memory, after a change.
 */
#include "song/Markers.h"

#include <algorithm>
#include <cstring>

#include "song/Conductor.h"
#include "song/Heap.h"
#include "song/MarkerHandover.h"
#include "song/Measures.h"
#include "song/SharedBlocks.h"
#include "song/Smpte.h"
#include "song/SongHooks.h"
#include "song/SongState.h"
#include "song/TimeBase.h"

namespace velmora {
namespace {

constexpr int kMarkerGrowth = 8;  // records added to the array's room at a time

MarkerRecord* Array() {
    return RefTo<MarkerRecord>(CurrentSongState().MarkerArray);
}

// Capacity is not stored but worked out from the heap block: its units less one, in bytes, divided
// by the record size. With 896 bytes left, there is room for 8 records of 112 bytes.
int Room() {
    MarkerRecord* a = Array();
    if (a == nullptr) return 0;
    const int bytes = (HeapBlockUnits(a) - 1) * static_cast<int>(kHeapUnitBytes);
    return bytes / static_cast<int>(sizeof(MarkerRecord));
}

bool Before(const MarkerRecord& a, const MarkerRecord& b) {
    return a.Measure != b.Measure ? a.Measure < b.Measure : a.Clock < b.Clock;
}

// Equal position and text give false both ways. SortMarkers depends on that, since exchanging
// equal neighbours would keep its loop running forever.
bool SortsBefore(const MarkerRecord& a, const MarkerRecord& b) {
    if (a.Measure != b.Measure || a.Clock != b.Clock) return Before(a, b);
    return std::strncmp(a.Text, b.Text, sizeof a.Text) < 0;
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
    // The search stops at the first strictly later marker: a new 2/0 among 1/0, 2/0, 2/0, 3/0 gets
    // index 3.
    int at = 0;
    while (at < s.MarkerCount && !Before(marker, a[at])) ++at;
    // Working on a copy also keeps the data intact when the caller's reference points into the
    // array that is about to shift.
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
        // Growth is capped at the marker limit: 8 records become 16, but 545 become 550. Even 550
        // records take 61600 bytes, which fits the 16-bit request.
        const int room = std::min(kMaxMarkers, s.MarkerCount + kMarkerGrowth);
        auto* grown = static_cast<MarkerRecord*>(
            HeapAlloc(static_cast<std::uint16_t>(room * sizeof(MarkerRecord))));
        // Nothing has been changed yet, so on failure the old array stays in use and published.
        if (grown == nullptr) return -1;
        if (a != nullptr) std::memcpy(grown, a, sizeof(MarkerRecord) * at);
        grown[at] = record;
        if (a != nullptr)
            std::memcpy(grown + at + 1, a + at, sizeof(MarkerRecord) * (s.MarkerCount - at));
        s.MarkerArray = PointerToRef(grown);
        // The engine has to let go of the old array before it is freed.
        SetMarkerList(nullptr, 0);
        HeapFree(a);
    }
    ++s.MarkerCount;
    MarkersChanged();
    return at;
}

void FillMarkerTimes(MarkerRecord& m) {
    const ConductorMeasure* c = ConductorData(ConductorMeasureAt(m.Measure));
    // At 240 clocks per beat, clock 500 gives beat 2 and beat clock 20. A zero divisor leaves both
    // fields as they were.
    if (c->ClocksPerBeat > 0) {
        m.Beat = static_cast<std::uint16_t>(m.Clock / c->ClocksPerBeat);
        m.BeatClock = static_cast<std::uint16_t>(m.Clock % c->ClocksPerBeat);
    }
    SongConductor conductor(ConductorTrack());
    m.Smpte = SmpteAt(conductor, {m.Measure, m.Clock}, GetSetupBlock());
}

int InsertMarker(int measure, int clock, std::string_view text, std::uint8_t kind) {
    if (MarkerCount() >= kMaxMarkers) {
        SongBeep();
        return -1;
    }
    if (measure < 0 || clock < 0 || clock > 0xFFFF || !EnsureMeasure(kConductorList, measure))
        return -1;
    // Zeroing the record leaves the marker unlocked and terminates the text, as at most 95 of its
    // 96 bytes are copied.
    MarkerRecord m{};
    m.Measure = static_cast<std::uint16_t>(measure);
    m.Clock = static_cast<std::uint16_t>(clock);
    m.Kind = kind;
    const std::size_t length = std::min(text.size(), sizeof m.Text - 1);
    std::memcpy(m.Text, text.data(), length);
    FillMarkerTimes(m);
    return InsertMarker(m);
}

bool MoveMarker(int index, int measure, int clock) {
    if (index < 0 || index >= MarkerCount() || measure < 0 || clock < 0 || clock > 0xFFFF)
        return false;
    if (!EnsureMeasure(kConductorList, measure)) return false;
    SetMarkerList(nullptr, 0);
    MarkerRecord& m = *MarkerAt(index);
    m.Measure = static_cast<std::uint16_t>(measure);
    m.Clock = static_cast<std::uint16_t>(clock);
    FillMarkerTimes(m);
    // From here on, m may denote a different marker, because sorting moves records between slots.
    SortMarkers();
    MarkersChanged();
    return true;
}

void SortMarkers() {
    MarkerRecord* a = Array();
    const int count = MarkerCount();
    if (a == nullptr) return;
    SetMarkerList(nullptr, 0);
    // Passes repeat until one makes no exchange, so a list already in order costs a single pass.
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (int i = 0; i + 1 < count; ++i) {
            if (SortsBefore(a[i + 1], a[i])) {
                std::swap(a[i], a[i + 1]);
                exchanged = true;
            }
        }
    }
}

void DeleteMarker(int index) {
    SongState& s = CurrentSongState();
    if (index < 0 || index >= s.MarkerCount) return;
    MarkerRecord* a = Array();
    SetMarkerList(nullptr, 0);
    // Deleting index 1 of 5 moves the 3 records behind it down by one.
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
