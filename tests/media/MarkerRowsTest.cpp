// The Markers window's rows and buttons without the window: the cell texts, locking the chosen
// markers or all of them, deleting, and where "Add Text" puts its marker and what it is named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/MarkerRows.h"
#include "song/Markers.h"
#include "song/Selection.h"
#include "song/SharedBlocks.h"
#include "song/Smpte.h"
#include "song/SongLayoutFixture.h"
#include "song/SongState.h"

namespace velmora::testing {
namespace {

// These tests drive the marker rows through the functions behind the window and read the result
// back from the song's marker list. That list is shared state, and the tests count on the fixture
// handing it over empty. It stays ordered by position, so a row number holds only until the next
// insert, move or delete. Texts and Locks copy one column of all rows, which lets a test compare
// order and content in one step.
class MarkerRowsTest : public SongLayoutTest {
protected:
    static std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (int i = 0; i < MarkerCount(); ++i) out.emplace_back(MarkerAt(i)->Text);
        return out;
    }
    static std::vector<int> Locks() {
        std::vector<int> out;
        for (int i = 0; i < MarkerCount(); ++i) out.push_back(MarkerAt(i)->Locked);
        return out;
    }
};

TEST_F(MarkerRowsTest, CellsShowPositionTimeCodeAndKind) {
    ASSERT_EQ(InsertMarker(2, 0, "open take.wav alias take", kMciMarker), 0);
    const MarkerRecord& m = *MarkerAt(0);
    // Measures are stored from 0 and shown from 1, so measure 2, clock 0 reads 0003:01:000.
    EXPECT_EQ(MarkerPositionText(m), "0003:01:000");
    EXPECT_EQ(MarkerSmpteText(m).size(), 11u);
    EXPECT_EQ(MarkerKindText(m), "MCI");
    // InsertMarker returns the row the new marker took. Measure 0 sorts ahead of the marker at
    // measure 2, so the answer is row 0 again.
    ASSERT_EQ(InsertMarker(0, 0, "a", kTextMarker), 0);
    EXPECT_EQ(MarkerPositionText(*MarkerAt(0)), "0001:01:000");
    EXPECT_EQ(MarkerKindText(*MarkerAt(0)), "TEXT");
}

TEST_F(MarkerRowsTest, LockAllActsOnTheChosenOrOnEveryMarker) {
    for (int m = 0; m < 3; ++m) InsertMarker(m, 0, "x", kTextMarker);
    // Row 7 does not exist among three markers and must be skipped without harm to the others.
    const std::vector<int> second = {1, 7};
    LockMarkers(second, true);
    EXPECT_EQ(Locks(), (std::vector<int>{0, 1, 0}));
    // An empty choice stands for every marker, not for none.
    LockMarkers({}, true);
    EXPECT_EQ(Locks(), (std::vector<int>{1, 1, 1}));
    LockMarkers(second, false);
    EXPECT_EQ(Locks(), (std::vector<int>{1, 0, 1}));
}

TEST_F(MarkerRowsTest, AddTextGoesToTheFirstChosenOrTheLastMarkerAndIsCounted) {
    const int first = AddTextMarker({});
    ASSERT_EQ(first, 0);
    EXPECT_EQ(MarkerAt(0)->Measure, 0);
    EXPECT_EQ(std::string(MarkerAt(0)->Text), "Marker    1");
    InsertMarker(4, 0, "late", kTextMarker);
    // The number in the name is the marker count after adding: two markers stand here, so this one
    // becomes "Marker    3", placed at measure 4 with the last marker.
    ASSERT_GE(AddTextMarker({}), 0);
    EXPECT_EQ(NewMarkerPosition({}).Measure, 4);
    const std::vector<int> chosen = {0};
    ASSERT_GE(AddTextMarker(chosen), 0);
    // "late" and "Marker    3" share measure 4. Plain byte order would put the capital M first, so
    // the expected order is not a byte comparison.
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"Marker    1", "Marker    4", "late", "Marker    3"}));
}

TEST_F(MarkerRowsTest, DeleteRemovesEveryChosenMarkerOnce) {
    for (const char* t : {"a", "b", "c", "d"}) InsertMarker(0, 0, t, kTextMarker);
    // The choice is unsorted, names row 1 twice and includes a row past the end. Deleting in this
    // order without dropping the repeat would also take "c", which moves into row 1 once "b" is
    // gone.
    const std::vector<int> chosen = {3, 1, 1, 9};
    DeleteMarkers(chosen);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "c"}));
}

TEST_F(MarkerRowsTest, TypedPositionsMoveTheMarkerAndEqualPlacesSortByText) {
    InsertMarker(0, 0, "b", kTextMarker);
    InsertMarker(3, 0, "a", kTextMarker);
    ASSERT_EQ(ApplyMarkerPosition(0, "4:1:0"), MarkerCellEdit::Moved);
    // Now both stand at measure 3, clock 0: the text orders them.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b"}));
    // Row 0 is "a" by now, because the first move sent "b" behind it.
    ASSERT_EQ(ApplyMarkerPosition(0, "2:3:120"), MarkerCellEdit::Moved);
    EXPECT_EQ(MarkerAt(0)->Measure, 1);
    // Beat 3 lies two beats of 240 clocks into the measure, plus 120: clock 600.
    EXPECT_EQ(MarkerAt(0)->Clock, 2 * 240 + 120);
    EXPECT_EQ(MarkerPositionText(*MarkerAt(0)), "0002:03:120");
    // A beat the 4/4 measure does not have counts as unreadable, while a well-formed measure that
    // is too high gets its own answer.
    EXPECT_EQ(ApplyMarkerPosition(0, "2:9:0"), MarkerCellEdit::Unreadable);
    EXPECT_EQ(ApplyMarkerPosition(0, "x"), MarkerCellEdit::Unreadable);
    EXPECT_EQ(ApplyMarkerPosition(0, "10000:1:0"), MarkerCellEdit::BeyondMaximum);
}

TEST_F(MarkerRowsTest, TypedTimeCodesAreCorrectedInDropFrameAndCheckedAgainstTheStart) {
    SetupBlock& setup = GetSetupBlock();
    // The setup block is global, so the test works on the live one and puts this copy back at the
    // end.
    const SetupBlock saved = setup;
    setup.SmpteFormat = kSmpte30Drop;
    setup.FramesPerSecond = 0;
    // Drop-frame counting skips frames 00 and 01 at the start of each minute except every tenth,
    // so 00:01:00:00 names no frame and moves to frame 02.
    EXPECT_EQ(FormatSmpte(*TypedMarkerSmpte("00:01:00:00", setup)), "00:01:00:02");
    EXPECT_EQ(FormatSmpte(*TypedMarkerSmpte("00:10:00:00", setup)), "00:10:00:00");
    EXPECT_EQ(FormatSmpte(*TypedMarkerSmpte("00:01:01:00", setup)), "00:01:01:00");
    setup.SmpteFormat = kSmpte30;
    EXPECT_EQ(FormatSmpte(*TypedMarkerSmpte("00:01:00:00", setup)), "00:01:00:00");
    // Frames run from 0 to 29 at this rate, so frame 30 gives no value.
    EXPECT_FALSE(TypedMarkerSmpte("00:00:00:30", setup));

    InsertMarker(0, 0, "m", kTextMarker);
    setup.SmpteStart = PackSmpte({0, 0, 2, 0});
    EXPECT_EQ(ApplyMarkerSmpte(0, "00:00:01:00"), MarkerCellEdit::BeforeStart);
    // Two seconds past the start, at 120 quarter notes a minute in 4/4: measure 2.
    ASSERT_EQ(ApplyMarkerSmpte(0, "00:00:04:00"), MarkerCellEdit::Moved);
    EXPECT_EQ(MarkerAt(0)->Measure, 1);
    EXPECT_EQ(MarkerAt(0)->Clock, 0);
    EXPECT_EQ(ApplyMarkerSmpte(0, "23:59:59:00"), MarkerCellEdit::BeyondMaximum);
    // A refused time leaves the marker where the last accepted edit put it.
    EXPECT_EQ(MarkerAt(0)->Measure, 1);
    setup = saved;
}

TEST_F(MarkerRowsTest, LockAndKindCellsFlipAndMarkTheSong) {
    InsertMarker(0, 0, "m", kTextMarker);
    CurrentSongState().Modified = false;
    FlipMarkerLock(0);
    FlipMarkerKind(0);
    EXPECT_EQ(MarkerAt(0)->Locked, 1);
    EXPECT_EQ(MarkerAt(0)->Kind, kMciMarker);
    EXPECT_TRUE(CurrentSongState().Modified);
    FlipMarkerKind(0);
    EXPECT_EQ(MarkerAt(0)->Kind, kTextMarker);
}

TEST_F(MarkerRowsTest, AMarkerRangeSelectsFromTheFirstToOneClockBeforeTheLast) {
    InsertMarker(1, 480, "a", kTextMarker);
    InsertMarker(3, 0, "b", kTextMarker);
    // The same row twice spans nothing, so no selection is made.
    EXPECT_FALSE(SelectMarkerRange(0, 0));
    ASSERT_TRUE(SelectMarkerRange(0, 1));
    const Selection& s = CurrentSelection().EditSelection;
    EXPECT_EQ(s.M1, 1);
    EXPECT_EQ(s.C1, 480);
    EXPECT_EQ(s.M2, 2);  // the last clock of the measure before
    EXPECT_EQ(s.C2, 959);
    EXPECT_EQ(s.T1, 0);
    EXPECT_EQ(s.T2, 0);
    EXPECT_TRUE(CurrentSelection().HasSelection);
    EXPECT_TRUE(CurrentSelection().FromMarkers);
    // A selection made anywhere else is no longer the markers' range.
    SelectRegion(MakeSelection(0, 0, 0, 0, 1, 0), kGraphWindow);
    EXPECT_FALSE(CurrentSelection().FromMarkers);
}

TEST_F(MarkerRowsTest, TheListHoldsAtMost550Markers) {
    // Clocks 0 to 549 all fit inside the first measure of 960 clocks, so each marker gets a place
    // of its own.
    for (int i = 0; i < kMaxMarkers; ++i) ASSERT_GE(InsertMarker(0, i, "m", kTextMarker), 0);
    EXPECT_EQ(InsertMarker(0, 0, "one too many", kTextMarker), -1);
    EXPECT_EQ(AddTextMarker({}), -1);
    EXPECT_EQ(MarkerCount(), kMaxMarkers);
    EXPECT_GE(beeps, 2);
}

}  // namespace
}  // namespace velmora::testing
