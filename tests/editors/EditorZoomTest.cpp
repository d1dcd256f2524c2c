// The graphic editors' zoom: its steps and the fit rule that keeps every measure at least 15
// pixels wide and a whole number of pixels per beat.
#include <gtest/gtest.h>

#include "editors/EditorZoom.h"
#include "song/ClearSong.h"
#include "song/Conductor.h"
#include "song/MeasureBlock.h"

namespace velmora {
namespace {

// Checks the zoom, which is a number of clocks per pixel: a 960-clock measure at 24 is 40 pixels
// wide, and a smaller number draws finer. The steps are 1, 2, 4, 8, 12 and 24. FitZoom is tried
// first on meters given by a callback, then SetEditorZoom on a real song, where the zoom is stored
// and read back through EditorZoom.
TEST(EditorZoomTest, StepsFinerAndCoarserStoppingAtTheEnds) {
    const int finer[][2] = {{24, 12}, {12, 8}, {8, 4}, {4, 2}, {2, 1}, {1, 1}};
    for (const auto& s : finer) EXPECT_EQ(ZoomFiner(s[0]), s[1]) << s[0];
    const int coarser[][2] = {{1, 2}, {2, 4}, {4, 8}, {8, 12}, {12, 24}, {24, 24}};
    for (const auto& s : coarser) EXPECT_EQ(ZoomCoarser(s[0]), s[1]) << s[0];
}

TEST(EditorZoomTest, TheFitRuleMakesTheZoomFinerForNarrowOrUnevenMeasures) {
    struct Case {
        const char* what;
        int zoom;
        AxisMeter meter;
        // Each meter is clocks per measure, then clocks per beat. 240 clocks at 24 make 10 pixels,
        // so 12 is tried and gives 20. 60 clocks at 8 make 7.5, so 4 is taken, whose 15 pixels
        // just meet the limit. A beat of 7 clocks divides evenly by 1 alone.
        ZoomFit fit;
    } cases[] = {
        {"4/4 at 24: 40 pixels, 10 a beat", 24, {960, 240}, {24, false, false}},
        {"2/8 at 24: 10 pixels, too narrow", 24, {240, 120}, {12, true, true}},
        {"3/4 at 24: 30 pixels, 10 a beat", 24, {720, 240}, {24, false, false}},
        {"7/8 at 8: 105 pixels, 15 a beat", 8, {840, 120}, {8, false, false}},
        {"5/16 at 12: 25 pixels, 5 a beat", 12, {300, 60}, {12, false, false}},
        {"1/16 at 4: exactly 15 pixels", 4, {60, 60}, {4, false, true}},
        {"1/16 at 8: down to 4", 8, {60, 60}, {4, true, true}},
        {"a 7-clock beat never fits: down to 1", 24, {21, 7}, {1, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ZoomFit fit = FitZoom(c.zoom, 3, [&](int) { return c.meter; });
        EXPECT_EQ(fit.Zoom, c.fit.Zoom);
        EXPECT_EQ(fit.MadeFiner, c.fit.MadeFiner);
        EXPECT_EQ(fit.RedrawWhole, c.fit.RedrawWhole);
    }
}

TEST(EditorZoomTest, AZoomGivenFromOutsideIsHeldByTheFitRuleOverTheSong) {
    ClearSong(true);
    ASSERT_TRUE(AppendConductorMeasures(3));
    SetEditorZoom(12);
    EXPECT_EQ(EditorZoom().Zoom, 12);
    EXPECT_FALSE(SetEditorZoom(12)) << "4/4 at 12: 80 pixels, nothing to redraw";
    EXPECT_TRUE(SetEditorZoom(5));
    EXPECT_EQ(EditorZoom().Zoom, 8) << "a value that is none of the six takes the next one";
    // A 2/8 measure further on is 10 pixels wide at 24: the stored zoom goes finer.
    ConductorMeasure* m = ConductorData(ConductorMeasureAt(2));
    m->ClocksPerMeasure = 240;
    m->ClocksPerBeat = 120;
    EXPECT_TRUE(SetEditorZoom(24));
    EXPECT_EQ(EditorZoom().Zoom, 12);
    EXPECT_TRUE(EditorZoom().JustMadeFiner);
    // JustMadeFiner tells of the latest call alone: 12 fits now, so the flag falls back to false.
    EXPECT_FALSE(SetEditorZoom(EditorZoom().Zoom)) << "held already";
    EXPECT_FALSE(EditorZoom().JustMadeFiner);
    // The stored zoom outlives the test, so it is left at a fixed value.
    SetEditorZoom(4);
    ClearSong(true);
}

}  // namespace
}  // namespace velmora
