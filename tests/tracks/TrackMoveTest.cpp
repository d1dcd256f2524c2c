// Dragging a track's row: the track lands on the row where the button was released and the rows
// between shift by one, each with its measures, switches and last value.
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "song/Undo.h"
#include "tracks/TrackMove.h"
#include "tracks/TrackSettings.h"

namespace velmora::testing {
namespace {

// Gives ten rows distinguishable contents, moves one and reads the rows back. Name, channel, live
// value and measures must travel together, while the tag belongs to the row and stays. Row numbers
// count from 0, so T3 starts on row 2. A pending undo refers to tracks by row, which is why a move
// has to settle it first.
class TrackMoveTest : public TrackTest {
protected:
    void SetUp() override {
        TrackTest::SetUp();
        for (int t = 0; t < 10; ++t) {
            SetTrackName(t, "T" + std::to_string(t + 1));
            Track(t).Channel = static_cast<std::uint8_t>(t + 1);
            GetLiveValues().Track[t].store(static_cast<std::uint8_t>(t));
            // Copies four characters without a terminator; starting at 10 keeps the number at two
            // digits for all ten rows.
            std::memcpy(Track(t).Tag, ("TK" + std::to_string(10 + t)).c_str(), 4);
        }
        GiveMeasures(2, 3);
    }
    static std::vector<std::string> Names(int count) {
        std::vector<std::string> names;
        for (int t = 0; t < count; ++t) names.emplace_back(Track(t).Name);
        return names;
    }
};

TEST_F(TrackMoveTest, TrackThreeOntoRowSevenShiftsFourToSevenUp) {
    // Naming the tracks in SetUp has already set the flag, so it is cleared to see the move set
    // it.
    CurrentSongState().Modified = false;
    // Rows 3 to 6 go to 2 to 5, T3 takes row 6, and T8 on row 7 is not reached.
    ASSERT_TRUE(MoveTrack(2, 6));
    EXPECT_EQ(Names(8), (std::vector<std::string>{"T1", "T2", "T4", "T5", "T6", "T7", "T3", "T8"}));
    EXPECT_EQ(Track(6).MeasureCount, 3);
    EXPECT_EQ(Track(6).Channel, 3);
    EXPECT_EQ(GetLiveValues().Track[6].load(), 2);
    EXPECT_EQ(std::string(Track(6).Tag, 4), "TK16") << "each row keeps its tag";
    EXPECT_TRUE(SongModified());
}

TEST_F(TrackMoveTest, MovingUpShiftsTheRowsBetweenDown) {
    ASSERT_TRUE(MoveTrack(6, 2));
    EXPECT_EQ(Names(8), (std::vector<std::string>{"T1", "T2", "T7", "T3", "T4", "T5", "T6", "T8"}));
    // The three measures were on row 2 and went down one row with T3.
    EXPECT_EQ(Track(3).MeasureCount, 3);
}

TEST_F(TrackMoveTest, ThePendingUndoIsCommittedSoItCannotActOnTheWrongTracks) {
    ResetEditStateForTests();
    ASSERT_TRUE(InsertNote(2, 0, NoteSpec{120}, 60, kFlagMarked, 0));
    RegisterMarkedChange(MakeSelection(2, 0, 0, 2, 0, 959), kUndoPaste);
    ASSERT_TRUE(UndoPending());
    ASSERT_TRUE(MoveTrack(2, 6));
    EXPECT_FALSE(UndoPending());
    UndoRedo();  // nothing left to undo: the moved track keeps its note
    // One note comes from SetUp and one from this test. Row 2 now holds T4, which has no measures.
    EXPECT_EQ(Events(MeasureAt(6, 0)).size(), 2u);
    EXPECT_TRUE(Events(MeasureAt(2, 0)).empty());
}

TEST_F(TrackMoveTest, RowsOutsideTheTableChangeNothing) {
    EXPECT_FALSE(MoveTrack(-1, 3));
    // Both ends of the move are checked: row 64 is refused like -1, and a move onto the same row
    // counts as no move.
    EXPECT_FALSE(MoveTrack(3, 64));
    EXPECT_FALSE(MoveTrack(3, 3));
    EXPECT_EQ(Names(3), (std::vector<std::string>{"T1", "T2", "T3"}));
}

}  // namespace
}  // namespace velmora::testing
