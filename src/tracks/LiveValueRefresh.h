#pragma once
// While the song plays, the Val column follows the values the engine sends (LiveValues): which
// rows show a value that is no longer the one last sent.
#include <array>

#include "tracks/TrackSettings.h"

namespace velmora {

// The values the Val column shows now, per track (-1 = not known).
using ShownValues = std::array<int, kTrackCount>;

struct LiveValueRange {
    int FirstRow = 0;  // the shown rows
    int Rows = kTrackCount;
    int Skip = -1;           // a track not to refresh (the one being set by hand)
    bool Recording = false;  // tracks that record their volume are left alone
};

// The rows to redraw: tracks in the range with a channel and a value whose live entry is set and
// differs from the shown one. Their new values become the shown ones.
TrackRows LiveValueRows(const LiveValueRange& range, ShownValues& shown);

}  // namespace velmora
