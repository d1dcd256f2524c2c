// The spacing of a measure's columns: room that grows more slowly than written time, and never
// less than the column's signs need.
#include <gtest/gtest.h>

#include <map>

#include "notation/draw/ColumnSpacing.h"
#include "notation/draw/DrawFixture.h"

namespace velmora::test {
namespace {

class ColumnSpacingTest : public DrawTest {
protected:
    // The natural places of the columns of one 4/4 measure, by column.
    std::map<int, int> Places(const Notes& notes, int key = 0) {
        MeasureListSource source("song", "track");
        source.SplitPoint = 48;
        source.AddMeasure(notes, MakeConductorMeasure(4, 4, key));
        score = ScoreList();
        EXPECT_TRUE(source.Build(0, 1, score));
        NotationPainter painter(nullptr, view.Size, true);
        ScoreMeasure& m = *score.ScoreMeasureAt(0);
        SpaceMeasure(m, painter);
        natural = m.Display.NaturalWidth;
        std::map<int, int> out;
        for (const ColumnPlace& p : m.Display.Places) out[p.Column] = p.X;
        return out;
    }
    int natural = 0;
};

TEST_F(ColumnSpacingTest, RoomGrowsMoreSlowlyThanTime) {
    const NotationSize size = kNotationSizes[kScreenNotationSize];
    struct Case {
        int clocks, units;
    } cases[] = {{60, 10}, {120, 14}, {240, 19}, {480, 24}, {960, 29}, {15, 0}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(DurationSpace(c.clocks, size), c.units) << c.clocks;
    // A quarter takes less room than four sixteenths, a whole less than two halves.
    EXPECT_LT(DurationSpace(240, size), 4 * DurationSpace(60, size));
    EXPECT_LT(DurationSpace(960, size), 2 * DurationSpace(480, size));
}

TEST_F(ColumnSpacingTest, EachColumnTakesTheRoomItsSignsNeed) {
    const Notes plain = {{0, 72, 60},   {60, 74, 60},   {120, 76, 60},
                         {180, 77, 60}, {240, 79, 240}, {480, 81, 480}};
    const Notes sharps = {{0, 72, 60},   {60, 75, 60},   {120, 78, 60},
                          {180, 80, 60}, {240, 79, 240}, {480, 81, 480}};
    std::map<int, int> a = Places(plain);
    std::map<int, int> b = Places(sharps);
    ASSERT_EQ(a.size(), 6u);
    ASSERT_EQ(b.size(), 6u);
    // Beamed sixteenths without signs stand at least the room of their time apart, their heads
    // clear; with sharps (and a natural) every following column moves right to make room.
    auto at = [](const std::map<int, int>& m, int k) { return std::next(m.begin(), k)->second; };
    EXPECT_GE(at(a, 1) - at(a, 0), DurationSpace(60, view.Size));
    EXPECT_LE(at(a, 1) - at(a, 0), 2 * view.Size.StaffSpace + 1);
    for (int k = 1; k < 5; ++k) EXPECT_GT(at(b, k) - at(b, k - 1), at(a, k) - at(a, k - 1)) << k;
    // The half note's column lies a quarter's room after the quarter's.
    EXPECT_EQ(at(a, 5) - at(a, 4), DurationSpace(240, view.Size));

    // A dotted quarter before an eighth: its dot needs room, the eighth's flag too.
    std::map<int, int> dotted = Places({{0, 72, 360}, {360, 74, 120}, {480, 76, 480}});
    ASSERT_EQ(dotted.size(), 3u);
    EXPECT_GE(at(dotted, 1) - at(dotted, 0), DurationSpace(360, view.Size));
    // The first column stands a staff space after the bar line, more with an accidental.
    EXPECT_GE(at(a, 0), view.Size.StaffSpace);
    EXPECT_LE(at(a, 0), view.Size.StaffSpace + 2);
    EXPECT_GT(Places({{0, 73, 960}}).begin()->second, view.Size.StaffSpace + 4);
}

TEST_F(ColumnSpacingTest, SpreadAndSqueezedMeasuresKeepTheirOrder) {
    Places(
        {{0, 72, 60}, {60, 75, 60}, {120, 78, 60}, {180, 80, 60}, {240, 79, 240}, {480, 81, 480}});
    ScoreMeasure& m = *score.ScoreMeasureAt(0);
    m.Display.Left = 100;
    for (int width : {natural, natural * 2, natural / 2}) {
        m.Display.Width = static_cast<std::int16_t>(width);
        int last = -1;
        for (const ColumnPlace& p : m.Display.Places) {
            const int x = ColumnX(view, m, p.Column);
            EXPECT_GT(x, last) << width;
            EXPECT_LE(x, 100 + width);
            last = x;
        }
        // Spread, the first column keeps its distance from the bar line.
        if (width >= natural) {
            const ColumnPlace& first = m.Display.Places.front();
            EXPECT_EQ(ColumnX(view, m, first.Column), 100 + first.X);
        }
    }
    // Reading a clock from x gives each column's onset back: the window's pointer snaps to the
    // columns as they are drawn.
    m.Display.Width = static_cast<std::int16_t>(natural * 3 / 2);
    for (const ColumnPlace& p : m.Display.Places) {
        EXPECT_EQ(ClockAtX(view, m, ColumnX(view, m, p.Column)), p.Onset) << int(p.Column);
        EXPECT_EQ(XAtClock(view, m, p.Onset), ColumnX(view, m, p.Column)) << int(p.Column);
    }
    EXPECT_EQ(ClockAtX(view, m, 100), 0);
    EXPECT_EQ(ClockAtX(view, m, 100 + m.Display.Width + 5), 959);
    // Half way between the quarter's column and the half note's lies an eighth after the quarter.
    const ColumnPlace& quarter = m.Display.Places[4];
    const ColumnPlace& half = m.Display.Places[5];
    const int mid = (ColumnX(view, m, quarter.Column) + ColumnX(view, m, half.Column)) / 2;
    EXPECT_NEAR(ClockAtX(view, m, mid), 360, 10);
    // The whole rest of an empty measure stands in its middle.
    Places({});
    ScoreMeasure& empty = *score.ScoreMeasureAt(0);
    empty.Display.Left = 100;
    empty.Display.Width = 300;
    ASSERT_EQ(empty.Display.Places.size(), 1u);
    EXPECT_EQ(ColumnX(view, empty, kMeasureRestColumn), 250);
}

}  // namespace
}  // namespace velmora::test
