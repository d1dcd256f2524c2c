/*
 * Picks the shown rows whose live engine value differs from the displayed one, and records the new
 * value so that each change is reported once.
 */
#include "tracks/LiveValueRefresh.h"

#include <algorithm>

#include "song/Measures.h"
#include "song/SharedBlocks.h"

namespace velmora {

TrackRows LiveValueRows(const LiveValueRange& range, ShownValues& shown) {
    TrackRows rows;
    const LiveValues& live = GetLiveValues();
    const int first = std::max(0, range.FirstRow);
    const int end = std::min(kTrackCount, first + std::max(0, range.Rows));
    for (int t = first; t < end; ++t) {
        const TrackRecord& r = Track(t);
        if (t == range.Skip || r.Channel == 0 || TrackValue(r) < 0) continue;
        if (range.Recording && (r.Flags & kTrackRecordVolume)) continue;
        // Loaded once, so the value compared is also the one stored. 0xFF counts as not set.
        const std::uint8_t value = live.Track[t].load();
        if (value == 0xFF || value == shown[t]) continue;
        shown[t] = value;
        rows.set(t);
    }
    return rows;
}

}  // namespace velmora
