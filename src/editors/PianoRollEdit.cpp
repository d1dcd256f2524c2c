/*
 * Hit-tests notes, puts one note in a new form, and drags all notes of a pitch to another. Both
 * edits rely on event flags to tell old from new: what they write or change is marked, while
 * untouched notes stay plain. Older marks must therefore be flushed before an edit begins, and the
 * flags are changed inside a TrackHold. Insertions may replace measure blocks, so notes are copied
 * into specs or looked up again, not kept by address across them.
 */
#include "editors/PianoRollEdit.h"

#include <algorithm>
#include <vector>

#include "editors/EditorUndo.h"
#include "song/Compaction.h"
#include "song/Measures.h"
#include "song/PitchStyle.h"
#include "song/Selection.h"
#include "song/SongState.h"
#include "song/TrackHold.h"
#include "song/Undo.h"

namespace velmora {
namespace {

NoteEvent& NoteOf(std::uint8_t* e) {
    return *reinterpret_cast<NoteEvent*>(e);
}

// Calls f for each note event of a track measure.
template <class F>
void EachNote(MeasureBlock* block, F f) {
    // A missing measure has no notes, so callers can pass the result of a lookup straight in.
    if (block == nullptr) return;
    std::uint8_t* data = block->Data();
    const std::uint32_t bytes = EventBytes(block);
    for (std::uint32_t o = 0; o < bytes; o += EventSize(data + o)) {
        if (IsNoteStatus(data[o + 2])) f(data + o);
    }
}

// The note's pieces as they lie now: the first with its flag, then the pieces that continue it.
std::vector<std::uint8_t*> PiecesOf(int track, int n, std::uint16_t time, std::uint8_t status,
                                    std::uint8_t pitch, std::uint8_t flag) {
    // The flag lets the same search tell two notes apart that share time, status and pitch, as the
    // old and new form of a note can.
    std::vector<std::uint8_t*> pieces;
    MeasureBlock* block = MeasureAt(track, n);
    EachNote(block, [&](std::uint8_t* e) {
        const NoteEvent& note = NoteOf(e);
        // Only the first match is taken, so one of two identical notes is left alone.
        if (pieces.empty() && note.Flag == flag && note.Time == time && note.Status == status &&
            note.Pitch == pitch)
            pieces.push_back(e);
    });
    // The chain is followed by the tie bits, one measure at a time. It ends at a piece without a
    // tie onwards, or where the next measure has no matching piece.
    while (!pieces.empty() && (NoteOf(pieces.back()).Attribute & kContinuesToNext) != 0) {
        block = block != nullptr ? NextMeasure(block) : nullptr;
        std::uint8_t* piece = nullptr;
        EachNote(block, [&](std::uint8_t* e) {
            const NoteEvent& note = NoteOf(e);
            if (piece == nullptr && note.Flag == flag && note.Pitch == pitch &&
                (note.Attribute & kContinuedFromPrevious) != 0)
                piece = e;
        });
        if (piece == nullptr) break;
        pieces.push_back(piece);
    }
    return pieces;
}

// The last measure a note of the length starting at (n, time) reaches.
int LastMeasureOf(int n, int time, int length) {
    // A note ending exactly on a bar line does not reach the next measure. With measures of 960
    // clocks, time 720 and length 1200 make 1920; one measure is taken off, 960 is not more than
    // 960, and the result is n + 1.
    int last = n;
    long rest = static_cast<long>(time) + length;
    while (rest > MeasureClocks(last)) rest -= MeasureClocks(last++);
    return last;
}

}  // namespace

TrackNote PianoNoteAt(int track, int n, int clock, int pitch, int zoom, ClockSpan* span) {
    if (!IsTrackList(track) || n < 0 || pitch < 0 || pitch > 127) return {};
    const std::uint8_t* hit = nullptr;
    ClockSpan hitSpan;
    EachNote(MeasureAt(track, n), [&](std::uint8_t* e) {
        const NoteEvent& note = NoteOf(e);
        // EachNote cannot be stopped, so once a note is hit the remaining ones are passed over
        // here. The first hit in stored order wins.
        if (hit != nullptr || !IsLive(e) || note.Pitch != pitch) return;
        const ClockSpan s = NoteHitSpan(note.Time, note.Duration, zoom);
        if (s.Contains(clock)) {
            hit = e;
            hitSpan = s;
        }
    });
    if (hit == nullptr) return {};
    if (span != nullptr) *span = hitSpan;
    // The hit may be a later piece of a tied note; FindTrackNote goes back from it to the first,
    // while the span stays that of the piece under the mouse.
    return FindTrackNote(track, n, EventTime(hit), pitch);
}

NoteSpec SpecOf(const TrackNote& note) {
    NoteSpec spec;
    if (!note) return spec;
    const NoteEvent& e = note.Note();
    spec.Time = e.Time;
    spec.Status = e.Status;
    spec.Pitch = e.Pitch;
    spec.OnVelocity = e.OnVelocity;
    spec.OffVelocity = e.OffVelocity;
    return spec;
}

NoteChange ReplaceTrackNote(int track, const TrackNote& note, int n, const NoteSpec& spec,
                            int length, int undoKind) {
    if (!note || !IsTrackList(track) || n < 0 || length < 1 || spec.Pitch > 127 ||
        !IsNoteStatus(spec.Status))
        return NoteChange::Refused;
    // Everything needed of the old note is copied out now, because the flush, the undo copy and
    // the insertion may leave its address stale.
    const NoteSpec old = SpecOf(note);
    const int oldMeasure = note.Measure;
    const int oldLast = LastMeasureOf(oldMeasure, old.Time, TrackNoteLength(track, note));
    const int newLast = LastMeasureOf(n, std::max(0, spec.Time), length);
    const int first = std::min(oldMeasure, n);
    // The range spans the old and the new form, whichever way the note moved, plus one measure.
    // Moving a one-measure note from measure 5 to 2 gives 2 to 6.
    const int last = std::max(oldLast, newLast) + 1;
    // Marks left by step entry go first, so that the new form's marks are the only ones.
    FlushCompaction();
    if (!PrepareEditorUndo(track, first, last, undoKind)) return NoteChange::Refused;
    // The engine never plays the old and the new form together.
    TrackHold whole(track);
    // The new form goes in marked, so that it can be told from the old note and taken out again.
    const bool written = InsertNote(track, n, spec, length, kFlagMarked, 0);
    {
        TrackHold hold(track);
        if (written) {
            // Searching for the plain flag passes over the new form, which is still marked, even
            // if it has the same time and pitch.
            const auto pieces = PiecesOf(track, oldMeasure, static_cast<std::uint16_t>(old.Time),
                                         old.Status, old.Pitch, kFlagPlain);
            for (std::uint8_t* piece : pieces) NoteOf(piece).Flag = kFlagRemovedLater;
        } else {
            // The insertion may have failed after some pieces were written. After the flush above,
            // marked notes in this range can only be those pieces, so they are the ones to go.
            for (int m = first; m <= std::min(last, ListMeasureCount(track) - 1); ++m) {
                EachNote(MeasureAt(track, m), [](std::uint8_t* e) {
                    if (NoteOf(e).Flag == kFlagMarked) NoteOf(e).Flag = kFlagRemovedLater;
                });
            }
        }
        Track(track).Flags |= kTrackPlay;
    }
    // Compaction comes last, as it acts on the flags set above. The extra measure in the range may
    // lie past the end of the track, hence the limit.
    CompactRange(track, first, track, std::min(last, ListMeasureCount(track) - 1));
    return written ? NoteChange::Done : NoteChange::NoMemory;
}

PitchDrag DragPitch(int track, int from, int to, bool copy) {
    if (!IsTrackList(track) || from == to || from < 0 || from > 127 || to < 0 || to > 127)
        return PitchDrag::Nothing;
    // Older marks and any pending change are settled first, since this drag uses the marked flag
    // for its own notes.
    FlushCompaction();
    CommitPendingChange();
    // The notes are collected before any copy goes in: an insertion replaces measure blocks.
    struct Found {
        int Measure;
        NoteSpec Spec;
        int Duration;
        std::uint8_t Attribute;
    };
    std::vector<Found> found;
    bool any = false;
    {
        TrackHold hold(track);
        // Counts along with the block walk, so that each copied note knows the measure it goes
        // into.
        int n = 0;
        for (MeasureBlock* b = NextMeasure(ListHead(track)); b != nullptr;
             b = NextMeasure(b), ++n) {
            EachNote(b, [&](std::uint8_t* e) {
                NoteEvent& note = NoteOf(e);
                // Notes carrying any other flag are left out, both from the move and from the
                // copy.
                if (note.Pitch != from || note.Flag != kFlagPlain) return;
                any = true;
                if (!copy) {
                    // Without copy the pitch is changed in place, which neither moves events nor
                    // needs memory. Pieces of a tied note are each visited in their own measure,
                    // so the whole note moves.
                    note.Pitch = static_cast<std::uint8_t>(to);
                    note.Flag = kFlagMarked;
                    return;
                }
                NoteSpec spec;
                spec.Time = note.Time;
                spec.Status = note.Status;
                spec.Pitch = static_cast<std::uint8_t>(to);
                spec.OnVelocity = note.OnVelocity;
                spec.OffVelocity = note.OffVelocity;
                // Each piece is recorded with its own duration and tie bits, so a tied note is
                // copied piece by piece and keeps its ties.
                found.push_back({n, spec, note.Duration, note.Attribute});
            });
        }
    }
    // With no plain note of the pitch, nothing has been changed and nothing is registered for
    // undo.
    if (!any) return PitchDrag::Nothing;
    if (!copy) {
        MarkSongModified();
        // The move is registered by its two pitches alone; no list of notes is passed on.
        RegisterPitchDrag(track, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to));
        return PitchDrag::Done;
    }
    bool whole = true;
    TrackHold hold(track);  // the engine sees the drag whole, also when it stops short
    EventInserter inserter(track);
    for (const Found& f : found) {
        // The stored attribute goes in with each piece, and the mark makes the copies known to the
        // registration below.
        if (!inserter.Insert(f.Measure, f.Spec, f.Duration, kFlagMarked, f.Attribute)) {
            whole = false;
            break;
        }
    }
    // An empty song would give -1, so measure 0 is used at least.
    const int last = std::max(SongMeasureCount() - 1, 0);
    // Reached after a failed insertion too, so the copies already made can be undone. The
    // selection runs from the first clock of the track to the last clock of its last measure.
    RegisterMarkedChange(MakeSelection(track, 0, 0, track, last, MeasureClocks(last) - 1),
                         kUndoDragPitch);
    return whole ? PitchDrag::Done : PitchDrag::NoMemory;
}

}  // namespace velmora
