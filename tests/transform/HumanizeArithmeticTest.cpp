/*
 * Checks the arithmetic of Humanize on single entries, without a song. The generator's sequence
 * from its first seed is pinned first, and the expected results of the entry test are then worked
 * out by hand from its first two numbers, 41 and 18467. For that reason the order and the count of
 * draws matter as much as the sums. The last test covers how the dialog's texts become ranges.
 */
#include <gtest/gtest.h>

#include "transform/Humanize.h"

namespace velmora {
namespace {

TEST(HumanizeArithmeticTest, GeneratorGivesItsSequenceFromSeedOne) {
    HumanizeRandom random;
    // 1 x 214013 + 2531011 = 2745024, whose bits 16-30 are 41; and so on.
    for (const int expected : {41, 18467, 6334, 26500, 19169, 15724})
        EXPECT_EQ(random.Next(), expected);
    HumanizeRandom ranges;
    // Draw takes the remainder by range + 1, so the range itself can come up. With 32767 the
    // divisor is 32768 and the third number, 6334, passes unchanged.
    EXPECT_EQ(ranges.Draw(10), 41 % 11);
    EXPECT_EQ(ranges.Draw(1), 18467 % 2);
    EXPECT_EQ(ranges.Draw(32767), 6334);
}

TEST(HumanizeArithmeticTest, EntryDrawsInItsOrderAndNeverLowers) {
    struct Case {
        const char* name;
        HumanizeSettings s;
        WorkEntry entry, result;
        int draws;  // numbers taken from the generator
    };
    const WorkEntry plain{100, 0x90, 60, 64, 64, 200};
    // Settings run start, length, velocity, each a tick and a range. In an entry the on velocity
    // stands before the off velocity, although the off velocity is drawn first. A ticked range of
    // 0 takes no number, while a velocity held at 127 still takes both.
    const Case cases[] = {
        {"all off", {}, plain, plain, 0},
        {"ranges of 0", {true, 0, true, 0, true, 0}, plain, plain, 0},
        // Draws 41 % 11 = 8 for the start, 18467 % 6 = 5 for the length.
        {"start and length", {true, 10, true, 5, false, 8}, plain, {108, 0x90, 60, 64, 64, 205}, 2},
        // The off velocity takes 41 % 9 = 5, the on velocity 18467 % 9 = 8.
        {"velocity", {false, 10, false, 0, true, 8}, plain, {100, 0x90, 60, 72, 69, 200}, 2},
        {"velocity at the top",
         {false, 0, false, 0, true, 8},
         {0, 0x90, 60, 127, 127, 10},
         {0, 0x90, 60, 127, 127, 10},
         2},
        // An off velocity of 0 is raised to 1 when the draw adds nothing (41 % 41 = 0); the on
        // velocity takes 18467 % 41 = 17.
        {"off velocity 0",
         {false, 0, false, 0, true, 40},
         {0, 0x90, 60, 1, 0, 10},
         {0, 0x90, 60, 18, 1, 10},
         2},
        {"past the bar line",
         {true, 32767, false, 0, false, 0},
         {950, 0x90, 60, 64, 64, 10},
         {950 + 41, 0x90, 60, 64, 64, 10},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HumanizeRandom random;
        WorkEntry e = c.entry;
        HumanizeEntry(c.s, random, e);
        EXPECT_EQ(e, c.result);
        // A second generator, moved on by the expected count, must give the same next number. This
        // catches a draw too many or too few even when the entry came out right.
        HumanizeRandom reference;
        for (int i = 0; i < c.draws; ++i) reference.Next();
        EXPECT_EQ(random.Next(), reference.Next()) << "the wrong number of draws";
    }
}

TEST(HumanizeArithmeticTest, DialogRefusesNegativeRanges) {
    struct Case {
        HumanizeSettings boxes;
        HumanizeTexts texts;
        int failed;
        HumanizeSettings result;
    };
    // The accepted range is 0 to 32767 with both ends included.
    const Case cases[] = {
        {{true, 0, true, 0, true, 0}, {"10", "5", "8"}, 0, {true, 10, true, 5, true, 8}},
        {{true, 0, false, 0, false, 0}, {"32767", "0", "0"}, 0, {true, 32767, false, 0, false, 0}},
        {{true, 0, false, 0, false, 0}, {"-1", "0", "0"}, kHumanizeStartId, {}},
        {{false, 0, true, 0, false, 0}, {"0", "32768", "0"}, kHumanizeLengthId, {}},
        {{false, 0, false, 0, true, 0}, {"0", "0", "x"}, kHumanizeVelocityId, {}},
        // A field whose box is not ticked is not in use: a bad text there keeps the old range.
        {{false, 7, true, 0, false, 3}, {"-5", "2", ""}, 0, {false, 7, true, 2, false, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.Start + " " + c.texts.Length + " " + c.texts.Velocity);
        HumanizeSettings result;
        const FieldCheck check = CheckHumanizeInput(c.boxes, c.texts, result);
        EXPECT_EQ(check.FailedId, c.failed);
        if (c.failed != 0) {
            EXPECT_EQ(check.Message, "The highlighted value must be between 0 - 32767.");
            // After a refusal the result is not compared.
            continue;
        }
        EXPECT_EQ(result, c.result);
    }
}

}  // namespace
}  // namespace velmora
