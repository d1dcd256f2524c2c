#pragma once
// The song's markers: one contiguous array of MarkerRecords in the song heap, sorted by measure
// and then clock, at most 550. After every change the array and its count go to the engine
// (SetMarkerList) and the song is marked modified.
#include "song/MarkerRecord.h"

namespace velmora {

int MarkerCount();
MarkerRecord* MarkerAt(int index);  // null outside 0..count-1

// Inserts a marker after all markers at an earlier or equal position (Measure, then Clock) and
// returns its index. Beat and BeatClock are taken from the conductor measure. The 551st marker
// only beeps; -1 then, and when memory runs out.
int InsertMarker(const MarkerRecord& marker);
void RemoveMarker(int index);
// Removes every marker, freeing the array.
void RemoveAllMarkers();
// After a marker was changed in place (its text, lock, kind or time code), or the array was
// replaced by a song switch: hands the list to the engine again and marks the song modified.
void MarkersChanged();
// Hands the current array and count to the engine.
void PublishMarkerList();

}  // namespace velmora
