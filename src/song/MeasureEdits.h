#pragma once
// Insert Measure (216) and Delete Measure (217): empty measures put in, or measures taken out,
// over all tracks with the conductor and the markers, or on one track. Both can be undone (one
// level, like every other change).
//
// How the MEASURE dialog uses it: after its checks pass it calls InsertMeasures or
// DeleteMeasures with the first measure of the selection, the count and the track chosen.
namespace velmora {

inline constexpr int kAllTracks = -1;

// Inserts `count` measures before measure `at` (0-based) on every track (kAllTracks) or on one.
// All tracks: locked markers ask first; at or beyond the song's end one measure fewer goes in
// (the song then reaches measure at + count - 2). False when cancelled or memory ran out.
bool InsertMeasures(int at, int count, int track);
// Deletes `count` measures from measure `at` where they exist.
bool DeleteMeasures(int at, int count, int track);

}  // namespace velmora
