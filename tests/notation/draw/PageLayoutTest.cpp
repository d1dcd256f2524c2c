// Systems and pages of a printed score.
#include <gtest/gtest.h>

#include "notation/draw/PageLayout.h"

namespace velmora {
namespace {

// The exact numbers expected below belong to this size, whose staff space is 6 units; another size
// needs new numbers.
const NotationSize kPrintSize = kNotationSizes[kScreenNotationSize];

TEST(PageLayout, RangesAreExactlyTheMeasuresAskedFor) {
    struct Case {
        int first, count, songMeasures;
        // Zero-based and inclusive. A count of -1 runs to the song's end, and a negative first is
        // clamped before counting: -2 with count 2 gives measures 0 and 1, so last is 1.
        int last;
    } cases[] = {
        {0, -1, 12, 11},  // all of 12 measures: measures 1-12, nothing past the song
        {0, 7, 12, 6},    // seven measures print seven, never padded to a full system
        {0, -1, 0, 0},    // a song without measures: one measure of empty staves
        {3, 1, 12, 3},   {5, -1, 12, 11}, {-2, 2, 12, 1},
    };
    for (const Case& c : cases) {
        PrintRange r = RangeToPrint(c.first, c.count, c.songMeasures);
        EXPECT_EQ(r.First, std::max(0, c.first));
        EXPECT_EQ(r.Last, c.last) << c.first << "+" << c.count;
    }
}

TEST(PageLayout, SystemsHoldWhatFitsAndOnlyTheLastMayKeepItsNaturalWidth) {
    struct Case {
        const char* what;
        std::vector<int> widths;
        // 0 fills each system by width; a positive number fixes the count, and then even a last
        // system of one 100-wide bar is justified.
        int perSystem;
        std::vector<int> counts;
        bool lastJustified;
    } cases[] = {
        {"sparse 2/4 bars fill long lines", std::vector<int>(12, 100), 0, {4, 4, 4}, true},
        {"a short last line keeps its width", std::vector<int>(9, 100), 0, {4, 4, 1}, false},
        {"dense bars take lines of their own", {300, 420, 90, 90, 500}, 0, {1, 1, 2, 1}, true},
        {"a bar wider than the line stands alone", {900, 100}, 0, {1, 1}, false},
        {"a fixed count, the last system shorter", std::vector<int>(7, 100), 3, {3, 3, 1}, true},
    };
    // Four bars of 100 fit and a fifth would make 500; 420 + 90 is 510, so the dense bars
    // separate.
    const int line = 450;
    for (const Case& c : cases) {
        // Starting at 10 shows that First counts measures of the song, while widths and zones are
        // indexed from the start of the range.
        PrintRange range{10, 10 + static_cast<int>(c.widths.size()) - 1};
        std::vector<int> zones(c.widths.size(), 30);
        std::vector<SystemPlan> systems = PlanSystems(range, c.widths, zones, line, c.perSystem);
        std::vector<int> counts;
        int next = range.First;
        for (const SystemPlan& p : systems) {
            // Each system must begin where the one before ended, so no measure is skipped or
            // printed twice.
            EXPECT_EQ(p.First, next) << c.what;
            next += p.Count;
            counts.push_back(p.Count);
        }
        EXPECT_EQ(counts, c.counts) << c.what;
        // Stops here on an empty plan, since back() below needs an element.
        ASSERT_FALSE(systems.empty());
        EXPECT_EQ(systems.back().Justified, c.lastJustified) << c.what;
        for (std::size_t k = 0; k + 1 < systems.size(); ++k) EXPECT_TRUE(systems[k].Justified);
    }
}

TEST(PageLayout, MarginsAreAtLeastFifteenMillimetres) {
    PageGeometry a4 = A4Page();
    // The page is measured in points: 15 mm is about 42.5, rounded down to 42.
    EXPECT_GE(a4.Left, 42);
    EXPECT_GE(a4.Top, 42);
    EXPECT_GE(a4.PageWidth - a4.Left - a4.Width, 42);
    EXPECT_GE(a4.PageHeight - a4.Top - a4.Height, 42);
    // A printer's narrow margins are widened; wider ones are kept.
    PageGeometry narrow = PageWithMargins(595, 842, 18, 18, 559, 806);
    EXPECT_EQ(narrow.Left, kPageMargin);
    // The right margin was 18 as well (595 - 18 - 559), so the width has to shrink, not just
    // shift.
    EXPECT_EQ(narrow.Left + narrow.Width, 595 - kPageMargin);
    PageGeometry wide = PageWithMargins(595, 842, 60, 50, 475, 742);
    EXPECT_EQ(wide.Left, 60);
    EXPECT_EQ(wide.Top, 50);
    EXPECT_EQ(wide.Width, 475);
    EXPECT_EQ(wide.Height, 742);
}

TEST(PageLayout, FourSystemsOnTheFirstPageFiveOnLaterOnes) {
    PageGeometry page = A4Page();
    EXPECT_EQ(SystemsOnPage(1, kPrintSize, page), 4);
    EXPECT_EQ(SystemsOnPage(2, kPrintSize, page), 5);
    // Pages count from 1, systems from 0. Tops are 140 apart, and the first page starts 70 lower.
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

TEST(PageLayout, TheSignatureZoneHoldsTheKeyAndTheMeterOnlyWhereShown) {
    struct Case {
        int key;
        bool meter;
        // At this size 26 units, plus 6 per sign, plus 7 for the meter. Keys 1-7 have that many
        // flats, 8-14 have key - 7 sharps: key 8 with meter is 26 + 6 + 7 = 39.
        int zone;
    } cases[] = {{0, true, 33}, {0, false, 26}, {14, true, 75}, {7, false, 68}, {8, true, 39}};
    for (const Case& c : cases)
        EXPECT_EQ(SignatureZone(c.key, c.meter, kPrintSize), c.zone) << "key " << c.key;
    EXPECT_EQ(SystemMeasuresLeft(33, kPrintSize), 39);
}

TEST(PageLayout, MeasuresTakeTheirNaturalWidthsSpreadToTheLine) {
    struct Case {
        const char* what;
        std::vector<int> widths;
        bool justified;
        // One more edge than widths. In the damaged case 0 and -5 count as 1, making 102 in all;
        // edges come from the running sum, 40 + 2 * 400 / 102 = 47, so rounding never accumulates
        // and the last lands on 440.
        std::vector<int> edges;
    } cases[] = {
        {"spread in proportion", {100, 200, 100}, true, {40, 140, 340, 440}},
        {"natural", {100, 200, 100}, false, {40, 90, 190, 240}},
        {"squeezed when too wide", {300, 300}, false, {40, 240, 440}},
        {"damaged widths still advance", {0, -5, 100}, true, {40, 43, 47, 440}},
    };
    for (const Case& c : cases) {
        // Natural widths are halved here so that spreading doubles them.
        std::vector<int> half;
        // Only unjustified widths up to 200 are halved; the two of 300 stay whole to overfill the
        // 400 units.
        for (int w : c.widths) half.push_back(c.justified || w > 200 ? w : w / 2);
        EXPECT_EQ(MeasureEdges(half, 40, 440, c.justified), c.edges) << c.what;
    }
}

}  // namespace
}  // namespace velmora
