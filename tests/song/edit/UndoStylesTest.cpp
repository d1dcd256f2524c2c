// The four styles of undo and the Undo item's text, driven through the registration API the
// Edit and Change commands use.
#include <gtest/gtest.h>

#include "EditFixture.h"
#include "song/ClearRegion.h"
#include "song/MarkStyle.h"
#include "song/MeasureStyle.h"
#include "song/PitchStyle.h"

namespace velmora::testing {
namespace {

// Changes are made directly on the song, then registered, and UndoRedo switches between the two
// states. The calls have an order: a marked change is registered after the events are changed, a
// snapshot is taken before. CommitPendingChange ends the switching and keeps whichever state is
// current, which also turns the marks on events back to plain. Since LiveImage leaves the marks
// out, tests that care about them read the flags from Events.
class UndoStylesTest : public EditTest {};

TEST_F(UndoStylesTest, ClearUndoRedoThenANewChangeKeepsTheClearedEventsForGood) {
    MakeSong(4);
    AddNote(0, 0, 480, 960);  // tied into measure 1, whose piece is cleared
    AddNote(0, 1, 480, 100, 64);
    AddNote(0, 2, 0, 100, 67);
    const std::string before = LiveImage();
    SelectTracks(0, 0, 1, 0, 1, 959);
    // The earlier change is closed before ClearRegion puts its own marks on events, so that the
    // marks of two changes can't mix.
    CommitPendingChange();
    ClearRegion(CurrentSelection(), CurrentSelection().EditSelection);
    // ClearRegion has already changed the events. This call records the region and the name, so
    // that UndoRedo knows what to turn back.
    RegisterClearedChange(CurrentSelection().EditSelection, kUndoClear);
    const std::string cleared = LiveImage();
    EXPECT_NE(cleared, before);
    EXPECT_EQ(Events(0, 0)[0].Attribute, 0) << "the tie into the cleared measure is cut";

    UndoRedo();
    EXPECT_EQ(LiveImage(), before);
    UndoRedo();
    EXPECT_EQ(LiveImage(), cleared);
    UndoRedo();
    EXPECT_EQ(LiveImage(), before);
    // The third UndoRedo left the Clear undone, so the commit has to keep the events that were
    // cleared. The opposite case, committing while the Clear stands, drops them.
    CommitPendingChange();  // the next change commits the undone Clear
    EXPECT_EQ(LiveImage(), before);
    for (int n = 0; n < 3; ++n)
        for (const EventValue& e : Events(0, n)) EXPECT_EQ(e.Flag, 0) << "measure " << n;
    ExpectSongConsistent();
}

TEST_F(UndoStylesTest, ClearLeavesRemovedEventsRemoved) {
    MakeSong(2);
    AddNote(0, 0, 0, 10);
    AddNote(0, 0, 100, 10, 62);
    // Byte 7 of a stored event is its flag. Undo must not mistake this older removal for part of
    // the Clear, so the first event has to keep its flag while the second comes back marked.
    EventAt(0, 0, 0)[7] = kFlagRemovedLater;  // taken out earlier, not yet compacted
    SelectTracks(0, 0, 0, 0, 0, 959);
    ClearRegion(CurrentSelection(), CurrentSelection().EditSelection);
    RegisterClearedChange(CurrentSelection().EditSelection, kUndoClear);
    UndoRedo();
    EXPECT_EQ(Events(0, 0)[0].Flag, kFlagRemovedLater);
    EXPECT_EQ(Events(0, 0)[1].Flag, kFlagMarked);
}

TEST_F(UndoStylesTest, ClearFromTheMiddleOfAMeasureCutsTheTieOfANoteStartingBeforeIt) {
    MakeSong(3);
    // The note has 860 clocks in measure 0 and 100 in measure 1. The region starts at clock 480,
    // so the first piece begins outside it and stays, and only the second piece is cleared.
    AddNote(0, 0, 100, 960);  // starts before C1, continues into measure 1
    const std::string before = LiveImage();
    SelectTracks(0, 0, 0, 480, 1, 959);
    ClearRegion(CurrentSelection(), CurrentSelection().EditSelection);
    RegisterClearedChange(CurrentSelection().EditSelection, kUndoClear);
    ASSERT_EQ(Events(0, 0).size(), 1u);
    EXPECT_EQ(Events(0, 0)[0].Attribute, 0);
    // The piece outside the region was changed too, because its tie was cut, so it carries a mark
    // until the commit.
    EXPECT_EQ(Events(0, 0)[0].Flag, kFlagMarked);
    UndoRedo();
    EXPECT_EQ(LiveImage(), before);
    UndoRedo();
    // Committing the redone Clear makes it final: measure 1 is really empty now, and the remaining
    // piece stays without its tie.
    CommitPendingChange();
    EXPECT_EQ(Events(0, 0).size(), 1u);
    EXPECT_EQ(Events(0, 0)[0].Attribute, 0);
    EXPECT_TRUE(Events(0, 1).empty());
}

TEST_F(UndoStylesTest, WholeMeasureCutUndoesWithItsTiesAndRedoes) {
    MakeSong(6);
    AddNote(1, 1, 480, 960);  // tied from measure 1 into 2 (cut)
    AddNote(1, 3, 480, 960);  // tied from measure 3 (cut) into 4
    // This note makes track 2 six measures long, so the cut has to shorten it to 6 - 2 = 4.
    AddNote(2, 5, 0, 10);
    const std::string before = LiveImage();
    CommitPendingChange();
    CutMeasures(MakeSelection(0, 2, 0, 63, 3, 959));
    EXPECT_EQ(SongMeasureCount(), 4);
    EXPECT_EQ(Track(2).MeasureCount, 4);
    // Both edges of the cut lose a tie: the piece before it no longer continues, and the piece
    // after it no longer has a beginning to continue from.
    EXPECT_EQ(Events(1, 1)[0].Attribute, 0);
    EXPECT_EQ(Events(1, 2)[0].Attribute, 0) << "old measure 4 is measure 2";
    ExpectSongConsistent();
    const std::string cut = LiveImage();
    UndoRedo();
    EXPECT_EQ(SongMeasureCount(), 6);
    EXPECT_EQ(LiveImage(), before);
    ExpectSongConsistent();
    UndoRedo();
    EXPECT_EQ(LiveImage(), cut);
    UndoRedo();
    // The cut is undone at this point, so the commit must put the measures back for good and leave
    // the song's links and counts consistent.
    CommitPendingChange();
    EXPECT_EQ(LiveImage(), before);
    ExpectSongConsistent();
}

TEST_F(UndoStylesTest, CommittedCutFreesItsMeasuresAndMarks) {
    MakeSong(6);
    AddNote(1, 1, 480, 960);
    // Measured after the song is built and before the cut, so a higher value later means the
    // measures' own memory came back.
    const std::uint32_t freeBefore = FreeBytes();
    CutMeasures(MakeSelection(0, 2, 0, 63, 3, 959));
    CommitPendingChange();
    EXPECT_GT(FreeBytes(), freeBefore);
    EXPECT_EQ(Events(1, 1)[0].Flag, kFlagPlain);
    EXPECT_FALSE(UndoPending());
}

TEST_F(UndoStylesTest, SnapshotBringsBackMeasuresAndCountsOfAGrownSong) {
    MakeSong(2);
    AddNote(0, 1, 0, 10);
    const std::string before = LiveImage();
    // The region reaches to measure 3 although the song has only two measures, because it has to
    // cover what the coming change will add.
    const Selection region = MakeSelection(0, 1, 0, 0, 3, 959);
    // The snapshot is a copy of the old state, so it must exist before the first note is added.
    ASSERT_TRUE(SnapshotForUndo(region, kUndoPaste));
    AddNote(0, 1, 200, 10, 70);
    AddNote(0, 3, 0, 10, 72);  // grows the song to 4 measures
    const std::string after = LiveImage();
    EXPECT_EQ(SongMeasureCount(), 4);
    UndoRedo();
    EXPECT_EQ(LiveImage(), before);
    EXPECT_EQ(SongMeasureCount(), 2);
    ExpectSongConsistent();
    UndoRedo();
    EXPECT_EQ(LiveImage(), after);
    ExpectSongConsistent();
    CommitPendingChange();
    // No bytes may stay in the undo copy once the change is committed.
    EXPECT_EQ(CurrentUndo().UndoCopy.ClipBytes, 0);
}

TEST_F(UndoStylesTest, SnapshotWithoutMemoryAsksAndCancelChangesNothing) {
    MakeSong(3);
    AddNote(0, 0, 0, 10);
    SelectTracks(0, 0, 0, 0, 0, 959);
    ClearRegion(CurrentSelection(), CurrentSelection().EditSelection);
    // Leaves a Clear that can be undone, to show that a failed snapshot gives it up even when the
    // user cancels.
    RegisterClearedChange(CurrentSelection().EditSelection, kUndoClear);
    std::vector<void*> filler = ExhaustHeap();
    okAnswers = {false};
    EXPECT_FALSE(SnapshotForUndo(MakeSelection(0, 0, 0, 0, 1, 959), kUndoPaste));
    EXPECT_EQ(lastQuestion,
              "There is not enough memory to allow\nthis operation to be undone!\n\nDo you wish "
              "to continue anyway?");
    EXPECT_FALSE(UndoPending()) << "the Clear before it can no longer be undone";
    okAnswers = {true};
    // Accepting lets the caller go on with nothing to undo. The reason given also selects the
    // text, which speaks of recorded data for a recording.
    EXPECT_TRUE(SnapshotForUndo(MakeSelection(0, 0, 0, 0, 1, 959), kUndoRecord));
    EXPECT_NE(lastQuestion.find("recorded data"), std::string::npos);
    EXPECT_FALSE(UndoPending());
    for (void* p : filler) HeapFree(p);
}

TEST_F(UndoStylesTest, UndoItemReadsByState) {
    EXPECT_EQ(UndoItemText(), "&Undo\tCtrl+Z/Alt+Bksp");
    EXPECT_FALSE(UndoItemEnabled());
    MakeSong(1);
    // No event is marked here. The text depends on the registration alone, not on whether any
    // music changed.
    RegisterMarkedChange(MakeSelection(0, 0, 0, 0, 0, 959), kUndoQuantize);
    EXPECT_EQ(UndoItemText(), "&Undo Quantize \tCtrl+Z/Alt+Bksp");
    EXPECT_TRUE(UndoItemEnabled());
    UndoRedo();
    EXPECT_EQ(UndoItemText(), "&Redo Quantize \tCtrl+Z/Alt+Bksp");
    CommitPendingChange();
    EXPECT_EQ(UndoItemText(), "&Undo\tCtrl+Z/Alt+Bksp");
}

TEST_F(UndoStylesTest, PitchDragUndoTurnsOnlyTheDraggedNotesBack) {
    MakeSong(2);
    AddNote(0, 0, 0, 10, 60);  // C3, dragged
    AddNote(0, 1, 0, 10, 62);  // D3 before the drag
    std::uint8_t* dragged = EventAt(0, 0, 0);
    // Bytes 3 and 7 are the pitch and the flag. After the drag both notes have pitch 62, so the
    // mark is all that tells the dragged note from the one that was there before.
    dragged[3] = 62;
    dragged[7] = kFlagMarked;
    RegisterPitchDrag(0, 60, 62);
    UndoRedo();
    EXPECT_EQ(Events(0, 0)[0].Pitch, 60);
    EXPECT_EQ(Events(0, 1)[0].Pitch, 62);
    UndoRedo();
    EXPECT_EQ(Events(0, 0)[0].Pitch, 62);
    CommitPendingChange();
    EXPECT_EQ(Events(0, 0)[0].Flag, kFlagPlain);
}

TEST_F(UndoStylesTest, KeptMarkersComeBackWithTheMusic) {
    MakeSong(4);
    InsertMarker(1, 0, "one", kTextMarker);
    InsertMarker(3, 0, "three", kTextMarker);
    const std::string before = LiveImage();
    CutMeasures(MakeSelection(0, 1, 0, 63, 1, 959));
    // The markers are kept after the cut is registered and before the list is changed, so they
    // join that undo with their old positions.
    KeepMarkersForUndo();
    DeleteMarker(0);
    // With the first marker deleted, "three" is at index 0. It goes from measure 3 to 2 because
    // one measure before it was cut.
    MoveMarker(0, 2, 0);
    const std::string after = LiveImage();
    UndoRedo();
    EXPECT_EQ(LiveImage(), before);
    UndoRedo();
    EXPECT_EQ(LiveImage(), after);
}

}  // namespace
}  // namespace velmora::testing
