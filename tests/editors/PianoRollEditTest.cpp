// The Piano Roll's edits of the song: the note under the mouse found from any of its pieces, a
// note moved and stretched (never lost when its new form cannot be written), and the pitch drag
// of the keyboard strip, each undone.
#include <gtest/gtest.h>

#include "editors/PianoRollEdit.h"
#include "song/Heap.h"
#include "song/SongLayoutFixture.h"
#include "song/Undo.h"

namespace velmora::testing {
namespace {

// Gives each test a track with one tied and one plain note, then edits it and compares the whole
// event lists. A note is looked up by position, its spec is copied and changed, and the
// replacement is written through the handle found. Pitch drags need no handle, since they work on
// a pitch across the track. Undo toggles the last edit, and after a drag the pending change is
// committed before full events are compared.
class PianoRollEditTest : public SongLayoutTest {
protected:
    // Measures are numbered from 0 in the calls, so measure 1 of the comment below is index 0.
    // With 960 clocks to a measure, the E has 240 clocks before the bar line and 240 after it.
    void SetUp() override {
        SongLayoutTest::SetUp();
        // Track 2: a tied E from 720 of measure 1 for 480 clocks, a G at 0 of measure 1.
        ASSERT_TRUE(InsertNote(2, 0, Note(720, 64), 480, kFlagPlain, 0));
        ASSERT_TRUE(InsertNote(2, 0, Note(0, 67), 240, kFlagPlain, 0));
        // Measures 2 and 3 are the targets of the moves below.
        ASSERT_TRUE(EnsureMeasure(2, 3));
    }
    // The fourth value tells the pieces of a tied note apart: 1 on the first, 2 on the last, and 0
    // on a note in one piece.
    std::vector<EventValue> tied0{{720, 0x90, 64, 1, 0, 240}};
    std::vector<EventValue> tied1{{0, 0x90, 64, 2, 0, 240}};
};

TEST_F(PianoRollEditTest, TheNoteUnderTheMouseIsFoundFromAnyOfItsPieces) {
    struct Case {
        int measure, clock, pitch;
        int foundMeasure;  // -1: none
    } cases[] = {
        {0, 720, 64, 0},  {0, 956, 64, 0},  // the first piece
        {1, 0, 64, 0},    {1, 236, 64, 0},  // the second piece leads back to the first
        {1, 240, 64, -1},                   // past its end
        {0, 716, 64, -1}, {0, 720, 65, -1}, {0, 100, 67, 0}, {0, 100, 200, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.measure << ":" << c.clock << " " << c.pitch);
        ClockSpan span;
        const TrackNote note = PianoNoteAt(2, c.measure, c.clock, c.pitch, 4, &span);
        ASSERT_EQ(note ? note.Measure : -1, c.foundMeasure);
        if (note) {
            // The span is that of the piece under the mouse, in the measure clicked. Clock 236 of
            // measure 1 lies in it although the note returned starts at 720 of measure 0.
            EXPECT_TRUE(span.Contains(c.clock));
        }
    }
    EXPECT_EQ(TrackNoteLength(2, PianoNoteAt(2, 1, 10, 64, 4)), 480);
}

TEST_F(PianoRollEditTest, AMovedNoteLeavesItsOldPlaceAndUndoBringsItBack) {
    const TrackNote note = PianoNoteAt(2, 1, 10, 64, 4);
    NoteSpec spec = SpecOf(note);
    spec.Time = 120;
    spec.Pitch = 62;
    // The note was picked up by its second piece, yet both pieces must go. At its new place it
    // ends at 120 + 480 = 600, inside the measure, so a single untied event is enough.
    ASSERT_EQ(ReplaceTrackNote(2, note, 2, spec, 480), NoteChange::Done);
    EXPECT_EQ(Events(2, 0), (std::vector<EventValue>{{0, 0x90, 67, 0, 0, 240}}));
    EXPECT_TRUE(Events(2, 1).empty());
    EXPECT_EQ(Events(2, 2), (std::vector<EventValue>{{120, 0x90, 62, 0, 0, 480}}));
    ExpectSongConsistent();
    EXPECT_EQ(UndoItemText(), "&Undo Piano Roll Edit \tCtrl+Z/Alt+Bksp");

    UndoRedo();
    EXPECT_EQ(Events(2, 0), (std::vector<EventValue>{{0, 0x90, 67, 0, 0, 240}, tied0[0]}));
    EXPECT_EQ(Events(2, 1), tied1);
    EXPECT_TRUE(Events(2, 2).empty());
    ExpectSongConsistent();
}

TEST_F(PianoRollEditTest, AStretchedNoteKeepsItsPlaceAndAnEmptyLengthChangesNothing) {
    const TrackNote note = PianoNoteAt(2, 0, 800, 64, 4);
    // The new end is 720 + 100 = 820, before the bar line, so the piece in measure 1 has to
    // disappear and the tie mark with it.
    ASSERT_EQ(ReplaceTrackNote(2, note, 0, SpecOf(note), 100), NoteChange::Done);
    EXPECT_EQ(Events(2, 0),
              (std::vector<EventValue>{{0, 0x90, 67, 0, 0, 240}, {720, 0x90, 64, 0, 0, 100}}));
    EXPECT_TRUE(Events(2, 1).empty());

    // Looked up again because the earlier handle came from the tied form that was just replaced.
    const TrackNote shorter = PianoNoteAt(2, 0, 720, 64, 4);
    for (int length : {0, -5})
        EXPECT_EQ(ReplaceTrackNote(2, shorter, 0, SpecOf(shorter), length), NoteChange::Refused);
    NoteSpec high = SpecOf(shorter);
    high.Pitch = 128;
    EXPECT_EQ(ReplaceTrackNote(2, shorter, 0, high, 100), NoteChange::Refused);
    EXPECT_EQ(Events(2, 0),
              (std::vector<EventValue>{{0, 0x90, 67, 0, 0, 240}, {720, 0x90, 64, 0, 0, 100}}));
    ExpectSongConsistent();
}

TEST_F(PianoRollEditTest, ANoteWhoseNewFormCannotBeWrittenStaysAsItWas) {
    std::vector<void*> filler = ExhaustHeap();
    // Without memory the undo copy is given up (the default answer goes on) and the new form
    // does not fit: the note is not lost.
    const TrackNote note = PianoNoteAt(2, 0, 0, 67, 4);
    NoteSpec spec = SpecOf(note);
    spec.Time = 480;
    // The new form itself is valid, ending at 480 + 240 = 720, so the answer is NoMemory and not
    // Refused.
    EXPECT_EQ(ReplaceTrackNote(2, note, 3, spec, 240), NoteChange::NoMemory);
    for (void* p : filler) HeapFree(p);
    EXPECT_EQ(Events(2, 0), (std::vector<EventValue>{{0, 0x90, 67, 0, 0, 240}, tied0[0]}));
    EXPECT_EQ(Events(2, 1), tied1);
    EXPECT_TRUE(Events(2, 3).empty());
    ExpectSongConsistent();
}

TEST_F(PianoRollEditTest, DraggingAPitchMovesEveryNoteOfItAndUndoDragsBack) {
    ASSERT_EQ(DragPitch(2, 64, 60, false), PitchDrag::Done);
    // The G at clock 0 comes first in this measure, so the dragged note is at index 1.
    EXPECT_EQ(Events(2, 0)[1].Pitch, 60);
    EXPECT_EQ(Events(2, 1)[0].Pitch, 60);
    EXPECT_EQ(UndoItemText(), "&Undo Drag Pitch \tCtrl+Z/Alt+Bksp");
    UndoRedo();
    EXPECT_EQ(Events(2, 0)[1].Pitch, 64);
    EXPECT_EQ(Events(2, 1)[0].Pitch, 64);
    UndoRedo();  // redone
    EXPECT_EQ(Events(2, 1)[0].Pitch, 60);
    // Up to here only pitches are compared; after the commit the whole event is, showing that the
    // drag kept its tie mark and length.
    CommitPendingChange();
    EXPECT_EQ(Events(2, 1), (std::vector<EventValue>{{0, 0x90, 60, 2, 0, 240}}));
    EXPECT_EQ(DragPitch(2, 99, 98, false), PitchDrag::Nothing);
    ExpectSongConsistent();
}

TEST_F(PianoRollEditTest, AShiftDragCopiesEveryNoteOfThePitch) {
    ASSERT_EQ(DragPitch(2, 64, 72, true), PitchDrag::Done);
    CommitPendingChange();
    // The copy stands before the original of the same time, and each copied piece carries its own
    // tie mark.
    EXPECT_EQ(Events(2, 0), (std::vector<EventValue>{
                                {0, 0x90, 67, 0, 0, 240}, {720, 0x90, 72, 1, 0, 240}, tied0[0]}));
    EXPECT_EQ(Events(2, 1), (std::vector<EventValue>{{0, 0x90, 72, 2, 0, 240}, tied1[0]}));
    ExpectSongConsistent();

    ASSERT_EQ(DragPitch(2, 64, 48, true), PitchDrag::Done);
    // This takes back only the drag to 48; the copies at 72 were committed before it and stay.
    UndoRedo();  // the copies go again
    CommitPendingChange();
    EXPECT_EQ(Events(2, 1), (std::vector<EventValue>{{0, 0x90, 72, 2, 0, 240}, tied1[0]}));
    ExpectSongConsistent();
}

TEST_F(PianoRollEditTest, ACopyThatCannotBeInsertedStopsTheDrag) {
    std::vector<void*> filler = ExhaustHeap();
    EXPECT_EQ(DragPitch(2, 64, 72, true), PitchDrag::NoMemory);
    for (void* p : filler) HeapFree(p);
    // Undo and commit are run even after the failed drag, and must leave just the three original
    // events with no partial copy among them.
    UndoRedo();
    CommitPendingChange();
    EXPECT_EQ(Events(2, 0), (std::vector<EventValue>{{0, 0x90, 67, 0, 0, 240}, tied0[0]}));
    EXPECT_EQ(Events(2, 1), tied1);
    ExpectSongConsistent();
}

}  // namespace
}  // namespace velmora::testing
