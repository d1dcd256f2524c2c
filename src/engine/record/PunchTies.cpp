/*
 * Moves tie bits in the Attribute byte of notes around the punch points, two places up to park
 * them and two down to restore them. Both directions must be given the same points, or parked ties
 * stay behind.
 */
#include "engine/record/PunchTies.h"

#include "song/MeasureBlock.h"
#include "song/Measures.h"
#include "song/TrackHold.h"
#include "song/TrackRecord.h"

namespace velmora {

namespace {

constexpr std::uint8_t kParkShift = 2;

// Attribute 0x01 parks as 0x04. Repeating a move on one measure changes nothing, because the
// source bit is already clear.
void MoveBit(int track, int n, std::uint8_t bit, bool park) {
    if (n < 0) return;
    MeasureBlock* b = MeasureAt(track, n);
    if (b == nullptr) return;
    TrackHold hold(track);
    const auto from = static_cast<std::uint8_t>(park ? bit : bit << kParkShift);
    const auto to = static_cast<std::uint8_t>(park ? bit << kParkShift : bit);
    for (std::uint8_t* e = b->Data(); !IsEventEnd(e); e = NextEvent(e)) {
        if (!IsNoteStatus(e[2]) || (e[6] & from) == 0) continue;
        e[6] = static_cast<std::uint8_t>((e[6] & ~from) | to);
    }
}

}  // namespace

void MovePunchTies(const PunchPoints& points, bool park) {
    for (int t = 0; t < kTrackCount; ++t) {
        if ((Track(t).Flags & (kTrackRecord | kTrackRecordVolume)) == 0) continue;
        // A punch on a bar line cuts ties leaving the measure before; for measure 0 that gives -1,
        // which MoveBit ignores.
        MoveBit(t, points.InClock == 0 ? points.InMeasure - 1 : points.InMeasure, kContinuesToNext,
                park);
        MoveBit(t, points.OutMeasure, kContinuesToNext, park);
        MoveBit(t, points.OutMeasure + 1, kContinuedFromPrevious, park);
    }
}

}  // namespace velmora
