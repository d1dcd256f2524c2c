#pragma once
// The rows of the Markers window and what its buttons do, without the window: the cell texts
// of a marker, locking and unlocking the chosen markers (or all), deleting them, and where a new
// marker goes.
#include <span>
#include <string>
#include <string_view>

#include "song/MarkerRecord.h"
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
// "Add Text": a text marker named "Marker" and the new count at NewMarkerPosition. Its index,
// or -1 when the list is full or memory ran out.
int AddTextMarker(std::span<const int> chosen);

}  // namespace velmora
