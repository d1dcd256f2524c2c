// Systems and pages of a printed score.
#include <gtest/gtest.h>

#include "notation/draw/PageLayout.h"

namespace velmora {
namespace {

const NotationSize kPrintSize = kNotationSizes[kScreenNotationSize];

TEST(PageLayout, RangesGrowToWholeSystems) {
    struct Case {
        int first, count, songMeasures, perSystem;
        int last, systems;
    } cases[] = {
        {0, -1, 12, 3, 14, 5},  // All of 12 measures: measures 1-15
        {0, 4, 12, 3, 5, 2},    // 1-4: the last system is always full, 1-6
        {0, -1, 0, 3, 2, 1},    // a song without measures: one system of empty staves
        {3, 1, 12, 4, 6, 1},   {5, -1, 12, 2, 12, 4},
    };
    for (const Case& c : cases) {
        PrintRange r = RangeToPrint(c.first, c.count, c.songMeasures, c.perSystem);
        EXPECT_EQ(r.First, c.first);
        EXPECT_EQ(r.Last, c.last) << c.first << "+" << c.count;
        EXPECT_EQ(SystemCount(r, c.perSystem), c.systems);
    }
}

TEST(PageLayout, FourSystemsOnTheFirstPageFiveOnLaterOnes) {
    PageGeometry page = A4Page();
    EXPECT_EQ(SystemsOnPage(1, kPrintSize, page), 4);
    EXPECT_EQ(SystemsOnPage(2, kPrintSize, page), 5);
    const int first[] = {134, 274, 414, 554};
    const int later[] = {64, 204, 344, 484, 624};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(SystemStaffTop(1, k, kPrintSize), first[k]);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(SystemStaffTop(3, k, kPrintSize), later[k]);
    // Smaller notation fits more systems, larger fewer; every page holds at least one.
    EXPECT_GT(SystemsOnPage(2, kNotationSizes[0], page), 5);
    EXPECT_LT(SystemsOnPage(2, kNotationSizes[3], page), 5);
    PageGeometry tiny = page;
    tiny.Height = 50;
    EXPECT_EQ(SystemsOnPage(1, kPrintSize, tiny), 1);
}

TEST(PageLayout, FirstMeasureStartsAfterTheSignatureZone) {
    PageGeometry page = A4Page();
    struct Case {
        int key, x0;
    } cases[] = {{0, 57}, {14, 99}, {7, 99}, {8, 63}, {3, 75}};
    for (const Case& c : cases) {
        std::vector<MeasureShape> shapes(3, MeasureShape{240, 960, c.key});
        std::vector<int> edges = MeasureEdges(shapes, kPrintSize, page);
        ASSERT_EQ(edges.size(), 4u);
        EXPECT_EQ(edges[0], c.x0) << "key " << c.key;
        EXPECT_EQ(edges[3], SystemRightEnd(page));
    }
}

TEST(PageLayout, MeasuresAreAsWideAsTheirBeats) {
    PageGeometry page = A4Page();
    // 3/4, 6/8 (two dotted-quarter beats) and 4/4: widths in the ratio 3 : 2 : 4.
    std::vector<MeasureShape> shapes = {{240, 720, 0}, {360, 720, 0}, {240, 960, 0}};
    std::vector<int> edges = MeasureEdges(shapes, kPrintSize, page);
    int unit = (edges[1] - edges[0]) / 3;
    EXPECT_EQ(edges[1] - edges[0], 3 * unit);
    EXPECT_EQ(edges[2] - edges[1], 2 * unit);
    EXPECT_GE(edges[3] - edges[2], 4 * unit);
    EXPECT_LT(edges[3] - edges[2], 4 * unit + 9);  // the last measure takes the rounding
    EXPECT_EQ(edges[3], SystemRightEnd(page));
    // A damaged conductor value (no clocks per beat) counts as four beats, never divides by 0.
    std::vector<MeasureShape> damaged = {{0, 960, 0}, {240, 0, 0}};
    edges = MeasureEdges(damaged, kPrintSize, page);
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_LT(edges[0], edges[1]);
    EXPECT_LT(edges[1], edges[2]);
    // Measures of one-clock beats: thousands of beats would overrun the line.
    std::vector<MeasureShape> tiny = {{1, 65535, 0}, {1, 65535, 0}, {240, 960, 0}, {1, 30000, 0}};
    edges = MeasureEdges(tiny, kPrintSize, page);
    ASSERT_EQ(edges.size(), 5u);
    for (std::size_t i = 1; i < edges.size(); ++i) {
        EXPECT_LT(edges[i - 1], edges[i]);
        EXPECT_LE(edges[i], SystemRightEnd(page));
    }
}

}  // namespace
}  // namespace velmora
