#pragma once
// The rows of the Markers window and what its buttons do, without the window: the cell texts
// of a marker, locking and unlocking the chosen markers (or all), deleting them, and where a new
// marker goes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "song/MarkerRecord.h"
#include "song/SharedBlocks.h"
#include "song/TimeBase.h"

namespace velmora {

// "0001:01:000": measure and beat from 1, then the clock within the beat.
std::string MarkerPositionText(const MarkerRecord& marker);
// "00:00:00:00": the marker's time code.
std::string MarkerSmpteText(const MarkerRecord& marker);
// "MCI" or "TEXT".
std::string_view MarkerKindText(const MarkerRecord& marker);

// Sets Locked on the markers chosen, or on every marker when none is chosen. Indices outside
// the list are ignored.
void LockMarkers(std::span<const int> chosen, bool locked);
// Deletes the chosen markers.
void DeleteMarkers(std::span<const int> chosen);
// Where "Add Text" and "Add MCI" put a marker: at the first chosen marker, else at the last
// marker, else at the song's start.
SongPosition NewMarkerPosition(std::span<const int> chosen);
// Typing into a position or time code cell: what applying the text did.
enum class MarkerCellEdit {
    Moved,          // the marker moved there
    Unreadable,     // the text is no position or time (editing goes on)
    BeforeStart,    // a time before the song's SMPTE start: a beep, the cell flashes
    BeyondMaximum,  // past measure 9,999: message 185
};
// A position typed as measure:beat:clock (from 1): the marker moves to measure - 1 and
// ClocksPerBeat x (beat - 1) + clock.
MarkerCellEdit ApplyMarkerPosition(int index, std::string_view text);
// A time code typed as hh:mm:ss:ff. In drop-frame format frames 0 and 1 of a minute that is no
// multiple of ten (labels that do not exist) become frame 2.
MarkerCellEdit ApplyMarkerSmpte(int index, std::string_view text);
// The time code as it is stored for typed labels (the drop-frame correction).
std::optional<std::uint32_t> TypedMarkerSmpte(std::string_view text, const SetupBlock& setup);
// The Markers window's click in the lock or kind column: flips Locked or Kind.
void FlipMarkerLock(int index);
// The text column's edit: at most 95 characters are kept, and the list sorted again (markers at
// one place are ordered by their texts).
void SetMarkerText(int index, std::string_view text);
void FlipMarkerKind(int index);
// Two or more markers chosen (first to last, by index) give the song's selection their time
// range on track 0: from the first marker to one clock before the last (a last marker at clock 0
// ends it at the last clock of the measure before), owned by window kind 8 and marked as made in
// the Markers window, so that Fit Time works on it. False, the selection left alone, when first is
// not before last.
bool SelectMarkerRange(int first, int last);

// "Add Text": a text marker named "Marker" and the new count at NewMarkerPosition. Its index,
// or -1 when the list is full or memory ran out.
int AddTextMarker(std::span<const int> chosen);

}  // namespace velmora
