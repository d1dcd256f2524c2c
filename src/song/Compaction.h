#pragma once
// Compaction: events marked removed leave the measure's bytes, work marks are cleared.
namespace velmora {

// Drops events with Flag >= 2 and resets Flag 1 to 0. A measure with nothing to drop keeps its
// block; otherwise a block of the kept length replaces it (when there is no memory for one, the
// old block keeps the compacted events).
void CompactMeasure(int track, int n);
// CompactMeasure over tracks t1-t2 and measures m1-m2 that exist, holding each track for the
// whole of its work.
void CompactRange(int firstTrack, int firstMeasure, int lastTrack, int lastMeasure);

}  // namespace velmora
