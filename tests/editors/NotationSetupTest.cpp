// The Notation Editor Setup dialog's check on OK and its scroll bars, without a window.
#include <gtest/gtest.h>

#include "editors/NotationSetup.h"

namespace velmora {
namespace {

// Feeds typed texts to the dialog's check and compares the failing control's id, the message and
// the values taken, then tries the scroll steps at and near their limits. An id of 0 means both
// fields passed and the output was filled.
TEST(NotationSetupTest, TheSplitPointThenTheOctaveViewAreChecked) {
    struct Case {
        const char* split;
        const char* octave;
        int failed;
        int splitWant, octaveWant;
    };
    // C3 is key 60 and an octave is 12 keys, so c#2 is 60 - 12 + 1 = 49 and G8 is 60 + 60 + 7 =
    // 127. G#8 would be 128.
    const Case cases[] = {
        {"C3", "0", 0, 60, 0},    {"c#2", "1", 0, 49, 1},   {"G8", "-2", 0, 127, -2},
        {"48", "2", 0, 48, 2},    {"C-2", "0", 8000, 0, 0},  // key 0 is out of range
        {"G#8", "0", 8000, 0, 0}, {"H3", "0", 8000, 0, 0},  {"", "0", 8000, 0, 0},
        {"C3", "3", 8002, 0, 0},  {"C3", "x", 8002, 0, 0},
    };
    for (const Case& c : cases) {
        // No accepted case yields 1, so finding it afterwards proves the output was left alone.
        NotationSetupValues out;
        out.SplitPoint = 1;
        NotationSetupFields f;
        f.SplitPoint = c.split;
        f.OctaveView = c.octave;
        f.TranscribeValue = 30;
        const FieldCheck check = CheckNotationSetup(f, out);
        EXPECT_EQ(check.FailedId, c.failed) << c.split << " " << c.octave;
        if (c.failed == 8000) {
            EXPECT_EQ(check.Message, "The highlighted pitch is out of range.");
        }
        if (c.failed == 0) {
            EXPECT_EQ(out.SplitPoint, c.splitWant) << c.split;
            EXPECT_EQ(out.OctaveView, c.octaveWant) << c.octave;
            EXPECT_EQ(out.TranscribeValue, 30);
        } else {
            EXPECT_EQ(out.SplitPoint, 1) << "nothing taken when a field fails";
        }
    }
    EXPECT_EQ(NotationSetupFieldsOf({61, -1, 60, true}).SplitPoint, "C#3");
}

TEST(NotationSetupTest, ScrollBarSteps) {
    EXPECT_EQ(ScrollSplitPoint(127, 1), 127);
    EXPECT_EQ(ScrollSplitPoint(1, -1), 1);
    EXPECT_EQ(ScrollSplitPoint(60, 10), 70);
    EXPECT_EQ(ScrollSplitPoint(118, 10), 118);  // a page only while it stays in range
    EXPECT_EQ(ScrollSplitPoint(117, 10), 127);
    // The lower limit is 1, as in the check on OK: 10 - 10 would be 0, so the page is dropped, not
    // shortened to 1.
    EXPECT_EQ(ScrollSplitPoint(10, -10), 10);
    EXPECT_EQ(ScrollSplitPoint(11, -10), 1);
    EXPECT_EQ(ScrollOctaveView(2, 1), 2);
    EXPECT_EQ(ScrollOctaveView(-1, -1), -2);
}

}  // namespace
}  // namespace velmora
