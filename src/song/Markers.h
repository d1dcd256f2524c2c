#pragma once
// The song's markers: one contiguous array of MarkerRecords in the song heap, sorted by measure
// and then clock, at most 550. After every change the array and its count go to the engine
// (SetMarkerList) and the song is marked modified.
#include <cstdint>
#include <string_view>

#include "song/MarkerRecord.h"

namespace velmora {

int MarkerCount();
MarkerRecord* MarkerAt(int index);  // null outside 0..count-1

// Inserts a marker after all markers at an earlier or equal position (Measure, then Clock) and
// returns its index. Beat and BeatClock are taken from the conductor measure. The 551st marker
// only beeps; -1 then, and when memory runs out.
int InsertMarker(const MarkerRecord& marker);
// A marker of kind kTextMarker or kMciMarker at (measure, clock) with its text (at most 95
// characters are kept), the measure made to exist first, its beat and time code filled in.
// The index, or -1 (a beep at 550 markers; or no memory for the measure or the array).
int InsertMarker(int measure, int clock, std::string_view text, std::uint8_t kind);
void DeleteMarker(int index);
// Moves a marker to (measure, clock), the measure made to exist first, and sorts the list again
// by position and text. False when the measure could not be made.
bool MoveMarker(int index, int measure, int clock);
// Beat, BeatClock and Smpte of a marker from its Measure and Clock.
void FillMarkerTimes(MarkerRecord& marker);
// Sorts by (Measure, Clock, Text) with adjacent exchanges.
void SortMarkers();
// Removes every marker, freeing the array.
void RemoveAllMarkers();
// After a marker was changed in place (its text, lock, kind or time code), or the array was
// replaced by a song switch: hands the list to the engine again and marks the song modified.
void MarkersChanged();
// Hands the current array and count to the engine.
void PublishMarkerList();

}  // namespace velmora
