// The pitch under a point of the grand staff, on a staff of 8-pixel spaces: the upper staff's
// lines at 100-132 (middle C at 140), the lower one's at 180-212.
#include <gtest/gtest.h>

#include "editors/StaffPitch.h"

namespace velmora {
namespace {

// Index 0 is the upper staff and 1 the lower. Each ReferenceY lies one space, or two steps, under
// its staff's bottom line: middle C for the upper staff, the E of pitch 40 for the lower.
GrandStaffPlace Place() {
    GrandStaffPlace p;
    p.StaffSpace = 8;
    p.TopLineY[0] = 100;
    p.BottomLineY[0] = 132;
    p.ReferenceY[0] = 140;
    p.TopLineY[1] = 180;
    p.BottomLineY[1] = 212;
    p.ReferenceY[1] = 220;
    return p;
}

TEST(StaffPitchTest, ReadsTheStepUnderThePointInTheKey) {
    struct Case {
        int y, key, split, pitch;
        const char* what;
    };
    // A step is 4 pixels. Row 100 lies 40 above middle C, so ten steps up give 77. Row 10 lies
    // 32.5 steps up and reads as 33, which is 117.
    const Case cases[] = {
        {132, 0, 60, 64, "E on the upper staff's bottom line"},
        {131, 0, 60, 64, "a pixel off still the line"},
        {100, 0, 60, 77, "F on its top line"},
        {100, 8, 60, 78, "F sharp in G major"},
        {116, 1, 60, 70, "B flat in F major"},
        {212, 0, 60, 43, "G on the lower staff's bottom line"},
        {180, 0, 60, 57, "A on its top line"},
        {150, 0, 60, 60, "between the two places of the split point: the split point"},
        {150, 0, 48, 55, "a lower split point: G on ledger lines below the upper staff"},
        {10, 0, 60, 117, "far above: A on ledger lines"},
        {-900, 0, 60, 127, "beyond the top: held at 127"},
        {3000, 0, 60, 0, "beyond the bottom: held at 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PitchAtY(Place(), c.y, c.key, c.split), c.pitch) << c.what;
    }
}

// Steps count upward from the staff's reference. Step 12 on the lower staff is 220 - 48 = 172,
// middle C again.
TEST(StaffPitchTest, StepsLieHalfASpaceApart) {
    EXPECT_EQ(StaffStepY(Place(), 0, 0), 140);
    EXPECT_EQ(StaffStepY(Place(), 0, 2), 132);
    EXPECT_EQ(StaffStepY(Place(), 1, 12), 172);
}

}  // namespace
}  // namespace velmora
