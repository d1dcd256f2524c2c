#include "song/Events.h"

#include <algorithm>
#include <cstring>

#include "song/Compaction.h"
#include "song/Conductor.h"
#include "song/Measures.h"
#include "song/MidiMessages.h"
#include "song/SongHooks.h"
#include "song/SongState.h"
#include "song/TimeBase.h"
#include "song/TrackHold.h"

namespace velmora {
namespace {

// Fills a gap with removed events at `time`, so that the engine or a reader finds whole events
// there until the caller writes its own. False when no mix of 10- and 6-byte events fills it.
bool FillWithRemovedEvents(std::uint8_t* at, int size, std::uint16_t time) {
    int notes = size / kNoteEventSize;
    while (notes >= 0 && (size - notes * kNoteEventSize) % kShortEventSize != 0) --notes;
    if (notes < 0) return false;
    const int shorts = (size - notes * kNoteEventSize) / kShortEventSize;
    for (int i = 0; i < notes; ++i, at += kNoteEventSize) {
        const NoteEvent e{time, kNoteOn, 0, 0, 0, 0, kFlagRemovedLater, 0};
        std::memcpy(at, &e, sizeof e);
    }
    for (int i = 0; i < shorts; ++i, at += kShortEventSize) {
        const ShortEvent e{time, kControlChange, 0, 0, kFlagRemovedLater};
        std::memcpy(at, &e, sizeof e);
    }
    return true;
}

bool CanFill(int size) {
    for (int notes = size / kNoteEventSize; notes >= 0; --notes)
        if ((size - notes * kNoteEventSize) % kShortEventSize == 0) return true;
    return false;
}

NoteEvent MakeNote(std::uint16_t time, const NoteSpec& spec, std::uint8_t attribute,
                   std::uint8_t flag, std::uint16_t duration) {
    return NoteEvent{time,      spec.Status, spec.Pitch, spec.OnVelocity, spec.OffVelocity,
                     attribute, flag,        duration};
}

// The measure a note's pieces go into, with its conductor measure. Beyond the song's end the
// last conductor measure stays in force (measures made there copy it).
struct PieceMeasure {
    int n = 0;
    const MeasureBlock* conductor = nullptr;

    explicit PieceMeasure(int measure) : n(measure), conductor(ConductorMeasureAt(measure)) {}
    explicit PieceMeasure(const ConductorCursor& at) : n(at.Measure()), conductor(at.Block()) {}
    [[nodiscard]] int Length() const {
        return std::max<int>(1, ConductorData(conductor)->ClocksPerMeasure);
    }
    void Advance() {
        ++n;
        if (const MeasureBlock* next = NextMeasure(conductor)) conductor = next;
    }
};

// OpenEventGap in the measure after `previous`, which exists. The new block is written whole
// before it replaces the old one.
std::uint8_t* OpenGapAfter(int track, MeasureBlock* previous, int time, int size,
                           bool afterEqualTime = false) {
    MeasureBlock* b = NextMeasure(previous);
    const std::uint8_t* data = b->Data();
    const std::uint32_t bytes = EventBytes(b);
    std::uint32_t front = 0;
    while (front < bytes &&
           (EventTime(data + front) < time || (afterEqualTime && EventTime(data + front) == time)))
        front += EventSize(data + front);
    // Computed in 32 bits: a measure past the 16-bit length is refused, not wrapped.
    MeasureBlock* fresh = AllocateMeasureBlock(bytes + static_cast<std::uint32_t>(size) + 2);
    if (fresh == nullptr) return nullptr;
    std::uint8_t* out = fresh->Data();
    std::memcpy(out, data, front);
    FillWithRemovedEvents(out + front, size,
                          static_cast<std::uint16_t>(std::clamp(time, 0, kEventEnd - 1)));
    std::memcpy(out + front + size, data + front, bytes - front);
    std::memcpy(out + bytes + size, &kEventEnd, 2);
    ReplaceMeasureBlock(track, previous, fresh);
    return out + front;
}

// Opens a gap of `size` bytes at `time` in the cursor's measure, making the measure exist.
// `previous` is the block before that measure when the caller knows it (the piece before), else
// null. Leaves `previous` at the measure's new block.
std::uint8_t* OpenPieceGap(int track, const PieceMeasure& measure, MeasureBlock*& previous,
                           int time, int size) {
    const int n = measure.n;
    if (!EnsureMeasure(track, n)) return nullptr;
    if (previous == nullptr) previous = MeasureAt(track, n - 1);
    std::uint8_t* gap = OpenGapAfter(track, previous, time, size);
    if (gap != nullptr) previous = NextMeasure(previous);
    return gap;
}

// Writes the pieces of a note from `time` in the given measure on. `previous` is the track's
// block before that measure when the caller knows it, else null.
bool InsertPieces(int track, PieceMeasure cursor, int time, const NoteSpec& note,
                  std::int64_t length, std::uint8_t flag, std::uint8_t attribute,
                  MeasureBlock* previous = nullptr) {
    std::int64_t left = length;
    while (left > 0) {
        TrackHold hold(track);
        std::uint8_t* gap = OpenPieceGap(track, cursor, previous, time, kNoteEventSize);
        if (gap == nullptr) return false;
        const std::int64_t piece = std::min<std::int64_t>(left, cursor.Length() - time);
        left -= piece;
        if (left > 0) attribute |= kContinuesToNext;
        const NoteEvent e = MakeNote(static_cast<std::uint16_t>(time), note, attribute, flag,
                                     static_cast<std::uint16_t>(piece));
        std::memcpy(gap, &e, sizeof e);
        time = 0;
        attribute = kContinuedFromPrevious;
        cursor.Advance();
    }
    return true;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const NoteSpec& note) {
    return out << "NoteSpec{Time " << note.Time << ", Status 0x" << std::hex << int(note.Status)
               << std::dec << ", Pitch " << int(note.Pitch) << ", On " << int(note.OnVelocity)
               << ", Off " << int(note.OffVelocity) << "}";
}

std::uint8_t* OpenEventGap(int track, int n, int time, int size) {
    if (!IsTrackList(track) || size <= 0 || !CanFill(size)) return nullptr;
    if (!EnsureMeasure(track, n)) return nullptr;
    return OpenGapAfter(track, MeasureAt(track, n - 1), time, size);
}

bool InsertNote(int track, int n, const NoteSpec& note, std::int32_t length, std::uint8_t flag,
                std::uint8_t attribute) {
    return EventInserter(track).Insert(n, note, length, flag, attribute);
}

EventInserter::EventInserter(int track)
    : track_(track), conductor_(ConductorTrack()), cursor_(conductor_) {
    Rewind();
}

void EventInserter::Rewind() {
    cursor_ = ConductorCursor(conductor_);
    previous_ = IsTrackList(track_) ? ListHead(track_) : nullptr;
}

void EventInserter::MoveTo(int n) {
    if (n < cursor_.Measure()) Rewind();
    while (cursor_.Measure() < n) {
        if (previous_ != nullptr) previous_ = NextMeasure(previous_);
        cursor_.Advance();
    }
}

bool EventInserter::Insert(int n, const NoteSpec& note, std::int32_t length, std::uint8_t flag,
                           std::uint8_t attribute) {
    if (!IsTrackList(track_) || !IsNoteStatus(note.Status)) return false;
    WaitCursorScope wait;
    if (length < 1) length = 1;
    // Where the note starts: a time past its measure carries on into the following ones, a time
    // before it is found along the song from its start, and before the song's start the note
    // starts at 0:0.
    std::int64_t time = note.Time;
    if (n < 0 || time < 0) {
        std::int64_t start = 0;
        if (n >= 0) {
            MoveTo(n);
            start = std::max<std::int64_t>(0, cursor_.StartClock() + time);
        }
        Rewind();
        ConductorCursor at(conductor_);
        at.AdvanceTo(start);
        MoveTo(at.Measure());
        time = start - cursor_.StartClock();
    } else {
        MoveTo(n);
        while (time >= cursor_.Length()) {
            time -= cursor_.Length();
            MoveTo(cursor_.Measure() + 1);
        }
    }
    lowestChanged_ = std::min(lowestChanged_, cursor_.Measure());
    return InsertPieces(track_, PieceMeasure(cursor_), static_cast<int>(time), note, length, flag,
                        attribute, previous_);
}

bool EventInserter::InsertShort(int n, const ShortEvent& event, bool afterEqualTime) {
    if (!IsTrackList(track_) || n < 0 || IsNoteStatus(event.Status)) return false;
    MoveTo(n);
    TrackHold hold(track_);
    if (!EnsureMeasure(track_, n)) return false;
    if (previous_ == nullptr) previous_ = MeasureAt(track_, n - 1);
    ShortEvent e = event;
    e.Time = static_cast<std::uint16_t>(std::min<int>(e.Time, cursor_.Length() - 1));
    std::uint8_t* gap = OpenGapAfter(track_, previous_, e.Time, kShortEventSize, afterEqualTime);
    if (gap == nullptr) return false;
    std::memcpy(gap, &e, sizeof e);
    lowestChanged_ = std::min(lowestChanged_, n);
    return true;
}

bool InsertChord(const StepChord& chord, std::uint8_t flag) {
    if (chord.Duration == 0) return true;
    if (chord.Count < 1 || chord.Count > 16 || chord.Channel > 15 || !IsTrackList(chord.Track) ||
        chord.Measure >= kMaxMeasures)
        return false;
    PieceMeasure cursor(chord.Measure);
    // The chord's clock is not carried into later measures: it must lie inside its measure.
    if (chord.Clock >= cursor.Length()) return false;
    WaitCursorScope wait;
    const int size = chord.Count * kNoteEventSize;
    int time = chord.Clock;
    std::int64_t left = chord.Duration;
    std::uint8_t attribute = 0;
    MeasureBlock* previous = nullptr;
    while (left > 0) {
        TrackHold hold(chord.Track);
        std::uint8_t* gap = OpenPieceGap(chord.Track, cursor, previous, time, size);
        if (gap == nullptr) return false;
        const std::int64_t piece = std::min<std::int64_t>(left, cursor.Length() - time);
        left -= piece;
        if (left > 0) attribute |= kContinuesToNext;
        for (int i = 0; i < chord.Count; ++i) {
            const NoteEvent e{static_cast<std::uint16_t>(time),
                              ChannelStatus(kNoteOn, chord.Channel),
                              chord.Pitches[i],
                              chord.OnVelocities[i],
                              chord.OffVelocities[i],
                              attribute,
                              flag,
                              static_cast<std::uint16_t>(piece)};
            std::memcpy(gap + i * kNoteEventSize, &e, sizeof e);
        }
        time = 0;
        attribute = kContinuedFromPrevious;
        cursor.Advance();
    }
    return true;
}

void DropContinuations(int track, int n, MeasureBlock* block, std::uint8_t* note, bool keepNote) {
    if (!IsTrackList(track) || block == nullptr || note == nullptr) return;
    // Everything needed from the note is taken now: compaction below moves and frees it.
    const std::uint8_t pitch = note[3];
    const std::uint8_t attribute = note[6];
    if (keepNote && (attribute & kContinuesToNext) == 0) return;
    TrackHold hold(track);
    bool continues = (attribute & kContinuesToNext) != 0;
    for (MeasureBlock* next = NextMeasure(block); continues && next != nullptr;
         next = NextMeasure(next)) {
        std::uint8_t* data = next->Data();
        const std::uint32_t bytes = EventBytes(next);
        std::uint8_t* piece = nullptr;
        for (std::uint32_t offset = 0; offset < bytes; offset += EventSize(data + offset)) {
            std::uint8_t* e = data + offset;
            if (IsNoteStatus(e[2]) && e[3] == pitch && IsLive(e) &&
                (e[6] & kContinuedFromPrevious) != 0) {
                piece = e;
                break;
            }
        }
        if (piece == nullptr) break;
        piece[7] = kFlagRemovedLater;
        continues = (piece[6] & kContinuesToNext) != 0;
    }
    if (!keepNote) {
        note[7] = kFlagRemovedLater;
        CompactMeasure(track, n);
    }
    MarkSongModified();
}

bool ChangeNote(int track, int n, MeasureBlock* block, std::uint8_t* note, const NoteSpec& newNote,
                std::int32_t newLength) {
    if (!IsTrackList(track) || n < 0 || !IsNoteStatus(newNote.Status)) return false;
    if (newLength < 1) newLength = 1;
    if (block == nullptr || note == nullptr) {
        if (!EnsureMeasure(track, n)) return false;
        return InsertNote(track, n, newNote, newLength, kFlagPlain, 0);
    }
    // A note that moves is taken out and inserted at its new place: written in place it would
    // break the measure's time order, or land in a measure that cannot hold its time.
    if (newNote.Time != EventTime(note)) {
        DropContinuations(track, n, block, note, false);
        return InsertNote(track, n, newNote, newLength, kFlagPlain, 0);
    }
    TrackHold hold(track);
    DropContinuations(track, n, block, note, true);
    const int time = EventTime(note);
    const int room = std::max(0, ConductorData(ConductorMeasureAt(n))->ClocksPerMeasure - time - 1);
    NoteEvent e;
    std::memcpy(&e, note, sizeof e);
    e.Status = newNote.Status;
    e.Pitch = newNote.Pitch;
    e.OnVelocity = newNote.OnVelocity;
    e.OffVelocity = newNote.OffVelocity;
    e.Flag = kFlagPlain;
    const bool fits = newLength <= room;
    e.Duration = static_cast<std::uint16_t>(fits ? newLength : room);
    e.Attribute = fits ? 0 : kContinuesToNext;
    std::memcpy(note, &e, sizeof e);
    MarkSongModified();
    if (fits) return true;
    NoteSpec rest = newNote;
    rest.Time = 0;
    return InsertNote(track, n + 1, rest, newLength - room, kFlagPlain, kContinuedFromPrevious);
}

void CutTies(int track, int n, std::uint8_t bits, std::uint8_t flag) {
    if (!IsTrackList(track) || n < 0) return;
    MeasureBlock* b = MeasureAt(track, n);
    if (b == nullptr) return;
    TrackHold hold(track);
    std::uint8_t* data = b->Data();
    const std::uint32_t bytes = EventBytes(b);
    bool changed = false;
    for (std::uint32_t offset = 0; offset < bytes; offset += EventSize(data + offset)) {
        std::uint8_t* e = data + offset;
        if (!IsNoteStatus(e[2]) || !IsLive(e) || (e[6] & bits) == 0) continue;
        e[6] = static_cast<std::uint8_t>(e[6] & ~bits);
        e[7] = flag;
        changed = true;
    }
    if (changed) MarkSongModified();
}

}  // namespace velmora
