/*
 * Turns a time-ordered stream of MIDI bytes, messages or whole notes into the measure blocks of
 * one track. Events of the current measure collect in a staging buffer; when the clock reaches the
 * bar line, CloseMeasure extends the sounding notes to it and WriteMeasure merges the staged
 * events with those already in the measure. OpenMeasure then starts a continuation piece for each
 * note still sounding. Finish has to be called at the end, because the destructor only releases
 * the buffer and writes nothing. A status set by Fail stops all further input.
 */
#include "song/MeasureBuilder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "resources/TextIds.h"
#include "song/Conductor.h"
#include "song/Heap.h"
#include "song/Measures.h"
#include "song/MemoryEnvironment.h"
#include "song/MidiMessages.h"
#include "song/SongRef.h"
#include "song/StagingBuffer.h"

namespace velmora {

namespace {

constexpr std::size_t kMinStaging = 2048;
constexpr std::size_t kMaxStaging = 16384;
constexpr std::size_t kStagingStep = 1024;
constexpr std::size_t kStagingReserve = 12;  // room a staged event always needs
constexpr std::uint8_t kDefaultOffVelocity = 64;

// Links are unaligned 32-bit references inside packed records.
SongRef LoadRef(const std::uint8_t* link) {
    SongRef ref;
    std::memcpy(&ref, link, sizeof ref);
    return ref;
}
void StoreRef(std::uint8_t* link, SongRef ref) {
    std::memcpy(link, &ref, sizeof ref);
}

NoteEvent* NoteAt(std::uint8_t* p) {
    return reinterpret_cast<NoteEvent*>(p);
}

// Bytes of the events a merge keeps (Flag below 2), walking no further than the data.
std::size_t KeptBytes(const std::uint8_t* data, std::size_t length) {
    std::size_t kept = 0;
    std::size_t at = 0;
    while (at + 2 <= length && !IsEventEnd(data + at)) {
        if (at + 3 > length) break;  // the status byte itself lies outside the data
        std::size_t size = static_cast<std::size_t>(EventSize(data + at));
        if (at + size > length) break;
        if (EventFlag(data + at) < 2) kept += size;
        at += size;
    }
    return kept;
}

}  // namespace

int MeasureBuildStatusText(MeasureBuildStatus status) {
    switch (status) {
        case MeasureBuildStatus::OutOfMemory:
            return kTextNotEnoughMemory;
        case MeasureBuildStatus::MeasureTooLarge:
            return kTextMeasureDataTooLong;
        case MeasureBuildStatus::TooManyMeasures:
            return kTextBeyondMaxMeasures;
        case MeasureBuildStatus::Ok:
        case MeasureBuildStatus::OutOfOrder:
            break;
    }
    return 0;
}

namespace {

// EnsureSongMeasure stays empty here, so WriteMeasure has missing measures made through
// EnsureMeasure and does not append blocks itself.
MeasureTarget SongTrackTarget(int track, ConductorSource* conductor) {
    MeasureTarget t;
    t.Track = &Track(track);
    t.Conductor = conductor;
    t.EnsureMeasure = [track](int n) { return EnsureMeasure(track, n); };
    return t;
}

}  // namespace

// A song track sets songList_, which makes Hold use a TrackHold and WriteMeasure use
// ReplaceMeasureBlock. Both target_ and cursor_ refer to songConductor_, so it has to be
// constructed before them.
MeasureBuilder::MeasureBuilder(int track, MeasureBuilderOptions options)
    : songList_(track),
      songConductor_(ConductorTrack()),
      target_(SongTrackTarget(track, &*songConductor_)),
      cursor_(*songConductor_) {
    Start(options);
}

// The cursor is built from target_, not from the parameter, which has been moved from by then. The
// target's Conductor must not be null, as it is dereferenced at once.
MeasureBuilder::MeasureBuilder(MeasureTarget target, MeasureBuilderOptions options)
    : target_(std::move(target)), cursor_(*target_.Conductor) {
    Start(options);
}

void MeasureBuilder::Start(MeasureBuilderOptions options) {
    // slot_ is the address of the link that leads to a measure, not of the measure itself. It
    // starts at the track record's list head.
    slot_ = reinterpret_cast<std::uint8_t*>(target_.Track) + offsetof(TrackRecord, FirstMeasure);
    std::size_t size = options.StagingBytes;
    if (size == 0) {
        std::int64_t half = (CurrentSystemMemory().FreeSpace() - kHeapReserve + FreeBytes()) / 2;
        // Half of 10000 bytes free would be used as 5000; a half of 1000 is raised to 2048 and one
        // of 50000 cut to 16384.
        size = static_cast<std::size_t>(std::clamp<std::int64_t>(half, kMinStaging, kMaxStaging));
    }
    // OpenMeasure relies on this minimum: 64 continuation pieces of 10 bytes need 640.
    size = std::max(size, kMinStaging);
    for (;;) {
        staging_ = static_cast<std::uint8_t*>(StagingAlloc(size));
        // From 4096 the attempts go 4096, 3072, 2048 and then stop, so a buffer below the minimum
        // is never requested.
        if (staging_ != nullptr || size < kMinStaging + kStagingStep) break;
        size -= kStagingStep;
    }
    if (staging_ == nullptr) {
        status_ = MeasureBuildStatus::OutOfMemory;
        return;
    }
    stagingSize_ = size;
    OpenMeasure();
}

MeasureBuilder::~MeasureBuilder() {
    // The comparison keeps the destructor from freeing a staging buffer that has since taken the
    // place of this one.
    if (staging_ != nullptr && StagingBuffer() == staging_) StagingFree();
}

// Brackets every change to blocks or links that others can already reach. Calls come in pairs and
// must not nest, as there is only one hold_ to fill and reset. The target's Suspend and Resume are
// optional.
void MeasureBuilder::Hold(bool on) {
    if (songList_ >= 0) {
        if (on) {
            hold_.emplace(songList_);
        } else {
            hold_.reset();
        }
    }
    const std::function<void()>& f = on ? target_.Suspend : target_.Resume;
    if (f) f();
}

// ---- Input --------------------------------------------------------------------------------

MeasureBuildStatus MeasureBuilder::Feed(std::int64_t clock, std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) {
        // Real-time bytes may stand between the data bytes of another message, so they must not
        // disturb the running status or the data count.
        if (IsRealTimeByte(b)) continue;
        if (b >= kSysexStart) {  // system messages end the running status; their data is skipped
            runningStatus_ = 0;
            dataCount_ = 0;
            continue;
        }
        if (IsStatusByte(b)) {
            runningStatus_ = b;
            dataCount_ = 0;
            continue;
        }
        // Data bytes with no status in force, such as the contents of a system message, are
        // dropped.
        if (runningStatus_ == 0) continue;
        data_[dataCount_++] = b;
        const int need = ChannelDataBytes(runningStatus_);
        if (dataCount_ < need) continue;
        // Only the data count is reset and the status stays in force: 0x90 0x3C 0x40 0x3E 0x40
        // gives two note-ons. Both are members, so a message may also be split across two calls.
        dataCount_ = 0;
        MeasureBuildStatus s = Message(clock, runningStatus_, data_[0], need == 2 ? data_[1] : 0);
        if (s != MeasureBuildStatus::Ok) return s;
    }
    return status_;
}

MeasureBuildStatus MeasureBuilder::FeedMessage(std::int64_t clock, std::uint8_t status,
                                               std::uint8_t data1, std::uint8_t data2) {
    if (!IsChannelStatus(status)) return status_;
    // Drops a message left half-read by Feed, and makes this status the running one for any data
    // bytes fed next.
    runningStatus_ = status;
    dataCount_ = 0;
    if (ChannelDataBytes(status) == 1) data2 = 0;
    return Message(clock, status, data1 & 0x7F, data2 & 0x7F);
}

MeasureBuildStatus MeasureBuilder::Message(std::int64_t clock, std::uint8_t status,
                                           std::uint8_t data1, std::uint8_t data2) {
    if (status_ != MeasureBuildStatus::Ok || finished_) return status_;
    // Returned without Fail: the late message is ignored, lastClock_ stays, and the builder goes
    // on accepting input.
    if (clock < lastClock_) return MeasureBuildStatus::OutOfOrder;
    lastClock_ = clock;
    // Whole notes that are due end before the move, since moving first would carry them over bar
    // lines past their end. A note due at this very clock therefore ends before the new event is
    // staged.
    if (!EndDueNotes(clock) || !MoveTo(clock)) return status_;
    const std::uint8_t kind = StatusKind(status);
    // A note-on with velocity 0 counts as a note-off. It is passed on with velocity 0, which makes
    // EndNote keep the release velocity the note started with.
    if (kind == kNoteOn && data2 > 0) {
        NoteOn(clock, status, data1, data2, kDefaultOffVelocity);
    } else if (kind == kNoteOff || kind == kNoteOn) {
        NoteOff(clock, status, data1, kind == kNoteOff ? data2 : 0);
    } else {
        // Event times count from the start of the measure: clock 1000 in a measure starting at 960
        // is stored as 40.
        ShortEvent e{static_cast<std::uint16_t>(clock - cursor_.StartClock()), status, data1,
                     ChannelDataBytes(status) == 1 ? std::uint8_t{0} : data2, kFlagPlain};
        if (!Stage(&e, sizeof e)) Fail(MeasureBuildStatus::MeasureTooLarge);
    }
    return status_;
}

MeasureBuildStatus MeasureBuilder::FeedNote(std::int64_t clock, std::uint8_t channel,
                                            std::uint8_t pitch, std::uint8_t onVelocity,
                                            std::uint8_t offVelocity, std::int64_t length) {
    if (status_ != MeasureBuildStatus::Ok || finished_) return status_;
    if (clock < lastClock_) return MeasureBuildStatus::OutOfOrder;
    lastClock_ = clock;
    if (!EndDueNotes(clock) || !MoveTo(clock)) return status_;
    const std::uint8_t status = ChannelStatus(kNoteOn, channel);
    Sounding* note = NoteOn(clock, status, pitch & 0x7F,
                            std::max<std::uint8_t>(1, onVelocity & 0x7F), offVelocity & 0x7F);
    // NoteOn gives null when all slots are taken or staging failed. Setting due makes this a whole
    // note, which EndDueNotes or Finish ends and NoteOff passes over.
    if (note != nullptr) {
        note->due = clock + std::max<std::int64_t>(1, length);
        ++wholeNotes_;
    }
    return status_;
}

MeasureBuilder::Sounding* MeasureBuilder::NextDue() {
    Sounding* next = nullptr;
    if (wholeNotes_ == 0) return next;
    ForEachSounding([&](Sounding& note) {
        // A due of -1 marks a note that waits for its note-off, so it is never a candidate here.
        if (note.due >= 0 && (next == nullptr || note.due < next->due)) next = &note;
    });
    return next;
}

bool MeasureBuilder::EndDueNotes(std::int64_t clock) {
    // The next note is looked up afresh each time, because EndNote releases the slot and MoveTo
    // may fail and clear them all.
    for (Sounding* note = NextDue(); note != nullptr && note->due <= clock; note = NextDue()) {
        if (!MoveTo(note->due)) return false;
        EndNote(*note, note->due, 0);
    }
    return status_ == MeasureBuildStatus::Ok;
}

MeasureBuildStatus MeasureBuilder::Finish(std::int64_t endClock) {
    if (status_ != MeasureBuildStatus::Ok || finished_) return status_;
    endClock = std::max(endClock, lastClock_);
    // Notes never run past the last measure a song can hold.
    const std::int64_t limit = AbsoluteClock(*target_.Conductor, {kMaxMeasures, 0});
    auto endAt = [&](Sounding& note, std::int64_t clock) {
        clock = std::min(clock, limit);
        // Moving to the limit itself would open a measure too many and fail. One clock earlier
        // stays in the last measure, while the note still gets its full length up to the limit.
        if (!MoveTo(clock == limit ? clock - 1 : clock)) return false;
        EndNote(note, clock, 0);
        return true;
    };
    // In time order: whole notes at their ends, the others at endClock.
    bool othersEnded = false;
    // With endClock 1000 and whole notes due at 500 and 1500, the order is 500, then the open
    // notes at 1000, then 1500. MoveTo only goes forward, so any other order would end notes in
    // the wrong measure.
    while (soundingCount_ > 0) {
        Sounding* next = NextDue();
        if (!othersEnded && soundingCount_ > wholeNotes_ &&
            (next == nullptr || next->due > endClock)) {
            bool failed = false;
            ForEachSounding([&](Sounding& note) {
                if (!failed && note.used && note.due < 0) failed = !endAt(note, endClock);
            });
            if (failed) return status_;
            othersEnded = true;
            continue;
        }
        if (next == nullptr || !endAt(*next, next->due)) break;
    }
    // No note is sounding by now, so this only writes what is still staged.
    if (status_ == MeasureBuildStatus::Ok) CloseMeasure();
    finished_ = true;
    return status_;
}

// ---- Measures -----------------------------------------------------------------------------

bool MeasureBuilder::MoveTo(std::int64_t clock) {
    while (clock >= cursor_.StartClock() + cursor_.Length()) {
        // Measures can be skipped only when both are zero: staged events still need writing, and a
        // sounding note needs a piece in each measure it crosses.
        if (soundingCount_ == 0 && staged_ == 0) {
            cursor_.AdvanceTo(clock);  // nothing to carry: skip the empty measures at once
        } else {
            // Closing comes before the cursor advances, because it reads the measure's number,
            // start and length from the cursor.
            if (!CloseMeasure()) return false;
            cursor_.Advance();
        }
        if (cursor_.Measure() >= kMaxMeasures) {
            Fail(MeasureBuildStatus::TooManyMeasures);
            return false;
        }
        OpenMeasure();
    }
    return true;
}

void MeasureBuilder::OpenMeasure() {
    staged_ = 0;
    if (soundingCount_ == 0) return;
    // Notes sounding over the bar line go on in a piece at clock 0, in the order of their
    // note-ons: the order of their pieces in the previous measure, by which readers pair the
    // pieces of a tied note.
    Sounding* order[kMaxSoundingNotes];
    int n = 0;
    ForEachSounding([&](Sounding& note) { order[n++] = &note; });
    std::sort(order, order + n,
              [](const Sounding* x, const Sounding* y) { return x->age < y->age; });
    for (int i = 0; i < n; ++i) {
        Sounding& note = *order[i];
        NoteEvent e{0,
                    note.status,
                    note.pitch,
                    note.onVelocity,
                    note.offVelocity,
                    kContinuedFromPrevious,
                    kFlagPlain,
                    0};
        // The offset and start noted here let CloseMeasure or EndNote find this piece and fill in
        // its duration, which is 0 until then.
        note.staged = static_cast<std::uint32_t>(staged_);
        note.pieceStart = cursor_.StartClock();
        Stage(&e, sizeof e);  // at most 64 pieces: always fits the smallest buffer
    }
}

bool MeasureBuilder::CloseMeasure() {
    const std::int64_t end = cursor_.StartClock() + cursor_.Length();
    ForEachSounding([&](Sounding& note) {
        NoteEvent* e = NoteAt(staging_ + note.staged);
        // A note started at 1200 in a measure from 960 to 1920 gets 720 here; one carried in from
        // before gets the full 960.
        e->Duration = static_cast<std::uint16_t>(end - note.pieceStart);
        e->Attribute |= kContinuesToNext;
    });
    return staged_ == 0 || WriteMeasure();
}

// Walks forward only, so measures have to be asked for in ascending order. The result may hold a
// null reference when the measure is the one just past the end; null itself means the list is
// shorter still. Since the slot lies in the preceding record, replacing the measure's own block
// does not invalidate it.
std::uint8_t* MeasureBuilder::AdvanceSlot(int measure) {
    while (slotMeasure_ < measure) {
        auto* block = RefTo<MeasureBlock>(LoadRef(slot_));
        if (block == nullptr) return nullptr;
        slot_ = reinterpret_cast<std::uint8_t*>(block);  // Next is the block's first field
        ++slotMeasure_;
    }
    return slot_;
}

// Empty measures from the track's end up to the one before `measure`, linked at its end.
bool MeasureBuilder::AppendEmptyMeasuresBefore(int measure) {
    while (target_.Track->MeasureCount < measure) {
        std::uint8_t* slot = AdvanceSlot(target_.Track->MeasureCount);
        auto* empty = slot == nullptr ? nullptr : static_cast<MeasureBlock*>(HeapAlloc(6 + 2));
        if (empty == nullptr) return false;
        empty->Next = kNullRef;
        empty->DataLength = kEmptyMeasureLength;
        empty->Data()[0] = empty->Data()[1] = 0xFF;
        // The block is already complete, so the hold covers no more than the link and the count.
        // Measures linked before a failed allocation stay in the track.
        Hold(true);
        StoreRef(slot, PointerToRef(empty));
        ++target_.Track->MeasureCount;
        Hold(false);
    }
    return true;
}

bool MeasureBuilder::WriteMeasure() {
    const int m = cursor_.Measure();
    const std::size_t stagedKept = KeptBytes(staging_, staged_);
    if (stagedKept == 0) return true;  // only pieces of notes that ended on the bar line
    // A measure past the track's end is appended as it is written, when the target allows it.
    const bool append = m >= target_.Track->MeasureCount && target_.EnsureSongMeasure;
    if (append && (!target_.EnsureSongMeasure(m) || !AppendEmptyMeasuresBefore(m))) {
        Fail(MeasureBuildStatus::OutOfMemory);
        return false;
    }
    // The count is tested again after the callback, since its success is of use only if this
    // track's record now includes the measure.
    if (!append && m >= target_.Track->MeasureCount &&
        (!target_.EnsureMeasure || !target_.EnsureMeasure(m) || m >= target_.Track->MeasureCount)) {
        Fail(MeasureBuildStatus::OutOfMemory);
        return false;
    }
    std::uint8_t* slot = AdvanceSlot(m);
    MeasureBlock* old = slot == nullptr ? nullptr : RefTo<MeasureBlock>(LoadRef(slot));
    // A null reference in the slot is expected when appending; otherwise it means that the list
    // ends too early.
    if (slot == nullptr || (old == nullptr && !append)) {
        Fail(MeasureBuildStatus::OutOfMemory);
        return false;
    }
    // Stands in for the old data of an appended measure, so the merge needs no separate case.
    static constexpr std::uint8_t kNoEvents[2] = {0xFF, 0xFF};
    const std::uint8_t* a = old ? old->Data() : kNoEvents;
    const std::uint8_t* aEnd = a + (old ? old->DataLength : 2);
    // An old note of 10 bytes, a staged short event of 6 and the terminator make 18.
    const std::size_t total = (old ? KeptBytes(a, old->DataLength) : 0) + stagedKept + 2;
    // With the 6-byte header, the largest allowed data makes 65535 bytes, the most the 16-bit
    // request below can express.
    if (total > static_cast<std::size_t>(kMaxDataLength)) {
        Fail(MeasureBuildStatus::MeasureTooLarge);
        return false;
    }
    auto* block = static_cast<MeasureBlock*>(HeapAlloc(static_cast<std::uint16_t>(6 + total)));
    if (block == nullptr) {
        Fail(MeasureBuildStatus::OutOfMemory);
        return false;
    }
    block->Next = old ? SongRef{old->Next} : kNullRef;
    block->DataLength = static_cast<std::uint16_t>(total);

    // Merge by time, the measure's own events first at equal times.
    std::uint8_t* out = block->Data();
    const std::uint8_t* b = staging_;
    const std::uint8_t* bEnd = staging_ + staged_;
    // Steps a to the next event to keep and stops at an event cut off by the end of the data. The
    // walk and the flag test must match KeptBytes, which sized the new block; keeping more would
    // write past its end.
    auto aLive = [&] {
        while (a + 2 <= aEnd && !IsEventEnd(a)) {
            if (a + 3 > aEnd || a + EventSize(a) > aEnd) {
                a = aEnd;
                break;
            }
            if (EventFlag(a) < 2) return true;
            a += EventSize(a);
        }
        return false;
    };
    // Staged data has no terminator, so bEnd is the limit. Pieces that EndNote flagged as removed
    // are skipped here.
    auto bLive = [&] {
        while (b < bEnd && EventFlag(b) >= 2) b += EventSize(b);
        return b < bEnd;
    };
    for (;;) {
        bool haveA = aLive();
        bool haveB = bLive();
        if (!haveA && !haveB) break;
        // Old events at 0 and 480 with staged ones at 0 and 240 come out as old 0, staged 0,
        // staged 240, old 480.
        if (haveA && (!haveB || EventTime(a) <= EventTime(b))) {
            int size = EventSize(a);
            std::memcpy(out, a, static_cast<std::size_t>(size));
            // A mark on an event that was already there is cleared in the new block.
            EventFlag(out) = kFlagPlain;
            out += size;
            a += size;
        } else {
            int size = EventSize(b);
            if (IsNoteStatus(b[2]) &&
                (NoteAt(const_cast<std::uint8_t*>(b))->Attribute & kContinuesToNext)) {
                // A piece of a note still sounding: remember where it went.
                auto offset = static_cast<std::uint32_t>(b - staging_);
                // Kept relative to the block's data, so that PatchWritten can reach the piece
                // later; the block has to stay in place while the note sounds.
                auto at = static_cast<std::uint32_t>(out - block->Data());
                ForEachSounding([&](Sounding& note) {
                    if (note.staged == offset) note.written.push_back({block, at});
                });
            }
            std::memcpy(out, b, static_cast<std::size_t>(size));
            out += size;
            b += size;
        }
    }
    out[0] = out[1] = 0xFF;  // the terminator

    // The new block is complete before it is linked in place of the old one.
    if (old == nullptr) {
        Hold(true);
        StoreRef(slot, PointerToRef(block));
        ++target_.Track->MeasureCount;
        Hold(false);
        return true;
    }
    if (songList_ >= 0) {
        // The slot passes for the preceding block because a block begins with its link. For
        // measure 0 it is really the list head inside the track record, so only Next is valid
        // through it.
        ReplaceMeasureBlock(songList_, reinterpret_cast<MeasureBlock*>(slot), block);
        return true;
    }
    Hold(true);
    StoreRef(slot, PointerToRef(block));
    // Freed only after the link has moved to the new block, with the target still suspended.
    HeapFree(old);
    Hold(false);
    return true;
}

bool MeasureBuilder::Stage(const void* event, std::size_t size) {
    // The test ignores size: 12 free bytes cover a note's 10 as well as a short event's 6.
    if (stagingSize_ - staged_ < kStagingReserve) return false;
    std::memcpy(staging_ + staged_, event, size);
    staged_ += size;
    return true;
}

// ---- Notes --------------------------------------------------------------------------------

MeasureBuilder::Sounding* MeasureBuilder::NoteOn(std::int64_t clock, std::uint8_t status,
                                                 std::uint8_t pitch, std::uint8_t velocity,
                                                 std::uint8_t offVelocity) {
    // With all 64 slots in use the note is counted and left out, which is not treated as a
    // failure.
    if (used_ == ~std::uint64_t{0}) {
        ++droppedNotes_;
        return nullptr;
    }
    // The number of trailing one bits is the lowest free slot: 0b0111 gives 3.
    const int index = std::countr_one(used_);
    Sounding* slot = &sounding_[index];
    NoteEvent e{static_cast<std::uint16_t>(clock - cursor_.StartClock()),
                status,
                pitch,
                velocity,
                offVelocity,
                0,
                kFlagPlain,
                0};
    std::size_t at = staged_;
    // Staged before the slot is claimed, so a failure here finds no half-filled note among the
    // sounding ones.
    if (!Stage(&e, sizeof e)) {
        Fail(MeasureBuildStatus::MeasureTooLarge);
        return nullptr;
    }
    slot->used = true;
    used_ |= std::uint64_t{1} << index;
    // Slots are reused, so their index says nothing about order; age does, for NoteOff and
    // OpenMeasure.
    slot->age = nextAge_++;
    slot->due = -1;
    slot->pieceStart = clock;
    slot->staged = static_cast<std::uint32_t>(at);
    slot->status = status;
    slot->pitch = pitch;
    slot->onVelocity = velocity;
    slot->offVelocity = offVelocity;
    slot->written.clear();
    ++soundingCount_;
    return slot;
}

void MeasureBuilder::NoteOff(std::int64_t clock, std::uint8_t status, std::uint8_t pitch,
                             std::uint8_t velocity) {
    // Of several notes with the same channel and pitch, the one started first ends first. A
    // note-off that matches none is ignored.
    Sounding* oldest = nullptr;
    ForEachSounding([&](Sounding& note) {
        if (note.due < 0 && note.pitch == pitch && (note.status & 0x0F) == (status & 0x0F) &&
            (oldest == nullptr || note.age < oldest->age)) {
            oldest = &note;
        }
    });
    if (oldest != nullptr) EndNote(*oldest, clock, velocity);
}

void MeasureBuilder::EndNote(Sounding& note, std::int64_t clock, std::uint8_t velocity) {
    NoteEvent* piece = NoteAt(staging_ + note.staged);
    // A note from 480 ended at 960, where a bar line lies, has an empty piece starting at 960. A
    // note that only began at 960 has nothing written yet, so it keeps its piece with a duration
    // of 1.
    bool onBarLine = clock == note.pieceStart && !note.written.empty();
    if (onBarLine) {
        // The note ended with the previous measure: its piece here goes, the last written
        // piece becomes the note's end.
        piece->Flag = kFlagRemovedLater;
    } else {
        piece->Duration =
            static_cast<std::uint16_t>(std::max<std::int64_t>(1, clock - note.pieceStart));
        // Velocity 0 means that none was given, so the value from the note-on stays.
        if (velocity != 0) piece->OffVelocity = velocity;
    }
    // All pieces of a tied note carry the same release velocity, so those in earlier measures are
    // updated too.
    if (onBarLine || (velocity != 0 && !note.written.empty())) {
        PatchWritten(note, onBarLine, velocity);
    }
    // Tested before due is reset below, because due is what tells whether the note was counted in
    // wholeNotes_.
    if (note.due >= 0) --wholeNotes_;
    note.due = -1;
    note.used = false;
    used_ &= ~(std::uint64_t{1} << (&note - sounding_));
    note.written.clear();
    --soundingCount_;
}

void MeasureBuilder::PatchWritten(Sounding& note, bool endsHere, std::uint8_t offVelocity) {
    // These pieces lie in blocks already linked into the track, hence the hold. With endsHere set,
    // written must not be empty, which both callers check.
    Hold(true);
    for (const Sounding::Piece& p : note.written) {
        NoteEvent* e = NoteAt(p.block->Data() + p.offset);
        if (offVelocity != 0) e->OffVelocity = offVelocity;
    }
    if (endsHere) {
        const Sounding::Piece& last = note.written.back();
        NoteAt(last.block->Data() + last.offset)->Attribute &= ~kContinuesToNext;
    }
    Hold(false);
}

// Makes the status permanent and drops the events staged for the current measure, while measures
// already written stay. It also clears every sounding note, so callers holding a pointer to one
// must stop using it after a failure.
MeasureBuildStatus MeasureBuilder::Fail(MeasureBuildStatus status) {
    status_ = status;
    // Notes already written as running on end with the last measure written.
    ForEachSounding([&](Sounding& note) {
        if (!note.written.empty()) PatchWritten(note, true, 0);
        note.used = false;
        note.due = -1;
        note.written.clear();
    });
    used_ = 0;
    soundingCount_ = 0;
    wholeNotes_ = 0;
    staged_ = 0;
    return status;
}

}  // namespace velmora
