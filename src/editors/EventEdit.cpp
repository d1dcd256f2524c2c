/*
 * Writes an edited list row back into a track's event data and inserts new events. Both entry
 * points settle pending compaction, work out which measures the change touches, take the undo copy
 * and only then write. Rows hold no pointer: FindRowEvent looks an event up by measure, time,
 * status, first data byte and flag. When an event moves, the old one is marked and stays until the
 * new one is in place, so a failure can turn it back to plain.
 */
#include "editors/EventEdit.h"

#include <algorithm>
#include <cstring>

#include "editors/EditorUndo.h"
#include "song/Compaction.h"
#include "song/Conductor.h"
#include "song/Events.h"
#include "song/Measures.h"
#include "song/SongState.h"
#include "song/TrackHold.h"
#include "song/Undo.h"

namespace velmora {
namespace {

int BeatClocks(int n) {
    const MeasureBlock* b = ConductorMeasureAt(n);
    return b != nullptr ? std::max<int>(1, ConductorData(b)->ClocksPerBeat) : 240;
}

// The row's event in measure n with the flag given: its time, status and first data byte (for
// a note, not a continued piece).
std::uint8_t* FindRowEvent(int track, const EventRow& row, std::uint8_t flag) {
    MeasureBlock* b = MeasureAt(track, row.Measure);
    if (b == nullptr) return nullptr;
    std::uint8_t* data = b->Data();
    const std::uint32_t bytes = EventBytes(b);
    // Events differ in size, so the walk must step by the size of the event it stands on.
    for (std::uint32_t offset = 0; offset < bytes; offset += EventSize(data + offset)) {
        std::uint8_t* e = data + offset;
        if (EventTime(e) != row.Time || e[2] != row.Status || e[3] != row.Data1) continue;
        if (EventFlag(e) != flag) continue;
        if (IsNoteStatus(e[2]) && (e[6] & kContinuedFromPrevious) != 0) continue;
        return e;
    }
    return nullptr;
}

// A plain event wins over a marked one that matches the same row.
std::uint8_t* FindLive(int track, const EventRow& row) {
    if (std::uint8_t* e = FindRowEvent(track, row, kFlagPlain)) return e;
    return FindRowEvent(track, row, kFlagMarked);
}

void SetFlag(int track, std::uint8_t* e, std::uint8_t flag) {
    TrackHold hold(track);
    EventFlag(e) = flag;
}

// The last measure a note of `length` clocks from (n, time) reaches.
int EndMeasure(int n, int time, std::int32_t length) {
    // An end right on the bar line counts as the next measure: time 0 with 960 clocks in a measure
    // of 960 gives n + 1.
    return n + static_cast<int>((static_cast<std::int64_t>(time) + std::max(0, length)) /
                                MeasureClocks(n));
}

int Value(const RowEdit& edit, int field) {
    return edit.Fields[static_cast<std::size_t>(field)].Value;
}

// Takes out the row's old note (found by its mark) with its pieces up to measure last.
void DropOldNote(int track, const EventRow& row, std::uint8_t flag, int last) {
    std::uint8_t* old = FindRowEvent(track, row, flag);
    if (old == nullptr) return;
    // Pieces in later measures are dropped first; the compaction then covers only the measures
    // after the row's own.
    DropContinuations(track, row.Measure, MeasureAt(track, row.Measure), old, false);
    if (last > row.Measure) CompactRange(track, row.Measure + 1, track, last);
}

}  // namespace

// Fields 0 to 3 are measure, beat, clock and channel, with measure, beat and channel counted from
// 1. A note goes on with pitch, on velocity, off velocity and a length in measures, beats and
// clocks; other types have one or two data values. An outcome with neither Applied nor Failed
// means there was nothing to do.
RowEditOutcome ApplyRowEdit(int track, const RowEdit& edit) {
    RowEditOutcome out;
    const EventRow& row = edit.Row;
    // Value indexes the fields unchecked, so their number must match the type before the first
    // call.
    if (!edit.Changed || !IsTrackList(track) ||
        static_cast<int>(edit.Fields.size()) != FieldCount(row.Type))
        return out;
    FlushCompaction();
    // The new place, held inside its measure.
    const int measure = Value(edit, 0) - 1;
    const int cpm = MeasureClocks(measure);
    // With 240 clocks to the beat, beat 3 and clock 10 give 240 * 2 + 10 = 490. A place past the
    // end is held to the measure's last clock.
    const int time =
        std::clamp(BeatClocks(measure) * (Value(edit, 1) - 1) + Value(edit, 2), 0, cpm - 1);
    const auto status = static_cast<std::uint8_t>(StatusOfType(row.Type) + Value(edit, 3) - 1);
    // A move to the place the event already has is handled as a change in place.
    const bool moved = edit.Moved && (measure != row.Measure || time != row.Time);
    const bool note = row.Type == kEventTypeNote;
    // Lengths in 32 bits: thousands of measures of clocks are no 16-bit number.
    const std::int32_t length =
        note ? static_cast<std::int32_t>(row.ClocksPerMeasure) * Value(edit, 7) +
                   row.ClocksPerBeat * Value(edit, 8) + Value(edit, 9)
             : 0;
    const int oldLast = EndMeasure(row.Measure, row.Time, row.Length);
    // The undo copy must span the old note and the new one: a note in measures 5 to 6 moved to
    // measure 2 needs at least 2 to 6.
    const int first = std::min(row.Measure, measure);
    const int last = std::max(oldLast, EndMeasure(measure, time, length));
    // The event is looked up before the copy is taken, so a row that no longer matches leaves the
    // undo level alone.
    if (FindLive(track, row) == nullptr || !PrepareEditorUndo(track, first, last, kUndoEventEdit)) {
        out.Failed = true;
        return out;
    }
    // Looked up again because preparing the undo commits the pending change, after which the
    // earlier pointer may not hold.
    std::uint8_t* e = FindLive(track, row);
    if (e == nullptr) {
        out.Failed = true;
        return out;
    }
    // Starts as the old place and is replaced only at the end, so a move that fails from here on
    // reports where the event still is.
    out.Measure = row.Measure;
    out.Time = row.Time;
    if (note) {
        NoteSpec spec;
        spec.Time = moved ? time : row.Time;
        spec.Status = status;
        spec.Pitch = static_cast<std::uint8_t>(Value(edit, 4));
        spec.OnVelocity = static_cast<std::uint8_t>(Value(edit, 5));
        spec.OffVelocity = static_cast<std::uint8_t>(Value(edit, 6));
        // A length of zero deletes the note. The flag is handed on as found, since the row may
        // match a plain or a marked event.
        if (length == 0) {
            DropOldNote(track, row, EventFlag(e), oldLast);
            out.Applied = out.Deleted = true;
            return out;
        }
        if (moved) {
            // The old note stays, marked, until the new one is written.
            SetFlag(track, e, kFlagMarked);
            if (!InsertNote(track, measure, spec, length, kFlagPlain, 0)) {
                // Puts back the undo copy, then clears a mark still left on the old note so that
                // it is plain again.
                if (UndoPending()) UndoRedo();
                if (std::uint8_t* old = FindRowEvent(track, row, kFlagMarked))
                    SetFlag(track, old, kFlagPlain);
                out.Failed = true;
                return out;
            }
            // Found again by its mark, since e may no longer point at it after the insert.
            DropOldNote(track, row, kFlagMarked, oldLast);
        } else {
            if (!ChangeNote(track, row.Measure, MeasureAt(track, row.Measure), e, spec, length)) {
                if (UndoPending()) UndoRedo();
                out.Failed = true;
                return out;
            }
            // The pieces the note had beyond its new length leave their measures.
            if (oldLast > row.Measure) CompactRange(track, row.Measure + 1, track, oldLast);
        }
    } else {
        ShortEvent bytes{};
        bytes.Status = status;
        // Starting from the row's own bytes keeps a value that has no field of its own.
        bytes.Data1 = row.Data1;
        bytes.Data2 = row.Data2;
        const int v = Value(edit, 4);
        if (row.Type == kEventTypePitchBend) {
            // Spreads -128 to 127 over 14 bits in steps of 64. A value of 0 gives 8192, stored as
            // low byte 0 and high byte 64, the centre.
            const int bend = (v + 128) * 64;
            bytes.Data1 = static_cast<std::uint8_t>(bend & 0x7F);
            bytes.Data2 = static_cast<std::uint8_t>((bend >> 7) & 0x7F);
        } else if (row.Type == kEventTypeProgram) {
            // Programs are shown from 1 and stored from 0.
            bytes.Data1 = static_cast<std::uint8_t>(v - 1);
        } else {
            bytes.Data1 = static_cast<std::uint8_t>(v);
        }
        if (FieldCount(row.Type) > 5) bytes.Data2 = static_cast<std::uint8_t>(Value(edit, 5));
        if (!moved) {
            // Time and flag stay untouched, so the event keeps its position among the others.
            TrackHold hold(track);
            e[2] = bytes.Status;
            e[3] = bytes.Data1;
            e[4] = bytes.Data2;
            MarkSongModified();
        } else {
            SetFlag(track, e, kFlagMarked);
            {
                TrackHold hold(track);
                // Opening the gap can shift the track's data, so e is not used from here on; the
                // mark finds the old event.
                std::uint8_t* gap = OpenEventGap(track, measure, time, kShortEventSize);
                if (gap != nullptr) {
                    bytes.Time = static_cast<std::uint16_t>(time);
                    bytes.Flag = kFlagPlain;
                    std::memcpy(gap, &bytes, sizeof bytes);
                    MarkSongModified();
                }
                if (gap == nullptr) {
                    if (std::uint8_t* old = FindRowEvent(track, row, kFlagMarked))
                        EventFlag(old) = kFlagPlain;
                    out.Failed = true;
                    return out;
                }
            }
            // Only now that the new event is written is the old one flagged for removal and its
            // measure compacted.
            if (std::uint8_t* old = FindRowEvent(track, row, kFlagMarked)) {
                SetFlag(track, old, kFlagRemovedLater);
                CompactMeasure(track, row.Measure);
            }
        }
    }
    out.Applied = true;
    out.Moved = moved;
    if (moved) {
        out.Measure = measure;
        out.Time = time;
    }
    return out;
}

// A type without a status byte, a track that is no list or a negative measure is refused before
// anything changes. The event takes the track's channel, or 0 if the track has none: Channel 10
// gives 9.
bool InsertEvent(int track, int type, int measure, int clock) {
    const std::uint8_t kind = StatusOfType(type);
    if (kind == 0 || !IsTrackList(track) || measure < 0) return false;
    FlushCompaction();
    const int channel = Track(track).Channel == 0 ? 0 : std::min(15, Track(track).Channel - 1);
    const auto status = static_cast<std::uint8_t>(kind + channel);
    constexpr int kNewNoteLength = 240;
    clock = std::clamp(clock, 0, MeasureClocks(measure) - 1);
    // A new note can cross the bar line: at clock 840 of 960 its 240 clocks reach the next
    // measure, so that one belongs in the copy too.
    if (!PrepareEditorUndo(track, measure, EndMeasure(measure, clock, kNewNoteLength),
                           kUndoEventEdit))
        return false;
    if (type == kEventTypeNote) {
        NoteSpec note;
        note.Time = clock;
        // Pitch and velocities keep the defaults of NoteSpec.
        note.Status = status;
        return InsertNote(track, measure, note, kNewNoteLength, kFlagPlain, 0);
    }
    ShortEvent e{};
    e.Time = static_cast<std::uint16_t>(clock);
    e.Status = status;
    // A high byte of 64 with a low byte of 0 is the centre of the bend, so a new event does not
    // detune; key pressure starts on pitch 60.
    e.Data2 = type == kEventTypePitchBend ? 64 : 0;
    e.Data1 = type == kEventTypeKeyPressure ? 60 : 0;
    TrackHold hold(track);
    std::uint8_t* gap = OpenEventGap(track, measure, clock, kShortEventSize);
    if (gap == nullptr) return false;
    std::memcpy(gap, &e, sizeof e);
    MarkSongModified();
    return true;
}

}  // namespace velmora
