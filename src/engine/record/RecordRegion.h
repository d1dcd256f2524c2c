#pragma once
// The region a take is written into: absolute clocks from its start up to (not including) its
// end, and the selection of the record tracks over it that undo keeps.
#include <cstdint>

#include "song/Selection.h"
#include "song/TimeBase.h"

namespace velmora {

struct RecordRegion {
    std::int64_t Start = 0;
    std::int64_t End = 0;  // exclusive
    [[nodiscard]] bool Empty() const { return End <= Start; }
};

// Tracks t1-t2 from the region's first clock to its last.
Selection RecordSelection(ConductorSource& conductor, const RecordRegion& region, int t1, int t2);

// Clears the region in a track: measures inside it are emptied; notes starting before it are
// cut to end at its start, the part of a note past its end stays as a note starting there, and
// every other event inside it is removed. Ties into and out of the region are cut. Sets the
// song's modified flag. False when memory ran out putting back a note's remainder.
bool ClearRecordRegion(int track, ConductorSource& conductor, const RecordRegion& region);

}  // namespace velmora
