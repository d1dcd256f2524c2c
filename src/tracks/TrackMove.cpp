/*
 * Moves a track by copying the records of the affected rows, rotating the copies by one place and
 * writing them back. The last sent values go through the same rotation, so both lists must stay in
 * step.
 */
#include "tracks/TrackMove.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "song/Measures.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"
#include "song/TrackHold.h"
#include "song/Undo.h"

namespace velmora {

bool MoveTrack(int from, int to) {
    if (from < 0 || from >= kTrackCount || to < 0 || to >= kTrackCount || from == to) return false;
    // The pending undo change names tracks by row: it is committed before the rows change.
    CommitPendingChange();
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    // The holds on the whole range last until the function returns, so the engine is kept off
    // while the rows are half rewritten.
    std::vector<std::unique_ptr<TrackHold>> holds;
    for (int t = low; t <= high; ++t) holds.push_back(std::make_unique<TrackHold>(t));

    std::vector<TrackRecord> records;
    std::vector<std::uint8_t> live;
    LiveValues& values = GetLiveValues();
    for (int t = low; t <= high; ++t) {
        records.push_back(Track(t));
        live.push_back(values.Track[t].load());
    }
    // Rotating the range by one puts `from` at `to`.
    if (from < to) {
        // Moving 2 to 5 turns rows 2, 3, 4, 5 into 3, 4, 5, 2. The reverse iterators below do the
        // opposite: moving 5 to 2 gives 5, 2, 3, 4.
        std::rotate(records.begin(), records.begin() + 1, records.end());
        std::rotate(live.begin(), live.begin() + 1, live.end());
    } else {
        std::rotate(records.rbegin(), records.rbegin() + 1, records.rend());
        std::rotate(live.rbegin(), live.rbegin() + 1, live.rend());
    }
    for (int t = low; t <= high; ++t) {
        TrackRecord& slot = Track(t);
        TrackRecord moved = records[static_cast<std::size_t>(t - low)];
        // The tag and chunk length belong to the row, so they are taken from the slot before it is
        // overwritten.
        std::memcpy(moved.Tag, slot.Tag, sizeof slot.Tag);
        moved.ChunkLength = slot.ChunkLength;
        slot = moved;
        values.Track[t].store(live[static_cast<std::size_t>(t - low)]);
    }
    MarkSongModified();
    return true;
}

}  // namespace velmora
