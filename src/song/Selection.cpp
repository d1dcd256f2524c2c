/*
 * Keeps one selection state for the whole program and decides which events fall inside it.
 * SelectRegion sets the edit region, its one-track copy, the owner and the test together; clearing
 * and collapsing change both regions in step. EventSelected checks track, measure and clock before
 * it asks a test about the event's contents.
 */
#include "song/Selection.h"

#include <algorithm>
#include <utility>

#include "song/Conductor.h"
#include "song/MeasureBlock.h"
#include "song/Measures.h"

namespace velmora {

std::ostream& operator<<(std::ostream& out, const Selection& s) {
    return out << "Selection{T " << s.T1 << "-" << s.T2 << ", " << s.M1 << ":" << s.C1 << " to "
               << s.M2 << ":" << s.C2 << ", pitch " << s.P1 << "-" << s.P2 << "}";
}

SelectionState& CurrentSelection() {
    static SelectionState state;
    return state;
}

// The record keeps P1 and P2 beside their corners, so the order differs from the arguments.
// Negative values become 0.
Selection MakeSelection(int t1, int m1, int c1, int t2, int m2, int c2, int p1, int p2) {
    const auto w = [](int v) { return static_cast<std::uint16_t>(v < 0 ? 0 : v); };
    return Selection{w(t1), w(m1), w(c1), w(p1), w(t2), w(m2), w(c2), w(p2)};
}

bool CoversAllTracks(const Selection& s) {
    return s.T1 == 0 && s.T2 == kTrackCount - 1;
}

void SelectRegion(const Selection& region, int owner, int events, SelectionTest test) {
    SelectionState& s = CurrentSelection();
    s.EditSelection = region;
    s.TrackSelection = region;
    s.TrackSelection.T2 = region.T1;
    s.SelectionOwner = owner;
    s.SelectionEvents = events;
    // An empty test replaces the previous owner's, so EventSelected falls back to
    // PitchAndKindTest.
    s.Test = std::move(test);
    s.HasSelection = true;
    s.FromMarkers = false;
}

void SelectWholeSong(int owner) {
    const int last = std::max(SongMeasureCount() - 1, 0);
    const int lastClock =
        std::max(ConductorData(ConductorMeasureAt(last))->ClocksPerMeasure - 1, 0);
    SelectRegion(MakeSelection(0, 0, 0, kTrackCount - 1, last, lastClock), owner);
}

void ClearSelection() {
    SelectionState& s = CurrentSelection();
    s.EditSelection = kClearedSelection;
    s.TrackSelection = kClearedSelection;
    s.SelectionEvents = kSelectAllEvents;
    s.Test = {};
    s.HasSelection = false;
    s.FromMarkers = false;
}

// C2 is inclusive, so the collapsed region still covers clock 0 of the measure. HasSelection, the
// test and the pitch range stay as they were.
void CollapseSelections(int measure) {
    SelectionState& s = CurrentSelection();
    const auto m = static_cast<std::uint16_t>(measure < 0 ? 0 : measure);
    for (Selection* sel : {&s.EditSelection, &s.TrackSelection}) {
        sel->T2 = sel->T1;
        sel->M1 = sel->M2 = m;
        sel->C1 = sel->C2 = 0;
    }
}

bool PitchAndKindTest(const Selection& selection, int events, const std::uint8_t* event) {
    const bool note = IsNoteStatus(event[2]);
    if (events == kSelectNotesOnly && !note) return false;
    // The pitch range applies to notes alone; other events pass whatever their data byte holds.
    return !note || (event[3] >= selection.P1 && event[3] <= selection.P2);
}

bool EventSelected(const SelectionState& state, const Selection& selection, int track, int n,
                   const std::uint8_t* event) {
    if (track < selection.T1 || track > selection.T2) return false;
    if (n < selection.M1 || n > selection.M2) return false;
    const int time = EventTime(event);
    // C1 bounds only the first measure and C2 only the last: from 2:100 to 4:50, every clock of
    // measure 3 passes.
    if (n == selection.M1 && time < selection.C1) return false;
    if (n == selection.M2 && time > selection.C2) return false;
    return state.Test ? state.Test(selection, track, event)
                      : PitchAndKindTest(selection, state.SelectionEvents, event);
}

}  // namespace velmora
