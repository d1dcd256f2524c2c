// Change Duration: the new lengths and their range, the dialog's checks, and the command over
// songs with its re-split ties and undo.
#include <gtest/gtest.h>

#include "ChangeFixture.h"
#include "NoteHeads.h"
#include "transform/ChangeDuration.h"

namespace velmora::testing {
namespace {

DurationSettings Percent(int percent) {
    DurationSettings s;
    s.DurationMode = kDurationPercentage;
    s.DurationPercent = percent;
    return s;
}

// The mode keeps its default, which has to be the one that sets a fixed length: Clocks(1440) is
// expected to turn 10 into 1440 below.
DurationSettings Clocks(int clocks) {
    DurationSettings s;
    s.SetClocks = clocks;
    return s;
}

TEST(ChangeDurationArithmeticTest, NewLengthsStayWithin1To32000) {
    struct Case {
        const char* what;
        DurationSettings s;
        std::int32_t length, expected;
    };
    // By hand: 60 x 1 / 100 is 0 and is raised to 1, 960 x 9999 / 100 is 95,990 and is held at
    // 32000, and 101 x 50 / 100 drops its half to give 50.
    const Case cases[] = {
        {"set", Clocks(1440), 10, 1440},
        {"set above the longest", Clocks(32767), 10, 32000},
        {"1% of 60 is raised to 1", Percent(1), 60, 1},
        {"9999% of 960 is held at 32000", Percent(9999), 960, 32000},
        {"50% truncates", Percent(50), 101, 50},
        // 250,000 x 9999 passes 2^31: the product is taken in 64 bits.
        {"9999% of a long tied note", Percent(9999), 250000, 32000},
        {"1% of a long tied note", Percent(1), 250000, 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChangedDuration(c.s, c.length), c.expected);
    }
}

TEST(ChangeDurationArithmeticTest, TheClocksFieldFollowsTheNoteValueAndTuplet) {
    DurationSettings s;
    EXPECT_EQ(DurationValueClocks(s), 240);
    // Three notes in the time of two: 240 x 2 / 3 = 160.
    s.TupletOn = true;
    EXPECT_EQ(DurationValueClocks(s), 160);
    // A 4/4 measure has 960 clocks, so a thirty-second is 30 of them. The tuplet is still ticked,
    // and five in the time of four gives 30 x 4 / 5 = 24.
    s.NoteIndex = 12;  // a thirty-second, 5:4
    s.TupletTop = 5;
    s.TupletBottom = 4;
    EXPECT_EQ(DurationValueClocks(s), 24);
}

TEST(ChangeDurationArithmeticTest, DialogChecksInOrder) {
    struct Case {
        const char* what;
        bool percentage, tuplet;
        DurationTexts texts;
        int failed;
    };
    // The texts stand in the order clocks, tuplet top, tuplet bottom, percentage. The percentage
    // is read in both modes, the tuplet when it is ticked and the clocks when lengths are set, so
    // a bad text in a field that is not read must give 0.
    const Case cases[] = {
        {"all good", false, true, {"160", "3", "2", "100"}, 0},
        {"the percentage is checked to set values too",
         false,
         false,
         {"240", "3", "2", "0"},
         kDurationPercentId},
        {"percent 10000", true, false, {"240", "3", "2", "10000"}, kDurationPercentId},
        {"tuplet 17", false, true, {"240", "17", "2", "100"}, kDurationTupletTopId},
        {"tuplet bottom 0", true, true, {"240", "3", "0", "100"}, kDurationTupletBottomId},
        {"an unticked tuplet is not read", false, false, {"240", "x", "0", "100"}, 0},
        {"clocks 0", false, false, {"0", "3", "2", "100"}, kDurationClocksId},
        {"clocks 32768", false, false, {"32768", "3", "2", "100"}, kDurationClocksId},
        {"clocks are not read to change by a percentage", true, false, {"", "3", "2", "100"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DurationSettings boxes;
        boxes.DurationMode = c.percentage ? kDurationPercentage : kDurationSet;
        boxes.TupletOn = c.tuplet;
        DurationSettings result;
        EXPECT_EQ(CheckDurationInput(boxes, c.texts, result).FailedId, c.failed);
    }
    // A check that succeeds copies the mode and boxes from its first argument and takes the
    // numbers from the texts, which the comparison of the whole struct shows.
    DurationSettings boxes;
    boxes.NoteIndex = 8;
    DurationSettings result;
    ASSERT_TRUE(CheckDurationInput(boxes, {"77", "3", "2", "250"}, result).Ok());
    DurationSettings expected = boxes;
    expected.SetClocks = 77;  // as typed, whatever note value the bar shows
    expected.DurationPercent = 250;
    EXPECT_EQ(result, expected);
}

class ChangeDurationTest : public ChangeTest {};

TEST_F(ChangeDurationTest, ANoteSetLongerIsSplitAtTheBarLines) {
    MakeSong(4);
    AddNote(0, 0, 720, 100, 60);  // 240 clocks before the 4/4 bar line
    AddNote(0, 2, 0, 30, 62);
    // The added notes are committed before the image is taken, so that one undo leads back to
    // exactly this song.
    CommitPendingChange();
    const std::vector<std::uint8_t> before = LiveSongImage();
    // The selection ends with measure 1, so the note in measure 2 keeps its 30 clocks and the
    // count is 1. The long note starts inside and may grow past the selection: from clock 720,
    // 1440 clocks make pieces of 240, 960 and 240.
    SelectTracks(0, 0, 0, 0, 1, 959);
    const CollectOutcome outcome = RunChangeDuration(Clocks(1440), Region());
    EXPECT_EQ(outcome.Events, 1u);
    EXPECT_EQ(Heads(),
              (std::vector<Head>{{0, 0, 720, 0x90, 60, 64, 1440}, {0, 2, 0, 0x90, 62, 64, 30}}));
    // The head keeps the 240 clocks to the bar line; the rest goes on in the next measures.
    std::vector<EventValue> first;
    // Events marked as removed can still be listed for the measure, so they are left out before
    // the pieces are counted.
    for (const EventValue& e : Events(0, 0))
        if (e.Flag < kFlagRemoved) first.push_back(e);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].Duration, 240);
    EXPECT_EQ(first[0].Attribute, kContinuesToNext);
    ExpectSongConsistent();
    ExpectUndoAndRedo(before, "&Undo Change Duration \tCtrl+Z/Alt+Bksp");
}

TEST_F(ChangeDurationTest, APercentageOfEachWholeLengthWithTheFilter) {
    MakeSong(6);
    // Pieces of 960, 960 and 80 clocks. The percentage works on their sum, so 50% gives one note
    // of 1000 and not three halved pieces.
    AddNote(0, 0, 0, 2000, 60);  // tied over two bar lines
    AddNote(0, 1, 100, 60, 72);
    AddNote(0, 3, 0, 960, 74);
    CommitPendingChange();
    SelectTracks(0, 0, 0, 0, 2, 959);
    RunChangeDuration(Percent(50), Region());
    EXPECT_EQ(Heads(), (std::vector<Head>{{0, 0, 0, 0x90, 60, 64, 1000},
                                          {0, 1, 100, 0x90, 72, 64, 30},
                                          {0, 3, 0, 0x90, 74, 64, 960}}));
    ExpectSongConsistent();
    // The filter's durations take the long note only.
    AppliedChangeFilter().DurationOn = true;
    // After the first run the selected notes are 1000 and 30 clocks long. The first lies in 500 to
    // 9999 and becomes 1000 x 1 / 100 = 10; the second is too short to pass.
    AppliedChangeFilter().DurationLow = 500;
    AppliedChangeFilter().DurationHigh = 9999;
    // Must be set before Region() is called, since the region takes up the filter only while this
    // switch is on.
    UseChangeFilter() = true;
    RunChangeDuration(Percent(1), Region());
    EXPECT_EQ(Heads(), (std::vector<Head>{{0, 0, 0, 0x90, 60, 64, 10},
                                          {0, 1, 100, 0x90, 72, 64, 30},
                                          {0, 3, 0, 0x90, 74, 64, 960}}));
    EXPECT_TRUE(SongModified());
}

}  // namespace
}  // namespace velmora::testing
