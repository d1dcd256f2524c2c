/*
 * Table-driven checks of the Transpose arithmetic, with no song loaded: one test gives a pitch and
 * a run to TransposedPitch, the other turns the dialog's texts into a run or into the id of the
 * refused field.
 */
#include <gtest/gtest.h>

#include "transform/Transpose.h"

namespace velmora {
namespace {

TEST(TransposeArithmeticTest, PitchesFoldBackByOctavesAtBothEnds) {
    struct Case {
        TransposeRun run;
        int pitch, result;
    };
    // A sum outside 0 to 127 moves by whole octaves until it fits: 127 + 127 = 254 comes down
    // eleven octaves to 122, and 0 - 127 comes up eleven to 5. With SetAll the value is the new
    // pitch itself.
    const Case cases[] = {
        {{false, 12}, 127, 127}, {{false, 12}, 115, 127}, {{false, 12}, 116, 116},
        {{false, 13}, 120, 121}, {{false, -12}, 0, 0},    {{false, -12}, 2, 2},
        {{false, -12}, 11, 11},  {{false, -13}, 12, 11},  {{false, 127}, 127, 122},
        {{false, -127}, 0, 5},   {{false, 7}, 60, 67},    {{true, 69}, 12, 69},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pitch << " by " << c.run.Value);
        EXPECT_EQ(TransposedPitch(c.run, c.pitch), c.result);
    }
}

TEST(TransposeArithmeticTest, DialogReadsPitchNames) {
    struct Case {
        bool setAll;
        TransposeTexts texts;
        int failed;
        TransposeRun run;
    };
    // C3 is 60, so G#8 would be 128, one past the top. An "x" in a field the mode does not use
    // must not be refused.
    const Case cases[] = {
        {false, {"C3", "C4", "C3"}, 0, {false, 12}},
        {false, {"c3", "B2", "x"}, 0, {false, -1}},
        {false, {"60", "72", ""}, 0, {false, 12}},
        // There are no flats: "Bb3" is no pitch name and is refused, not read as some other key.
        {false, {"C3", "Bb3", ""}, kTransposeToId, {}},
        {false, {"C3", "G#8", ""}, kTransposeToId, {}},
        {false, {"X", "C3", ""}, kTransposeFromId, {}},
        {true, {"X", "X", "A3"}, 0, {true, 69}},
        {true, {"C3", "C3", "128"}, kTransposeSetPitchId, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.To);
        TransposeRun run;
        const FieldCheck check = CheckTransposeInput(c.setAll, c.texts, run);
        EXPECT_EQ(check.FailedId, c.failed);
        if (c.failed != 0) {
            EXPECT_EQ(check.Message, "The highlighted pitch is out of range.");
            continue;
        }
        EXPECT_EQ(run.SetAll, c.run.SetAll);
        EXPECT_EQ(run.Value, c.run.Value);
    }
}

}  // namespace
}  // namespace velmora
