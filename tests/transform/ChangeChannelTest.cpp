// Change Channel: every kind of selected event takes the channel, tied notes whole, key pressure
// widened only while the command runs; and its undo.
#include <gtest/gtest.h>

#include "ChangeFixture.h"
#include "NoteHeads.h"
#include "transform/ChangeChannel.h"

namespace velmora::testing {
namespace {

class ChangeChannelTest : public ChangeTest {
protected:
    // The statuses of the live events of a measure, in order.
    static std::vector<int> Statuses(int track, int n) {
        std::vector<int> found;
        for (const EventValue& e : Events(track, n))
            if (e.Flag < kFlagRemoved) found.push_back(e.Status);
        return found;
    }
};

TEST_F(ChangeChannelTest, EveryKindOfSelectedEventTakesTheChannel) {
    MakeSong(6);
    AddShort(0, 0, 10, 0xA0, 60, 20);  // key pressure before the selection
    AddShort(0, 0, 100, 0xA0, 60, 20);
    AddShort(0, 0, 110, 0xB1, 7, 100);
    AddShort(0, 0, 120, 0xC2, 5, 0);
    AddShort(0, 0, 130, 0xD3, 50, 0);
    AddShort(0, 0, 140, 0xEF, 0, 64);
    AddNoteOn(0, 0, 150, 10, 30, 1);    // below the selected pitches: stays
    AddNoteOn(0, 1, 900, 3000, 64, 2);  // tied into measures 2 to 4, past the selection
    AddShort(0, 2, 500, 0xB0, 7, 100);  // after the selection
    AddNoteOn(1, 1, 0, 10, 64, 1);      // another track
    CommitPendingChange();
    const std::vector<std::uint8_t> before = LiveSongImage();
    const std::vector<Head> heads = Heads();
    SelectRegion(MakeSelection(0, 0, 100, 0, 1, 959, 40, 127), kOwnerTrackEditor);
    ASSERT_EQ(RunChangeChannel(9, Region()), 6u);
    EXPECT_FALSE(KeyPressure().Mode);
    EXPECT_EQ(Statuses(0, 0), (std::vector<int>{0xA0, 0xA9, 0xB9, 0xC9, 0xD9, 0xE9, 0x90}));
    EXPECT_EQ(Statuses(0, 1), std::vector<int>{0x99});
    // The note's pieces follow its head, so that it still ends on the channel it sounds on.
    EXPECT_EQ(Statuses(0, 2), (std::vector<int>{0x99, 0xB0}));
    EXPECT_EQ(Statuses(0, 3), std::vector<int>{0x99});
    EXPECT_EQ(Statuses(0, 4), std::vector<int>{0x99});
    EXPECT_EQ(Statuses(1, 1), std::vector<int>{0x90});
    const std::vector<Head> after = Heads();
    ASSERT_EQ(after.size(), heads.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].length, heads[i].length);
    ExpectSongConsistent();
    ExpectUndoAndRedo(before, "&Undo Change Channel \tCtrl+Z/Alt+Bksp");
}

TEST_F(ChangeChannelTest, TheFilterNarrowsIt) {
    MakeSong(1);
    AddNoteOn(0, 0, 0, 10, 60, 1);
    AddNoteOn(0, 0, 10, 10, 62, 2);
    SelectTracks(0, 0, 0, 0, 0, 959);
    AppliedChangeFilter().ChannelOn = true;
    AppliedChangeFilter().Channel = 1;
    UseChangeFilter() = true;
    EXPECT_EQ(RunChangeChannel(0, Region()), 1u);
    EXPECT_EQ(Statuses(0, 0), (std::vector<int>{0x90, 0x90}));
}

TEST(ChangeChannelArithmeticTest, ChannelsAndTheirField) {
    std::uint8_t e[kShortEventSize] = {0, 0, 0xB3, 7, 1, 0};
    SetChannel(e, 15);
    EXPECT_EQ(e[2], 0xBF);
    SetChannel(e, 0);
    EXPECT_EQ(e[2], 0xB0);
    struct Case {
        const char* text;
        int failed, channel;
    };
    for (const Case& c : {Case{"1", 0, 0}, Case{"16", 0, 15}, Case{"0", kAssignChannelId, -1},
                          Case{"17", kAssignChannelId, -1}, Case{"x", kAssignChannelId, -1}}) {
        SCOPED_TRACE(c.text);
        int channel = -1;
        const FieldCheck check = CheckChannelInput(c.text, channel);
        EXPECT_EQ(check.FailedId, c.failed);
        EXPECT_EQ(channel, c.channel);
        if (c.failed != 0) {
            EXPECT_EQ(check.Message, "The highlighted value must be between 1 - 16.");
        }
    }
}

}  // namespace
}  // namespace velmora::testing
