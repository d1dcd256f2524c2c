#pragma once
// Inserting, changing and removing the events of track measures.
//
// Every operation here changes a track only inside a TrackHold of it and sets the song's
// modified flag. A note longer than the rest of its measure is stored as a chain of pieces, one
// per measure: the first with Attribute bit 0, middle pieces at Time 0 with bits 0 and 1, the
// last with bit 1.
#include <cstdint>
#include <ostream>

#include "song/MeasureBlock.h"
#include "song/MidiMessages.h"
#include "song/StepChord.h"
#include "song/TimeBase.h"

namespace velmora {

// A note to insert: its time may lie outside the measure it is given with (before its start or
// past its end); the time base carries it into the right measure.
struct NoteSpec {
    std::int32_t Time = 0;
    std::uint8_t Status = kNoteOn;  // kNoteOn + channel - 1
    std::uint8_t Pitch = kMiddleC;
    std::uint8_t OnVelocity = 64;
    std::uint8_t OffVelocity = 64;
};
std::ostream& operator<<(std::ostream& out, const NoteSpec& note);

// Makes room for `size` bytes at the place of `time` in measure n (before the events of equal
// time), making the measure exist. Returns the gap, null when memory or the 16-bit measure
// length runs out. The gap is handed back filled with removed events; the caller writes its
// events there inside a TrackHold of the track held across the call.
std::uint8_t* OpenEventGap(int track, int n, int time, int size);

// Inserts a note of any length (below 1 counts as 1) as a chain of pieces, the first piece with
// `attribute` (bit 0 added when more follows) and every piece with `flag`. A time before measure
// 0 becomes clock 0 of measure 0. On failure the pieces already written stay and false is
// returned.
bool InsertNote(int track, int n, const NoteSpec& note, std::int32_t length, std::uint8_t flag,
                std::uint8_t attribute);

// Inserts notes into one track as InsertNote does (and short events), following the song's measure
// lists from the place of the last insertion instead of from their heads: notes put back measure
// after measure cost no walk from the song's start. A note before the last one's measure starts the
// walk again from the head. While an inserter is in use no other code may relink the track's
// measures (changing event bytes in place is fine).
class EventInserter {
public:
    explicit EventInserter(int track);
    bool Insert(int n, const NoteSpec& note, std::int32_t length, std::uint8_t flag,
                std::uint8_t attribute);
    // Inserts a short event at its time in measure n (a time outside the measure is held to
    // it), making the measure exist, before the events of equal time (after them with
    // `afterEqualTime`, so that events written in their order keep it).
    bool InsertShort(int n, const ShortEvent& event, bool afterEqualTime = false);
    // The first measure an insertion has written into since the inserter was made or reset.
    [[nodiscard]] int LowestChanged() const { return lowestChanged_; }
    void ResetLowestChanged() { lowestChanged_ = kNoMeasureChanged; }
    static constexpr int kNoMeasureChanged = 1 << 30;

private:
    void Rewind();
    void MoveTo(int n);

    int track_;
    SongConductor conductor_;
    ConductorCursor cursor_;
    MeasureBlock* previous_ = nullptr;  // the track's block before the cursor's measure, or null
    int lowestChanged_ = kNoMeasureChanged;
};

// Inserts up to 16 notes of one length at one time, one gap per measure piece. A chord of length
// 0 inserts nothing and succeeds; a chord whose count, channel, track or clock is out of range
// (Clock must lie inside its measure) is refused with false.
bool InsertChord(const StepChord& chord, std::uint8_t flag);

// Removes the later pieces of a note (Flag 4), and the note itself unless keepNote (Flag 4 and
// compaction of measure n). `note` lies in `block`, measure n of the track; it is not to be used
// afterwards when keepNote is false.
void DropContinuations(int track, int n, MeasureBlock* block, std::uint8_t* note, bool keepNote);

// Rewrites a note in place with a new time, bytes and length (the Event Editor's edit). The
// first piece ends one clock before the bar line; the rest is inserted as a new chain. A note
// whose time changes is removed and inserted again at its new place, so the measure stays in
// time order. A null block or note makes measure n exist and inserts the note there. False when
// memory runs out.
bool ChangeNote(int track, int n, MeasureBlock* block, std::uint8_t* note, const NoteSpec& newNote,
                std::int32_t newLength);

// Clears the Attribute bits `bits` (1 or 2) on the live notes of measure n that have them,
// setting their Flag to flag.
void CutTies(int track, int n, std::uint8_t bits, std::uint8_t flag);

}  // namespace velmora
