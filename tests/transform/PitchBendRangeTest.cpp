// Change Pitch Bend: bends rescaled from one range to another, held in 14 bits, with undo, and
// the field checks.
#include <gtest/gtest.h>

#include "ChangeFixture.h"
#include "ShortEvents.h"
#include "transform/PitchBendRange.h"

namespace velmora::testing {
namespace {

TEST(PitchBendRange, TheDistanceFromTheCenterTimesFromOverTo) {
    struct Case {
        int from, to, value, expected;
    };
    // A bend of 9192 lies 1000 above the center 8192. From 12 to 2 that distance becomes 1000 x 12
    // / 2 = 6000, and from 2 to 12 it is 2000 / 12 = 166.67, cut to 166. At the top, 8191 x 6 =
    // 49146 would not fit in 14 bits, so the value is held at 16383.
    const Case cases[] = {
        {12, 2, 8192 + 1000, 8192 + 6000},
        {12, 2, 8192 - 1000, 8192 - 6000},
        {12, 2, 8192, 8192},
        {12, 2, 16383, 16383},  // beyond the range: held
        {12, 2, 0, 0},
        {2, 12, 8192 + 1000, 8192 + 166},  // truncated toward zero
        {2, 12, 8192 - 1000, 8192 - 166},
        {24, 1, 8193, 8192 + 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to << " on " << c.value);
        EXPECT_EQ(RescaledBend({c.from, c.to}, c.value), c.expected);
    }
}

class PitchBendRangeTest : public ChangeTest {};

TEST_F(PitchBendRangeTest, OnlyTheSelectedBendsChangeAndUndoGivesThemBack) {
    MakeSong(3);
    // A bend is sent as its low seven bits and then its high seven: 9192 = 71 x 128 + 104, so the
    // data bytes are 104 and 71.
    const int plus1000 = 8192 + 1000;
    AddShort(0, 0, 0, 0xE0, plus1000 & 127, plus1000 / 128);
    AddShort(0, 1, 100, 0xE3, plus1000 & 127, plus1000 / 128);
    AddShort(0, 1, 200, 0xB0, 1, 100);
    AddShort(1, 1, 100, 0xE0, plus1000 & 127, plus1000 / 128);  // not selected: track 2
    AddShort(0, 2, 0, 0xE0, plus1000 & 127, plus1000 / 128);    // not selected: after the end
    CommitPendingChange();
    const std::vector<std::uint8_t> before = LiveSongImage();
    // Track 0, measure 1 from its first clock to its last. The controller at clock 200 is inside
    // too but is not counted as changed.
    SelectTracks(0, 0, 1, 0, 1, 959);
    EXPECT_EQ(RunPitchBendRange({12, 2}, Region()).Events, 1u);
    std::vector<int> bends;
    for (const Short& e : Shorts())
        if ((e.status & 0xF0) == 0xE0) bends.push_back(BendValue(e));
    EXPECT_EQ(bends, (std::vector<int>{plus1000, 8192 + 6000, plus1000, plus1000}));
    ExpectUndoAndRedo(before, "&Undo Pitch Bend \tCtrl+Z/Alt+Bksp");
    ExpectSongConsistent();
}

TEST(PitchBendRangeInput, BothRangesMustLieIn1To24) {
    struct Case {
        const char *from, *to;
        int failed;
    };
    const Case cases[] = {{"12", "2", 0},          {"1", "24", 0},          {"0", "2", kBendFromId},
                          {"12", "25", kBendToId}, {"x", "2", kBendFromId}, {"3", "", kBendToId}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        // A start value that no case types, so a refused input that wrote to the range would be
        // noticed.
        BendRange r{5, 5};
        const FieldCheck check = CheckBendRangeInput({c.from, c.to}, r);
        EXPECT_EQ(check.FailedId, c.failed);
        if (c.failed) {
            EXPECT_EQ(check.Message, HighlightedRangeMessage(1, 24));
            EXPECT_EQ(r, (BendRange{5, 5}));
        } else {
            EXPECT_EQ(r, (BendRange{std::stoi(c.from), std::stoi(c.to)}));
        }
    }
}

}  // namespace
}  // namespace velmora::testing
