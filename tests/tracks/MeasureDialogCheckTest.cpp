// The MEASURE dialog without a window: its texts from the selection and its checks on OK.
#include <gtest/gtest.h>

#include "tracks/MeasureDialogCheck.h"

namespace velmora {
namespace {

// The dialog's texts come from a selection and its answers go back as numbers for the commands.
// Both ways shift by one: tracks and measures count from 0 in the program and from 1 in the
// dialog. The count is checked before the track.
TEST(MeasureDialogCheck, TextsFollowTheCommandAndTheSelection) {
    // Tracks 3 to 5 and measures 4 to 6 are selected. Insert suggests one measure whatever the
    // selection's size, while Delete suggests all 6 - 4 + 1 = 3, and the first track is shown as
    // 4.
    const Selection s = MakeSelection(3, 4, 0, 5, 6, 959);
    const MeasureDialogTexts insert = MeasureDialogTextsFor(true, s);
    EXPECT_EQ(insert.Title, "&Insert Measure");
    EXPECT_EQ(insert.Where, "before measure 5");
    EXPECT_EQ(insert.Count, "1");
    EXPECT_EQ(insert.Track, "4");
    const MeasureDialogTexts remove = MeasureDialogTextsFor(false, s);
    EXPECT_EQ(remove.Title, "&Delete Measure");
    EXPECT_EQ(remove.Where, "starting at measure 5");
    EXPECT_EQ(remove.Count, "3");
}

TEST(MeasureDialogCheck, CountThenTrackAreChecked) {
    struct Case {
        const char* count;
        bool oneTrack;
        const char* track;
        int first;
        int failed;
        const char* message;
        int countOut, trackOut;
    };
    // The largest count shrinks with the first measure: from 10 it is 9999 - 10 = 9989, so 9990
    // fails.
    const Case cases[] = {
        {"2", false, "99", 0, 0, "", 2, 0},  // the track field counts only for one track
        {"2", true, "64", 0, 0, "", 2, 63},
        {"0", true, "1", 0, kMeasureCountField, "Number of measures must be between 1 - 9999.", 0,
         0},
        {"9990", false, "1", 10, kMeasureCountField, "Number of measures must be between 1 - 9989.",
         0, 0},
        {"x", false, "1", 0, kMeasureCountField, "Number of measures must be between 1 - 9999.", 0,
         0},
        {"3", true, "65", 0, kMeasureTrackField, "Track must be between 1 - 64.", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        MeasureDialogChoice choice;
        const FieldCheck check =
            CheckMeasureDialog({c.count, c.oneTrack, c.track}, c.first, choice);
        EXPECT_EQ(check.FailedId, c.failed);
        EXPECT_EQ(check.Message, c.message);
        // The choice is compared only when the check passes, so the zeros in the failing rows are
        // just fillers.
        if (check.Ok()) {
            EXPECT_EQ(choice.Count, c.countOut);
            EXPECT_EQ(choice.Track, c.trackOut);
            EXPECT_EQ(choice.OneTrack, c.oneTrack);
        }
    }
}

}  // namespace
}  // namespace velmora
