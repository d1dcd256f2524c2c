/*
 * Checks the way from a song position to the three texts of its input fields, and the validation
 * on the way back. Positions count measures and clocks from zero, while the texts count measures
 * and beats from one and keep only the clocks left over inside the beat. The conductor supplies
 * each measure's meter, so the limits for beat and clock depend on the measure.
 */
#include <gtest/gtest.h>

#include "song/PositionInput.h"

namespace velmora {
namespace {

class PositionInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Measures 0 and 1 are 4/4 with 960 clocks, measure 2 is 3/4 with 720, and measure 3 is
        // 6/8 with six beats of 120.
        c.Add(2, 4, 4);
        c.Add(1, 3, 4);
        c.Add(1, 6, 8, 120, 120);
    }
    MemoryConductor c;
};

TEST_F(PositionInputTest, OpensOnThePosition) {
    // 250 clocks into the 6/8 measure are two beats of 120 and 10 over.
    PositionTexts t = PositionInputTexts(c, {3, 250});
    EXPECT_EQ(t.Measure, "4");
    EXPECT_EQ(t.Beat, "3");
    EXPECT_EQ(t.Clock, "10");
    // A negative clock shows as the start of the measure.
    t = PositionInputTexts(c, {1, -20});
    EXPECT_EQ(t.Beat, "1");
    EXPECT_EQ(t.Clock, "0");
}

TEST_F(PositionInputTest, FieldsAreCheckedInOrder) {
    const std::string measureText = "Measure input must be between\n         1 and 9999!";
    struct Case {
        PositionTexts input;
        PositionField failed;
        std::string message;
    };
    // Rows with several bad fields pin down the order: 10000, 99 and 999 report the measure alone.
    const Case cases[] = {
        {{"0", "1", "0"}, PositionField::Measure, measureText},
        {{"10000", "99", "999"}, PositionField::Measure, measureText},
        {{"", "1", "0"}, PositionField::Measure, measureText},
        {{"2x", "1", "0"}, PositionField::Measure, measureText},
        {{"1", "0", "999"}, PositionField::Beat, "Beat input must be between 1 and  4!"},
        {{"1", "5", "0"}, PositionField::Beat, "Beat input must be between 1 and  4!"},
        // The beat bound follows the measure typed: measure 3 is in 3/4.
        {{"3", "4", "0"}, PositionField::Beat, "Beat input must be between 1 and  3!"},
        {{"4", "7", "0"}, PositionField::Beat, "Beat input must be between 1 and  6!"},
        {{"1", "one", "0"}, PositionField::Beat, "Beat input must be between 1 and  4!"},
        // A clock of a whole beat is the next beat's clock 0, never accepted.
        {{"1", "4", "240"}, PositionField::Clock, "Clock input must be between 0 and  239!"},
        {{"4", "6", "120"}, PositionField::Clock, "Clock input must be between 0 and  119!"},
        {{"1", "1", "-1"}, PositionField::Clock, "Clock input must be between 0 and  239!"},
        {{"1", "1", ""}, PositionField::Clock, "Clock input must be between 0 and  239!"},
    };
    for (const Case& k : cases) {
        PositionCheck check = CheckPositionInput(c, k.input);
        EXPECT_EQ(check.Failed, k.failed)
            << k.input.Measure << ":" << k.input.Beat << ":" << k.input.Clock;
        EXPECT_EQ(check.Message, k.message);
    }
    EXPECT_EQ(PositionFieldId(PositionField::Beat), 2210);
}

TEST_F(PositionInputTest, ValidInputGivesThePosition) {
    struct Case {
        PositionTexts input;
        SongPosition result;
    };
    // Beat 4, clock 239 in 4/4 is 3 * 240 + 239 = 959, the measure's last clock.
    const Case cases[] = {
        {{"1", "1", "0"}, {0, 0}},           {{" 2 ", "4", "239"}, {1, 959}},
        {{"3", "3", "239"}, {2, 719}},       {{"4", "6", "119"}, {3, 719}},
        {{"9999", "6", "119"}, {9998, 719}},  // beyond the song the last measure's meter holds
    };
    for (const Case& k : cases) {
        PositionCheck check = CheckPositionInput(c, k.input);
        EXPECT_EQ(check.Failed, PositionField::None);
        EXPECT_EQ(check.Result, k.result);
        // Every accepted position lies inside its measure.
        EXPECT_LT(check.Result.Clock, ConductorData(c.At(check.Result.Measure))->ClocksPerMeasure);
    }
}

}  // namespace
}  // namespace velmora
