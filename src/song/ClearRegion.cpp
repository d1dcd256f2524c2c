/*
 * Removes the selected events of a region by setting their flag, leaving their bytes in the
 * measure blocks. Each track takes two passes: the first flags the events and collects removed
 * notes that carry a tie, the second finds the other end of those ties in the adjoining measures
 * and cuts it where it lies outside the region.
 */
#include "song/ClearRegion.h"

#include <algorithm>
#include <vector>

#include "song/Measures.h"
#include "song/SongState.h"
#include "song/TrackHold.h"

namespace velmora {
namespace {

// Events of one measure that keep or lose a tie to a removed piece.
std::uint8_t* FindPiece(MeasureBlock* b, const std::uint8_t* note, std::uint8_t bit, bool last) {
    if (b == nullptr) return nullptr;
    std::uint8_t* data = b->Data();
    const std::uint32_t bytes = EventBytes(b);
    std::uint8_t* found = nullptr;
    for (std::uint32_t o = 0; o < bytes; o += EventSize(data + o)) {
        std::uint8_t* e = data + o;
        if (!IsNoteStatus(e[2]) || e[2] != note[2] || e[3] != note[3] || !IsLive(e)) continue;
        if ((e[6] & bit) == 0) continue;
        found = e;
        // A tie from the previous measure starts at the last match there, so that search runs on;
        // a tie into the next measure ends at the first match.
        if (!last) break;
    }
    return found;
}

// Whether a neighbour at measure n, clock `time` lies outside the region's time span (where
// the undo step of Cut and Clear treats it as a neighbour).
bool OutsideSpan(const Selection& r, int n, int time) {
    // Both edges count as inside. For C1 = 120 in M1 and C2 = 0 in M2, clock 119 of M1 is outside
    // and 120 inside, while in M2 clock 0 is inside and 1 outside.
    return n < r.M1 || n > r.M2 || (n == r.M1 && time < r.C1) || (n == r.M2 && time > r.C2);
}

void CutNeighbourTie(std::uint8_t* neighbour, std::uint8_t bit) {
    // Only the given bit goes, so a piece tied on both sides keeps its other tie.
    neighbour[6] = static_cast<std::uint8_t>(neighbour[6] & ~bit);
    neighbour[7] = kFlagMarked;
}

void ClearTrack(const SelectionState& state, const Selection& r, int track) {
    TrackHold hold(track);
    const int first = r.M1 > 0 ? r.M1 - 1 : 0;
    std::vector<MeasureBlock*> blocks;  // measures first .. M2 + 1 that exist
    // One measure more on each side is gathered for the tie search: M1 = 4 and M2 = 6 give
    // measures 3 to 7. A shorter track ends the list early, and blockAt then returns null.
    for (MeasureBlock* b = MeasureAt(track, first);
         b != nullptr && first + blocks.size() <= std::size_t(r.M2) + 1; b = NextMeasure(b))
        blocks.push_back(b);
    const auto blockAt = [&](int n) -> MeasureBlock* {
        const int i = n - first;
        return i >= 0 && i < static_cast<int>(blocks.size()) ? blocks[i] : nullptr;
    };
    struct Removed {
        int n;
        std::uint8_t* e;
    };
    std::vector<Removed> ties;
    bool changed = false;
    for (int n = r.M1; n <= r.M2; ++n) {
        MeasureBlock* b = blockAt(n);
        if (b == nullptr) break;
        std::uint8_t* data = b->Data();
        const std::uint32_t bytes = EventBytes(b);
        for (std::uint32_t o = 0; o < bytes; o += EventSize(data + o)) {
            std::uint8_t* e = data + o;
            if (!IsLive(e) || !EventSelected(state, r, track, n, e)) continue;
            EventFlag(e) = kFlagRemoved;
            changed = true;
            if (IsNoteStatus(e[2]) && (e[6] & (kContinuesToNext | kContinuedFromPrevious)) != 0)
                ties.push_back({n, e});
        }
    }
    // This waits until the whole region is flagged, so that FindPiece judges neighbours by their
    // final flags.
    for (const Removed& piece : ties) {
        if (piece.e[6] & kContinuedFromPrevious) {
            std::uint8_t* before = FindPiece(blockAt(piece.n - 1), piece.e, kContinuesToNext, true);
            // A neighbour inside the span that the selection passed over keeps its tie bit.
            if (before != nullptr && OutsideSpan(r, piece.n - 1, EventTime(before)))
                CutNeighbourTie(before, kContinuesToNext);
        }
        if (piece.e[6] & kContinuesToNext) {
            std::uint8_t* after =
                FindPiece(blockAt(piece.n + 1), piece.e, kContinuedFromPrevious, false);
            if (after != nullptr && OutsideSpan(r, piece.n + 1, EventTime(after)))
                CutNeighbourTie(after, kContinuedFromPrevious);
        }
    }
    if (changed) MarkSongModified();
}

}  // namespace

void ClearRegion(const SelectionState& state, const Selection& region) {
    for (int t = region.T1; t <= std::min<int>(region.T2, kTrackCount - 1); ++t)
        ClearTrack(state, region, t);
}

}  // namespace velmora
