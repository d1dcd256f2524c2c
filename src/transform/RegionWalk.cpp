/*
 * Walks the selected measures of the selected tracks with the conductor in step, and either lifts
 * events out to be inserted again or changes them where they lie. The collecting walk copies a
 * measure's events to a work buffer, flags the originals as removed and hands the copies to a
 * callback. The in-place walks call an action on each event that passes the status, pitch, filter
 * and owner tests. A note tied over bar lines is handled through its first piece, and the later
 * pieces are found from the head's bytes.
 */
#include "transform/RegionWalk.h"

#include <algorithm>
#include <array>
#include <optional>

#include "song/Conductor.h"
#include "song/EditHooks.h"
#include "song/MarkStyle.h"
#include "song/Measures.h"
#include "song/MemoryEnvironment.h"
#include "song/MidiMessages.h"
#include "song/SongHooks.h"
#include "song/SongState.h"
#include "song/TrackHold.h"
#include "transform/WorkBuffer.h"

namespace velmora {

namespace {

constexpr int kLastClock = 32767;  // the end of the time range in measures before M2

// One shared state for the whole program: KeyPressureScope sets it, and Selects and OwnerTakes
// read it during the in-place walks.
KeyPressureWidening& Widening() {
    static KeyPressureWidening widening;
    return widening;
}

bool IsKeyPressure(const std::uint8_t* e) {
    return StatusKind(e[2]) == kKeyPressure;
}

bool InPitchRange(const Selection& s, const std::uint8_t* e) {
    return e[3] >= s.P1 && e[3] <= s.P2;
}

// The piece of `note` that continues it in measure `next`, or null.
std::uint8_t* ContinuationIn(MeasureBlock* next, const std::uint8_t* note) {
    std::uint8_t* data = next->Data();
    const std::uint32_t bytes = EventBytes(next);
    for (std::uint32_t o = 0; o < bytes; o += EventSize(data + o)) {
        std::uint8_t* e = data + o;
        // The status is compared first, so the later bytes are read only from an event of the
        // note's own kind. The velocity in e[4] is not compared; status, pitch, off velocity and
        // the continuation bit identify the piece, and the first match wins.
        if (e[2] == note[2] && e[3] == note[3] && e[5] == note[5] && e[7] == kFlagPlain &&
            (e[6] & kContinuedFromPrevious) != 0)
            return e;
    }
    return nullptr;
}

WorkEntry EntryOf(const std::uint8_t* e, std::int32_t duration, const ConductorCursor& at,
                  std::int32_t offset) {
    WorkEntry entry;
    entry.Time = EventTime(e);
    entry.Status = e[2];
    entry.Pitch = e[3];
    entry.OnVelocity = e[4];
    entry.OffVelocity = e[5];
    // This is the length of the whole tied note, not of the piece that lies in this measure.
    entry.TotalDuration = duration;
    entry.ClocksPerBeat = ConductorData(at.Block())->ClocksPerBeat;
    entry.ClocksPerMeasure = static_cast<std::uint16_t>(at.Length());
    entry.SelectionTime = entry.Time + offset;
    return entry;
}

// Whether the collecting walk takes the event of measure n.
bool Collects(const std::uint8_t* e, const CollectOptions& options, const ChangeRegion& region,
              int track, int n, int clocksPerMeasure, std::int32_t& duration, MeasureBlock* block) {
    const Selection& s = region.Region();
    const bool note = IsNoteStatus(e[2]);
    if (note) {
        // Later pieces are skipped because their head brings them along. The flag test also keeps
        // a note that was put back into a later measure, and so carries the mark, from being
        // collected again when the walk gets there.
        if ((e[6] & kContinuedFromPrevious) != 0 || e[7] != kFlagPlain || !InPitchRange(s, e))
            return false;
    } else if (EventFlag(e) != kFlagPlain ||
               (options.NotesOnly && !(options.KeyPressure && IsKeyPressure(e)))) {
        return false;
    }
    // The length is worked out before the filter, which takes it as an argument, and the caller
    // then stores it in the entry.
    duration = note ? TiedLength(block, e) : 0;
    if (region.Filter &&
        !PassesChangeFilter(*region.Filter, {n - s.M1, clocksPerMeasure}, e, duration))
        return false;
    return !options.UseSelectionTest || EventSelected(region.State, s, track, n, e);
}

// Holds tracks T1-T2 from the engine for the whole of a collecting walk.
class SelectedTrackHolds {
public:
    SelectedTrackHolds(int first, int last) {
        for (int t = first; t <= last; ++t) holds_[t].emplace(t);
    }

private:
    // The optionals leave tracks outside the range without a hold; the others are released
    // together when this object goes out of scope.
    std::array<std::optional<TrackHold>, kTrackCount> holds_;
};

enum class WalkStep { Next, Refind, Stop };

// Walks one track's selected measures with the conductor in step, calling
// visit (n, block, conductor, start, end) for each measure that exists. The visit answers Refind
// when it replaced blocks before measure n, so that the walk finds its place again.
template <typename Visit>
void WalkSelectedMeasures(int track, const Selection& s, Visit&& visit) {
    SongConductor conductor(ConductorTrack());
    ConductorCursor at(conductor);
    while (at.Measure() < s.M1) at.Advance();
    // The walk remembers the measure before n instead of n itself, because the visit may replace
    // the block of measure n.
    MeasureBlock* previous = MeasureAt(track, s.M1 - 1);  // the head slot for measure 0
    for (int n = s.M1; n <= s.M2 && previous != nullptr; ++n, at.Advance()) {
        MeasureBlock* block = NextMeasure(previous);
        if (block == nullptr) return;
        // C1 limits only the first measure and C2 only the last, and when M1 equals M2 both apply
        // to the same one. The callers treat both ends as included.
        const int start = n == s.M1 ? s.C1 : 0;
        const int end = n == s.M2 ? s.C2 : kLastClock;
        const WalkStep step = visit(n, block, at, start, end);
        if (step == WalkStep::Stop) return;
        // The link is read again after the visit, so it leads to the block that now stands for
        // measure n. After Refind even the previous block may have been replaced, so measure n is
        // looked up from the track.
        previous = step == WalkStep::Refind ? MeasureAt(track, n) : NextMeasure(previous);
    }
}

// The selected events of one measure of the in-place and ramp walks. A note's later pieces are
// never selected themselves: they follow their head (ActOn).
bool Selects(const std::uint8_t* e, int statusMask, int statusValue, const ChangeRegion& region,
             int n, int clocksPerMeasure, const MeasureBlock* block) {
    if (!IsLive(e) || (IsNoteStatus(e[2]) && (e[6] & kContinuedFromPrevious) != 0)) return false;
    const Selection& s = region.Region();
    // With the widening on, key pressure events pass whatever status the caller asked for, and the
    // selection's pitch range does not apply to them.
    const bool widened = Widening().Mode && IsKeyPressure(e);
    if (!widened) {
        if ((e[2] & statusMask) != statusValue) return false;
        if (IsNoteStatus(e[2]) && !InPitchRange(s, e)) return false;
    }
    // The tied length is worked out only when there is a filter to read it, since finding it means
    // searching the following measures.
    return !region.Filter || PassesChangeFilter(*region.Filter, {n - s.M1, clocksPerMeasure}, e,
                                                IsNoteStatus(e[2]) ? TiedLength(block, e) : 0);
}

// The owner rules of the in-place walks for one selected event.
bool OwnerTakes(const std::uint8_t* e, const ChangeRegion& region, int track, int n) {
    const int owner = region.State.SelectionOwner;
    // In the graph window, widened key pressure is narrowed to the one pitch given to the scope.
    if (Widening().Mode && IsKeyPressure(e) && owner == kOwnerGraph)
        return e[3] == Widening().Pitch;
    // For these two owners the events are tested one by one; for the remaining cases, lying inside
    // the region is enough.
    if (owner == kOwnerEventEditor || owner == kOwnerPianoRoll)
        return EventSelected(region.State, region.Region(), track, n, e);
    return true;
}

int LastTrack(const Selection& s) {
    // T2 may lie beyond the last track, so it is capped before it serves as a loop end or an array
    // index.
    return std::min<int>(s.T2, kTrackCount - 1);
}

// Calls the in-place action on a selected event. A note's later pieces then take the status and
// velocities the action gave its head, so that the tie still joins them and the note sounds and
// ends on one channel; they are found by the head's bytes before the action.
void ActOn(const EventAction& action, MeasureBlock* block, std::uint8_t* e, int value) {
    if (!IsNoteStatus(e[2]) || (e[6] & kContinuesToNext) == 0) {
        action(e, value);
        return;
    }
    // The action may change the status or off velocity by which ContinuationIn recognizes the
    // pieces, so the search needs the old bytes.
    std::uint8_t before[kNoteEventSize];
    std::copy(e, e + kNoteEventSize, before);
    action(e, value);
    // Only status and velocities are passed on. An action that changed the head's pitch would
    // leave the later pieces at the old one.
    ForEachTiedPiece(block, before, [e](std::uint8_t* piece) {
        piece[2] = e[2];
        piece[4] = e[4];
        piece[5] = e[5];
    });
}

}  // namespace

ChangeRegion CurrentChangeRegion() {
    // A null filter makes both selection tests skip the filter step.
    return ChangeRegion{CurrentSelection(), UseChangeFilter() ? &AppliedChangeFilter() : nullptr};
}

std::int32_t TiedLength(const MeasureBlock* block, const std::uint8_t* note) {
    // The length is stored low byte first: 44 and 1 make 300 clocks.
    std::int32_t length = note[8] | (note[9] << 8);
    // Without a block there is nowhere to look for later pieces, so the length of this piece is
    // the answer.
    if (block == nullptr) return length;
    ForEachTiedPiece(const_cast<MeasureBlock*>(block), note,
                     [&](std::uint8_t* piece) { length += piece[8] | (piece[9] << 8); });
    return length;
}

void ForEachTiedPiece(MeasureBlock* block, const std::uint8_t* note,
                      const std::function<void(std::uint8_t* piece)>& visit) {
    bool continues = (note[6] & kContinuesToNext) != 0;
    // The chain ends at a piece that does not continue, at the end of the track, or at the first
    // measure without a matching piece.
    for (MeasureBlock* next = NextMeasure(block); continues && next != nullptr;
         next = NextMeasure(next)) {
        std::uint8_t* piece = ContinuationIn(next, note);
        if (piece == nullptr) break;
        // The bit is read before the visit, so the visitor may rewrite the piece. It must leave
        // the status, pitch and off velocity of note alone, because the next search compares
        // against them.
        continues = (piece[6] & kContinuesToNext) != 0;
        visit(piece);
    }
}

const KeyPressureWidening& KeyPressure() {
    return Widening();
}

KeyPressureScope::KeyPressureScope(int pitch) {
    Widening() = {true, pitch};
}

KeyPressureScope::~KeyPressureScope() {
    // The end of a scope restores the default and not the earlier state, so an inner scope would
    // also switch off an outer one.
    Widening() = {};
}

CollectOutcome CollectSelection(const ReinsertStep& reinsert, const CollectOptions& options,
                                const ChangeRegion& region) {
    WaitCursorScope wait;
    CollectOutcome outcome;
    // One buffer serves the whole walk and is refilled for each measure, so its capacity limits
    // the events of a measure, not of the selection.
    WorkBuffer buffer = AllocateWorkBuffer();
    if (!buffer.Entries) {
        ShowMemoryMessage(kTextNotEnoughMemory);
        return {CollectResult::NoBuffer, 0};
    }
    const Selection& s = region.Region();
    const int lastTrack = LastTrack(s);
    // The selected tracks are held together before the first is changed and released when the
    // function returns.
    SelectedTrackHolds holds(s.T1, lastTrack);
    for (int t = s.T1; t <= lastTrack; ++t) {
        EventInserter inserter(t);
        // Starting at -C1 makes SelectionTime count from the region's first clock: with C1 480 and
        // a first measure of 1920, an event at 100 in the second measure gets 1440 + 100 - 0 =
        // 1540.
        std::int32_t offset = -s.C1;
        bool failed = false;
        WalkSelectedMeasures(
            t, s, [&](int n, MeasureBlock* block, const ConductorCursor& at, int start, int end) {
                std::size_t count = 0;
                std::uint8_t* data = block->Data();
                const std::uint32_t bytes = EventBytes(block);
                for (std::uint32_t o = 0; o < bytes; o += EventSize(data + o)) {
                    std::uint8_t* e = data + o;
                    const int time = EventTime(e);
                    std::int32_t duration = 0;
                    if (time < start || time > end ||
                        !Collects(e, options, region, t, n, at.Length(), duration, block))
                        continue;
                    // When the buffer is full, the rest of the measure is neither collected nor
                    // flagged and stays as it was, and the walk goes on with what it has.
                    if (count == buffer.Capacity) {
                        ShowMemoryMessage(kTextMeasureTooFull);
                        break;
                    }
                    buffer.Entries[count++] = EntryOf(e, duration, at, offset);
                    // The event is flagged and not cut out, so the byte offsets of this loop stay
                    // valid. Its tied length was taken earlier, because the search for pieces
                    // accepts only plain ones and the next step flags them.
                    EventFlag(e) = kFlagRemoved;
                    if (IsNoteStatus(e[2]))
                        ForEachTiedPiece(block, e, [](std::uint8_t* p) { p[7] = kFlagRemoved; });
                }
                outcome.Events += count;
                CollectedMeasure measure{t, n, {buffer.Entries.get(), count}, inserter};
                // The inserter lives for the whole track, so its record is cleared here to make
                // the test below speak of this measure alone.
                inserter.ResetLowestChanged();
                offset += at.Length();
                // The block may be replaced during this call, so data and the event pointers must
                // not be used after it.
                if (!reinsert(measure)) {
                    failed = true;
                    return WalkStep::Stop;
                }
                // Notes moved into an earlier measure replaced the blocks there.
                return inserter.LowestChanged() < n ? WalkStep::Refind : WalkStep::Next;
            });
        if (failed) {
            ShowMemoryMessage(kTextNotEnoughMemory);
            // Measures and tracks finished before the failure keep their changes, and the count
            // includes the events of the failed measure.
            outcome.Result = CollectResult::StepFailed;
            return outcome;
        }
    }
    return outcome;
}

bool PutBackNote(CollectedMeasure& measure, const WorkEntry& e) {
    NoteSpec note;
    note.Time = e.Time;
    note.Status = e.Status;
    note.Pitch = e.Pitch;
    note.OnVelocity = e.OnVelocity;
    note.OffVelocity = e.OffVelocity;
    // Time counts from the start of the measure the note was collected from. The mark tells the
    // new note from plain ones until the change is registered.
    return measure.Inserter.Insert(measure.Measure, note, e.TotalDuration, kFlagMarked, 0);
}

void FinishMarkedChange(const CollectOutcome& outcome, const Selection& undoRegion, int kind,
                        std::span<const int> redrawKinds) {
    // Without a buffer nothing was touched. A failed step still goes on, because by then events
    // have been flagged and some may have been put back.
    if (outcome.Result == CollectResult::NoBuffer) return;
    RegisterMarkedChange(undoRegion, kind);
    MarkSongModified();
    for (int k : redrawKinds) RedrawKind(k);
}

void ForEachSelectedEvent(const EventAction& action, int argument, int statusMask, int statusValue,
                          const ChangeRegion& region) {
    const Selection& s = region.Region();
    for (int t = s.T1; t <= LastTrack(s); ++t) {
        TrackHold hold(t);
        WalkSelectedMeasures(
            t, s, [&](int n, MeasureBlock* block, const ConductorCursor& at, int start, int end) {
                std::uint8_t* data = block->Data();
                // The size is read once per measure, so an action may rewrite bytes but must not
                // change the size of an event or the number of events.
                const std::uint32_t bytes = EventBytes(block);
                for (std::uint32_t o = 0; o < bytes; o += EventSize(data + o)) {
                    std::uint8_t* e = data + o;
                    const int time = EventTime(e);
                    if (time < start || time > end ||
                        !Selects(e, statusMask, statusValue, region, n, at.Length(), block) ||
                        !OwnerTakes(e, region, t, n))
                        continue;
                    ActOn(action, block, e, argument);
                }
                return WalkStep::Next;
            });
    }
}

void ForEachPlacedEvent(const PlacedEventAction& action, int statusMask, int statusValue,
                        const ChangeRegion& region) {
    const Selection& s = region.Region();
    for (int t = s.T1; t <= LastTrack(s); ++t) {
        TrackHold hold(t);
        // With C1 480 and a first measure of 1920, an event at 600 gets position 120 and the
        // second measure starts at 1440.
        std::int64_t measureStart = -std::int64_t{s.C1};  // M1's start from the first clock
        WalkSelectedMeasures(
            t, s, [&](int n, MeasureBlock* block, const ConductorCursor& c, int start, int end) {
                std::uint8_t* data = block->Data();
                const std::uint32_t bytes = EventBytes(block);
                for (std::uint32_t o = 0; o < bytes; o += EventSize(data + o)) {
                    std::uint8_t* e = data + o;
                    const int time = EventTime(e);
                    if (time < start || time > end ||
                        !Selects(e, statusMask, statusValue, region, n, c.Length(), block) ||
                        !OwnerTakes(e, region, t, n))
                        continue;
                    // The action gets the event alone. One that changes a note must carry the
                    // change to the tied pieces itself, as the ramp does through ActOn.
                    action({block, e, t, measureStart + time});
                }
                measureStart += c.Length();
                return WalkStep::Next;
            });
    }
}

int& GraphKeyPressurePitch() {
    static int pitch = 0;
    return pitch;
}

void RampSelectedEvents(const EventAction& action, int startValue, int endValue, int statusMask,
                        int statusValue, const ChangeRegion& region) {
    const Selection& s = region.Region();
    SongConductor conductor(ConductorTrack());
    std::int64_t length = std::int64_t{s.C2} - s.C1;
    ConductorCursor at(conductor);
    while (at.Measure() < s.M1) at.Advance();
    // The last measure is left out because C2 already counts its share: from clock 0 to clock 960
    // of the next measure, with 1920 clocks to a measure, is 2880.
    for (int n = s.M1; n < s.M2; ++n, at.Advance()) length += at.Length();
    const std::int64_t distance = std::int64_t{endValue} - startValue;
    ForEachPlacedEvent(
        [&](const PlacedEvent& p) {
            // A region of a single clock has no length to divide by and gives the start value.
            // Over 2880 clocks from 0 to 127, the event at 1440 gets 63, and one on the last clock
            // gets exactly the end value.
            const std::int64_t value =
                length <= 0 ? startValue : startValue + p.Position * distance / length;
            ActOn(action, p.Block, p.Event, static_cast<int>(value));
        },
        statusMask, statusValue, region);
}

Selection InPlaceUndoRegion(const Selection& selection) {
    Selection region = selection;
    const int measures = SongMeasureCount();
    int last = selection.M2;
    for (int t = selection.T1; t <= LastTrack(selection); ++t) {
        // Measure n + 1 holds pieces of the region's notes while measure n holds one going on.
        int n = selection.M2 + 1;
        for (const MeasureBlock* block = MeasureAt(t, n); block != nullptr && n < measures;
             block = NextMeasure(block), ++n) {
            bool continues = false;
            const std::uint8_t* data = block->Data();
            const std::uint32_t bytes = EventBytes(block);
            for (std::uint32_t o = 0; o < bytes && !continues; o += EventSize(data + o))
                continues = IsNoteStatus(data[o + 2]) && (data[o + 6] & kContinuesToNext) != 0;
            if (!continues) break;
            last = std::max(last, n);
        }
    }
    region.M2 = static_cast<std::uint16_t>(last);
    return region;
}

Selection ChangeUndoRegion(const Selection& selection, SongPosition from) {
    const int measures = SongMeasureCount();
    const int lastMeasure = std::max(0, measures - 1);
    // An empty song has no last measure to read, so the region ends at 0:0. Otherwise the end is
    // the last clock inside the song: a last measure of 1920 clocks gives 1919.
    const int lastClock =
        measures == 0 ? 0 : ConductorData(ConductorMeasureAt(lastMeasure))->ClocksPerMeasure - 1;
    return MakeSelection(selection.T1, from.Measure, from.Clock, selection.T2, lastMeasure,
                         std::max(0, lastClock));
}

}  // namespace velmora
