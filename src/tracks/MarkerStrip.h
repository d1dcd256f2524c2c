#pragma once
// The Track Editor's marker strip over the song's markers: markers are added at a measure,
// renamed, dragged to another measure and deleted by releasing them left of the grid; Tab and
// Shift+Tab jump between them. Each operation commits the pending undo change afterwards, as the
// marker list it leaves is not part of that change.
#include <string_view>

namespace velmora {

// The first marker in the measure (0-based), -1 when none.
int MarkerInMeasure(int measure);
// Adds a text marker at clock 0 of a measure of the song; its index, or -1 when refused.
int AddMarkerAt(int measure, std::string_view text);
bool RenameMarker(int index, std::string_view text);
// Moves the marker to a measure of the song, keeping its clock when the measure is long enough;
// its new index, or -1 when refused.
int MoveMarkerTo(int index, int measure);
bool RemoveMarkerAt(int index);

// Tab: the measure of the first marker after `firstShown`, else `songEnd` when `endReachable`,
// else `firstShown`. Shift+Tab (backward): the measure of the last marker before it, else 0.
int MarkerJumpMeasure(int firstShown, bool backward, int songEnd, bool endReachable);

}  // namespace velmora
