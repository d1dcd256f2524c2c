/*
 * Empties a span of absolute clocks in one track before a take is written there, and builds the
 * matching selection for undo. Clearing works in passes: a walk shortens or flags events and
 * collects note remainders, then ties at bar lines are cut, flagged events are compacted away, and
 * the remainders are inserted. The order matters because compaction and insertion move events that
 * the walk points into.
 */
#include "engine/record/RecordRegion.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "song/Compaction.h"
#include "song/Events.h"
#include "song/Measures.h"
#include "song/SongState.h"
#include "song/TrackHold.h"

namespace velmora {

Selection RecordSelection(ConductorSource& conductor, const RecordRegion& region, int t1, int t2) {
    const SongPosition a = PositionAtClock(conductor, region.Start);
    // The end is exclusive, so the last clock is End - 1; the maximum keeps an empty region from
    // ending before its start.
    const SongPosition b = PositionAtClock(conductor, std::max(region.Start, region.End - 1));
    return MakeSelection(t1, a.Measure, a.Clock, t2, b.Measure, b.Clock);
}

namespace {

// The part of a note piece past the region's end, put back once the measure has been walked.
struct Remainder {
    int Measure;
    NoteEvent Piece;
};

}  // namespace

// A region of clocks 100 to 200 in the first measure turns a note at 50 lasting 200 into a note at
// 50 lasting 50 and a remainder at 200 lasting 50. When false is returned the region has already
// been cleared, so a caller must not take it to mean that nothing changed.
bool ClearRecordRegion(int track, ConductorSource& conductor, const RecordRegion& region) {
    if (region.Empty()) return true;
    const SongPosition first = PositionAtClock(conductor, region.Start);
    const SongPosition last = PositionAtClock(conductor, region.End - 1);
    const int existing = ListMeasureCount(track);
    std::vector<Remainder> remainders;
    bool cutBefore = false;  // the region starts on a bar line: ties from the measure before
    bool cutAfter = false;   // it ends on one: ties into the measure after
    {
        TrackHold hold(track);
        ConductorCursor cursor(conductor);
        cursor.AdvanceTo(region.Start);
        MeasureBlock* block = MeasureAt(track, first.Measure);
        for (int n = first.Measure; n <= last.Measure && n < existing && block != nullptr;
             ++n, block = NextMeasure(block), cursor.Advance()) {
            const std::int64_t base = cursor.StartClock();
            // The region's bounds relative to this measure, held to its length; a measure wholly
            // inside gets 0 and its full length.
            const std::int64_t lo = std::max<std::int64_t>(region.Start - base, 0);
            const std::int64_t hi = std::min<std::int64_t>(region.End - base, cursor.Length());
            if (lo == 0 && n == first.Measure) cutBefore = true;
            if (hi == cursor.Length() && n == last.Measure) cutAfter = true;
            for (std::uint8_t* e = block->Data(); !IsEventEnd(e); e = NextEvent(e)) {
                if (!IsLive(e)) continue;
                const int time = EventTime(e);
                if (!IsNoteStatus(e[2])) {
                    // Only flagged here, so the walk can go on with NextEvent over unmoved data;
                    // CompactMeasure removes it later.
                    if (time >= lo && time < hi) EventFlag(e) = kFlagRemovedLater;
                    continue;
                }
                NoteEvent note;
                std::memcpy(&note, e, sizeof note);
                const std::int64_t end = time + note.Duration;
                // A note that ends exactly at the region's start, or starts exactly at its end, is
                // left alone.
                if (end <= lo || time >= hi) continue;
                if (end > hi) {
                    // The note goes on past the region: that part stays, no longer tied back.
                    Remainder r{n, note};
                    r.Piece.Time = static_cast<std::uint16_t>(hi);
                    r.Piece.Duration = static_cast<std::uint16_t>(end - hi);
                    r.Piece.Attribute &= static_cast<std::uint8_t>(~kContinuedFromPrevious);
                    remainders.push_back(r);
                }
                if (time < lo) {
                    // Begun before the region: it ends where the region starts.
                    note.Duration = static_cast<std::uint16_t>(lo - time);
                    note.Attribute &= static_cast<std::uint8_t>(~kContinuesToNext);
                    std::memcpy(e, &note, sizeof note);
                } else {
                    EventFlag(e) = kFlagRemovedLater;
                }
            }
        }
        MarkSongModified();
    }
    // Notes cut in mid-measure lost their tie bits during the walk; only a region edge on a bar
    // line leaves a partner in the neighbouring measure still tied.
    if (cutBefore && first.Measure > 0) CutTies(track, first.Measure - 1, kContinuesToNext, 0);
    if (cutAfter && last.Measure + 1 < existing)
        CutTies(track, last.Measure + 1, kContinuedFromPrevious, 0);
    for (int n = first.Measure; n <= std::min(last.Measure, existing - 1); ++n)
        CompactMeasure(track, n);
    bool ok = true;
    TrackHold hold(track);
    for (const Remainder& r : remainders) {
        std::uint8_t* gap = OpenEventGap(track, r.Measure, r.Piece.Time, kNoteEventSize);
        if (gap == nullptr) {
            ok = false;
            break;
        }
        std::memcpy(gap, &r.Piece, sizeof r.Piece);
    }
    return ok;
}

}  // namespace velmora
