// The shared time axis: x to measure and clock and back, snapping and scrolling by beat, on a
// song that changes from 4/4 to 3/4.
#include <gtest/gtest.h>

#include "editors/TimeAxis.h"

namespace velmora {
namespace {

// Measures 0-1 in 4/4, from measure 2 on 3/4.
AxisMeter Meter(int measure) {
    // The pair is clocks per measure and clocks per beat, so 960 / 240 gives four beats and 720 /
    // 240 three.
    return measure < 2 ? AxisMeter{960, 240} : AxisMeter{720, 240};
}

TEST(TimeAxisTest, MapsXToMeasureAndClock) {
    const TimeAxis axis(100, 600, 8, {0, 0}, 10, Meter);  // 4/4 measures 120 px, 3/4 90 px
    struct Case {
        int x;
        std::optional<AxisPoint> point;
    };
    // One pixel is 8 clocks here: x 159 is 59 pixels in, so clock 472. Measure 2 begins at 100 + 2
    // * 120 = 340.
    const Case cases[] = {
        {99, std::nullopt},       {100, AxisPoint{0, 0}}, {159, AxisPoint{0, 472}},
        {219, AxisPoint{0, 952}}, {220, AxisPoint{1, 0}}, {340, AxisPoint{2, 0}},
        {429, AxisPoint{2, 712}}, {430, AxisPoint{3, 0}}, {10000, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(axis.At(c.x), c.point) << c.x;
        if (c.point) {
            // The way back is exact because each clock in the table is a multiple of 8.
            EXPECT_EQ(axis.XOf(*c.point), c.x);
        }
    }
    EXPECT_EQ(axis.XOf({2, 360}), 385);
    EXPECT_EQ(axis.XOf({40, 0}), std::nullopt);
}

TEST(TimeAxisTest, AWindowBeginningAtALaterBeatShiftsItsFirstMeasureLeft) {
    const TimeAxis axis(100, 600, 8, {1, 2}, 10, Meter);
    ASSERT_FALSE(axis.Measures().empty());
    // Beat 2 is clock 480, or 60 pixels, so the measure starts at 100 - 60. A point left of the
    // window's edge still gives nothing, although measure 1 reaches there.
    EXPECT_EQ(axis.Measures()[0].Left, 40);  // two beats of 30 px left of the edge
    EXPECT_EQ(axis.At(100), (AxisPoint{1, 480}));
    EXPECT_EQ(axis.At(99), std::nullopt);
    EXPECT_EQ(axis.At(160), (AxisPoint{2, 0}));
}

TEST(TimeAxisTest, StopsAtTheRightEdgeAndTheLastMeasure) {
    const TimeAxis narrow(0, 250, 8, {0, 0}, 10, Meter);
    EXPECT_EQ(narrow.Measures().size(), 3u);  // the third begins at 240, inside the edge
    // The fifth argument is the number of the last measure, not a count: 1 allows measures 0 and
    // 1.
    const TimeAxis shortSong(0, 5000, 8, {0, 0}, 1, Meter);
    EXPECT_EQ(shortSong.Measures().size(), 2u);
    const TimeAxis zeroZoom(0, 5000, 0, {0, 0}, 0, Meter);
    EXPECT_EQ(zeroZoom.Zoom(), 1);
}

TEST(TimeAxisTest, SnapsToTheNearestUnitAndPastTheEndIntoTheNextMeasure) {
    struct Case {
        AxisPoint in;
        int unit, clocksPerMeasure;
        AxisPoint out;
    };
    // Half a unit rounds up, so 119 falls to 0 and 120 rises to 240. Clock 850 rounds to 960, the
    // measure's length, and becomes clock 0 of the next measure. Unit 0 leaves the point as it is.
    const Case cases[] = {
        {{0, 119}, 240, 960, {0, 0}}, {{0, 120}, 240, 960, {0, 240}},
        {{3, 850}, 240, 960, {4, 0}}, {{3, 839}, 240, 960, {3, 720}},
        {{2, 700}, 240, 720, {3, 0}}, {{2, 500}, 160, 720, {2, 480}},
        {{1, 17}, 0, 960, {1, 17}},   {{5, 959}, 15, 960, {6, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SnapPoint(c.in, c.unit, c.clocksPerMeasure), c.out)
            << c.in.Measure << ":" << c.in.Clock << " by " << c.unit;
    }
}

// The second argument of NextBeat is the last measure, whose first beat is the furthest start.
// Going back over a bar line uses the meter of the measure entered: from measure 2 to beat 3 of
// measure 1, which is in 4/4.
TEST(TimeAxisTest, ScrollsByBeatAcrossMeasuresAndStopsAtTheEnds) {
    EXPECT_EQ(NextBeat({0, 2}, 5, Meter), (AxisStart{0, 3}));
    EXPECT_EQ(NextBeat({0, 3}, 5, Meter), (AxisStart{1, 0}));
    EXPECT_EQ(NextBeat({2, 2}, 5, Meter), (AxisStart{3, 0}));  // 3/4 has beats 0-2
    EXPECT_EQ(NextBeat({5, 0}, 5, Meter), (AxisStart{5, 0}));
    EXPECT_EQ(PreviousBeat({3, 0}, Meter), (AxisStart{2, 2}));
    EXPECT_EQ(PreviousBeat({2, 0}, Meter), (AxisStart{1, 3}));
    EXPECT_EQ(PreviousBeat({0, 0}, Meter), (AxisStart{0, 0}));
}

}  // namespace
}  // namespace velmora
