/*
 * Edits the song's markers by list index and finds the measure to jump to. Each edit tests its
 * index or measure first and commits the pending change only after it has gone through, so a
 * refused call commits nothing. Renaming and moving can reorder the list, so indices held from
 * before may then name other markers.
 */
#include "tracks/MarkerStrip.h"

#include <cstring>

#include "platform/ProfileFile.h"
#include "song/Conductor.h"
#include "song/Markers.h"
#include "song/Measures.h"
#include "song/Undo.h"

namespace velmora {

namespace {

// Leaves the last byte of the record's text for the terminating zero.
constexpr std::size_t kMarkerTextLimit = sizeof MarkerRecord::Text - 1;

bool InSong(int measure) {
    return measure >= 0 && measure < SongMeasureCount();
}

// Finds a marker by content, for use after its index may have changed. Of identical markers the
// first is returned.
int IndexOf(const MarkerRecord& wanted) {
    for (int i = 0; i < MarkerCount(); ++i) {
        const MarkerRecord* m = MarkerAt(i);
        if (m->Measure == wanted.Measure && m->Clock == wanted.Clock &&
            std::strncmp(m->Text, wanted.Text, sizeof m->Text) == 0)
            return i;
    }
    return -1;
}

}  // namespace

int MarkerInMeasure(int measure) {
    for (int i = 0; i < MarkerCount(); ++i) {
        if (MarkerAt(i)->Measure == measure) return i;
    }
    return -1;
}

int AddMarkerAt(int measure, std::string_view text) {
    if (!InSong(measure)) return -1;
    const int index = InsertMarker(measure, 0, ProfileText(text), kTextMarker);
    CommitPendingChange();
    return index;
}

bool RenameMarker(int index, std::string_view text) {
    MarkerRecord* marker = MarkerAt(index);
    if (!marker) return false;
    // Cut to the limit so the copy below fits. The field is zeroed first, which ends the text and
    // clears what a longer old name left behind.
    const std::string clean = CutUtf8(ProfileText(text), kMarkerTextLimit);
    std::memset(marker->Text, 0, sizeof marker->Text);
    std::memcpy(marker->Text, clean.data(), clean.size());
    SortMarkers();
    MarkersChanged();
    CommitPendingChange();
    return true;
}

int MoveMarkerTo(int index, int measure) {
    const MarkerRecord* marker = MarkerAt(index);
    if (!marker || !InSong(measure)) return -1;
    // A copy, because the move may reorder the list behind the pointer; IndexOf needs the values
    // afterwards.
    MarkerRecord moved = *marker;
    const ConductorMeasure* c = ConductorData(ConductorMeasureAt(measure));
    moved.Measure = static_cast<std::uint16_t>(measure);
    // A clock beyond the target measure's end falls back to its start: clock 800 is kept in a
    // measure of 960 clocks but becomes 0 in one of 720.
    if (c && moved.Clock >= c->ClocksPerMeasure) moved.Clock = 0;
    if (!MoveMarker(index, moved.Measure, moved.Clock)) return -1;
    CommitPendingChange();
    return IndexOf(moved);
}

bool RemoveMarkerAt(int index) {
    if (!MarkerAt(index)) return false;
    DeleteMarker(index);
    CommitPendingChange();
    return true;
}

int MarkerJumpMeasure(int firstShown, bool backward, int songEnd, bool endReachable) {
    if (backward) {
        int target = 0;
        for (int i = 0; i < MarkerCount(); ++i) {
            const int m = MarkerAt(i)->Measure;
            // No early exit, so the last match wins; this relies on the list being in song order.
            // With markers in measures 2, 5 and 9 and 5 shown first, backward gives 2 and forward
            // gives 9.
            if (m < firstShown) target = m;
        }
        return target;
    }
    for (int i = 0; i < MarkerCount(); ++i) {
        const int m = MarkerAt(i)->Measure;
        if (m > firstShown) return m;
    }
    return endReachable ? songEnd : firstShown;
}

}  // namespace velmora
