// Step values: the length a step advances by, an entered note's length and the snapping unit.
#include <gtest/gtest.h>

#include "editors/StepValues.h"

namespace velmora {
namespace {

TEST(StepValuesTest, LengthsAndSnapUnits) {
    struct Case {
        StepValues values;
        int step, entered75, unit;
    };
    const Case cases[] = {
        {{4, false, false, 3, 2}, 240, 180, 240},     // quarter
        {{1, false, false, 3, 2}, 960, 720, 960},     // whole
        {{64, false, false, 3, 2}, 15, 11, 15},       // sixty-fourth
        {{2 | 4, false, false, 3, 2}, 720, 540, 15},  // half + quarter: a dotted half
        {{4, true, false, 3, 2}, 360, 270, 240},      // dotted quarter snaps by the quarter
        {{8, false, true, 3, 2}, 80, 60, 80},         // eighth triplet
        {{16, false, true, 5, 4}, 48, 36, 48},        // sixteenth quintuplet
        {{64, false, true, 64, 1}, 1, 1, 1},          // never below one clock
        {{0, false, false, 3, 2}, 0, 0, 0},           // nothing selected
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepLength(c.values), c.step) << c.values.Mask;
        EXPECT_EQ(EnteredLength(c.values, 75), c.entered75) << c.values.Mask;
        EXPECT_EQ(SnapUnit(c.values), c.unit) << c.values.Mask;
    }
    EXPECT_EQ(StepValueClocks(3), 0);
    EXPECT_EQ(StepValueClocks(128), 0);
    EXPECT_EQ(StepValueClocks(32), 30);
}

}  // namespace
}  // namespace velmora
