#pragma once
// The selection: the region of the song that the Edit commands (and the Change commands) work
// on, and the window kind that made it.
//
// How a window uses it: when the user selects, the window calls SelectRegion with the region,
// its own kind as owner, whether only notes are meant, and (for editors that select by more
// than time and pitch) its own test. Cut, Copy, Clear, Paste and the Change commands then read
// CurrentSelection() whatever window is active. A window that shows a selection draws
// EditSelection; one that follows the current track reads TrackSelection.
#include <cstdint>
#include <functional>
#include <ostream>

#include "resources/WindowKinds.h"
#include "song/TrackRecord.h"

namespace velmora {

// Eight words, in this order. Tracks 0-63; C2 is the last selected clock of M2 (inclusive).
// All tracks (T1 0, T2 63) also cover the conductor.
struct Selection {
    std::uint16_t T1 = 0;
    std::uint16_t M1 = 0;
    std::uint16_t C1 = 0;
    std::uint16_t P1 = 0;
    std::uint16_t T2 = 0;
    std::uint16_t M2 = 0;
    std::uint16_t C2 = 0;
    std::uint16_t P2 = 127;
    friend bool operator==(const Selection&, const Selection&) = default;
};
static_assert(sizeof(Selection) == 16);
std::ostream& operator<<(std::ostream& out, const Selection& s);

// The window kinds that own a selection.
inline constexpr int kOwnerNone = 0;
inline constexpr int kOwnerTrackEditor = kTrackEditor;  // whole measures
inline constexpr int kOwnerEventEditor = kEventEditor;
inline constexpr int kOwnerPianoRoll = kPianoRoll;
inline constexpr int kOwnerGraph = kGraphWindow;
inline constexpr int kOwnerNotation = kNotationEditor;
inline constexpr int kOwnerChangeFilter = 255;

// SelectionEvents.
inline constexpr int kSelectAllEvents = 0;
inline constexpr int kSelectNotesOnly = 144;

// The owner's test whether an event of a track measure lies in the selection, beyond its time
// (the walks check Time against C1 and C2 themselves). `event` points at the event's bytes.
using SelectionTest =
    std::function<bool(const Selection& selection, int track, const std::uint8_t* event)>;

struct SelectionState {
    Selection EditSelection;   // what the Edit commands work on
    Selection TrackSelection;  // the current track (T1 = T2) and the editors' position
    int SelectionOwner = kOwnerNone;
    int SelectionEvents = kSelectAllEvents;
    SelectionTest Test;  // empty: the pitch range and SelectionEvents decide
    bool HasSelection = false;
    // The selection is the time range of markers chosen in the Markers window: the editors'
    // menus then offer Fit Time on it and nothing else. Any other selection lowers it.
    bool FromMarkers = false;
};

SelectionState& CurrentSelection();

// A region of tracks t1-t2 from (m1, c1) to (m2, c2), every pitch.
Selection MakeSelection(int t1, int m1, int c1, int t2, int m2, int c2, int p1 = 0, int p2 = 127);
// All 0 with P2 127.
inline constexpr Selection kClearedSelection{};

bool CoversAllTracks(const Selection& s);  // T1 0 and T2 63: the conductor too

// Makes `region` the selection, owned by window kind `owner`. TrackSelection follows onto T1.
void SelectRegion(const Selection& region, int owner, int events = kSelectAllEvents,
                  SelectionTest test = {});
// Everything: all tracks, from the song's start to the last clock of its last measure.
void SelectWholeSong(int owner);
// No selection; both records cleared, the owner kept for the next selection.
void ClearSelection();
// Both selections at clock 0 of measure m on their first track, as after a Cut or Clear.
void CollapseSelections(int measure);

// The default test: notes only when SelectionEvents says so, notes within P1-P2.
bool PitchAndKindTest(const Selection& selection, int events, const std::uint8_t* event);
// Whether an event of measure n of a track lies in the selection: its time within (M1, C1) to
// (M2, C2), its track within T1-T2, and the owner's test (or the default test).
bool EventSelected(const SelectionState& state, const Selection& selection, int track, int n,
                   const std::uint8_t* event);

}  // namespace velmora
