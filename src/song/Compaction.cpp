/*
 * Rewrites a measure's event bytes without the events whose flag is 2 or more, then swaps in a
 * block of the shorter length. Both entry points find the block before the measure and leave the
 * work to CompactAfter, which returns the block now in the list so that a range can go on from it.
 */
#include "song/Compaction.h"

#include <algorithm>
#include <cstring>

#include "song/Measures.h"
#include "song/SongState.h"
#include "song/TrackHold.h"

namespace velmora {
namespace {

constexpr std::uint8_t kFirstDropped = 2;  // compaction drops this flag and above

// Compacts the measure after `previous`; returns the block that holds it afterwards.
MeasureBlock* CompactAfter(int track, MeasureBlock* previous) {
    MeasureBlock* b = NextMeasure(previous);
    if (b == nullptr) return nullptr;
    TrackHold hold(track);
    std::uint8_t* data = b->Data();
    const std::uint32_t bytes = EventBytes(b);
    std::uint32_t offset = 0;
    bool marksCleared = false;
    // While nothing has been dropped the events stay where they are, so this pass only clears
    // marks and stops at the first dropped flag.
    for (; offset < bytes; offset += EventSize(data + offset)) {
        std::uint8_t& flag = EventFlag(data + offset);
        if (flag >= kFirstDropped) break;
        if (flag == kFlagMarked) {
            flag = kFlagPlain;
            marksCleared = true;
        }
    }
    if (offset >= bytes) {
        if (marksCleared) MarkSongModified();
        return b;
    }
    // Move the kept runs down over the dropped ones.
    std::uint32_t kept = offset;
    // With three 8-byte events and the middle one dropped, the third moves from offset 16 to 8,
    // kept ends at 16 and the new block takes 18 bytes with the terminator.
    while (offset < bytes) {
        const std::uint32_t size = EventSize(data + offset);
        std::uint8_t* e = data + offset;
        if (EventFlag(e) < kFirstDropped) {
            if (EventFlag(e) == kFlagMarked) EventFlag(e) = kFlagPlain;
            if (kept != offset) std::memmove(data + kept, e, size);
            kept += size;
        }
        offset += size;
    }
    std::memcpy(data + kept, &kEventEnd, 2);
    MarkSongModified();
    MeasureBlock* fresh = AllocateMeasureBlock(kept + 2);
    if (fresh == nullptr) return b;  // the old block keeps the compacted events
    std::memcpy(fresh->Data(), data, kept + 2);
    ReplaceMeasureBlock(track, previous, fresh);
    return fresh;
}

}  // namespace

void CompactMeasure(int track, int n) {
    if (!IsTrackList(track) || n < 0) return;
    if (MeasureBlock* previous = MeasureAt(track, n - 1)) CompactAfter(track, previous);
}

void CompactRange(int firstTrack, int firstMeasure, int lastTrack, int lastMeasure) {
    firstTrack = std::max(firstTrack, 0);
    lastTrack = std::min(lastTrack, kTrackCount - 1);
    firstMeasure = std::max(firstMeasure, 0);
    for (int t = firstTrack; t <= lastTrack; ++t) {
        const int last = std::min<int>(lastMeasure, Track(t).MeasureCount - 1);
        if (last < firstMeasure) continue;
        TrackHold hold(t);
        MeasureBlock* previous = MeasureAt(t, firstMeasure - 1);
        // The block returned, perhaps a new one, is the predecessor of the next measure; the old
        // pointer may have been replaced.
        for (int m = firstMeasure; m <= last && previous != nullptr; ++m)
            previous = CompactAfter(t, previous);
    }
}

}  // namespace velmora
