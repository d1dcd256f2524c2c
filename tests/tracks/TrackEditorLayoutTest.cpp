// Where a press lands in the Track Editor, the widths of the column forms, the ruler numbers.
#include <gtest/gtest.h>

#include "tracks/TrackCells.h"
#include "tracks/TrackEditorLayout.h"

namespace velmora {
namespace {

// Builds a geometry by hand and checks the pure layout functions on it: pixel to area, slider
// position to value, ruler numbering, column headers and the stored settings blocks. No song or
// engine is needed. Expected positions come from the geometry's own functions, so the tests hold
// if a column or row size changes. Widths and row tops depend on the forms and the marker switch,
// which have to be set before a position is computed.
TEST(TrackEditorLayoutTest, PressesFindTheirAreas) {
    TrackEditorGeometry g;
    g.Width = 900;
    g.Height = 400;
    g.FirstTrack = 10;
    g.FirstMeasure = 20;
    // Three pixels into the third row shown; with FirstTrack 10 that is track 10 + 2 = 12.
    const int rowY = g.RowsTop() + 2 * kTrackRowHeight + 3;
    // One pixel into the fourth measure cell shown, so measure 20 + 3 = 23.
    const int gridX = g.GridLeft() + 3 * kMeasureCellWidth + 1;
    struct Case {
        int x, y;
        TrackEditorHit hit;
    };
    // A hit lists area, column, track and measure, with -1 where one does not apply. The last case
    // presses at x = 900, equal to the width and so already outside, and expects the default hit.
    const Case cases[] = {
        {g.ColumnLeft(kColumnName) + 2, 3, {TrackEditorArea::ColumnHeader, kColumnName, -1, -1}},
        {gridX, 3, {TrackEditorArea::Ruler, -1, -1, 23}},
        {3, kHeaderRowHeight + 3, {TrackEditorArea::MarkerInsert, -1, -1, -1}},
        {gridX, kHeaderRowHeight + 3, {TrackEditorArea::MarkerStrip, -1, -1, 23}},
        {g.ColumnLeft(kColumnSolo) + 1, rowY, {TrackEditorArea::Cell, kColumnSolo, 12, -1}},
        {gridX, rowY, {TrackEditorArea::Grid, -1, 12, 23}},
        {900, rowY, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(HitTrackEditor(g, c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST(TrackEditorLayoutTest, TheShortTrackAreaHidesNameToValAndTheMarkerStripCanGo) {
    TrackEditorGeometry g;
    g.Width = 600;
    g.Height = 300;
    // Taken before the form changes, since GridLeft follows the forms at each call.
    const int wide = g.GridLeft();
    g.Forms.WideTrackArea = false;
    EXPECT_LT(g.GridLeft(), wide);
    EXPECT_EQ(g.ColumnWidth(kColumnName), 0);
    g.MarkersShown = false;
    EXPECT_EQ(g.RowsTop(), kHeaderRowHeight);
    // One pixel below the header would be in the marker strip if it were shown; without it the
    // press is on the first row.
    EXPECT_EQ(HitTrackEditor(g, g.GridLeft() + 1, kHeaderRowHeight + 1).Track, 0);
}

TEST(TrackEditorLayoutTest, TheSliderMapsBothEnds) {
    TrackEditorGeometry g;
    g.Width = 1200;
    g.Height = 300;
    g.Forms.ValueSlider = true;
    EXPECT_EQ(SliderValueAt(g, SliderX(g, 0)), 0);
    EXPECT_EQ(SliderValueAt(g, SliderX(g, 127)), 127);
    // A value in the middle must survive the trip through whole pixels, not just the two ends.
    EXPECT_EQ(SliderValueAt(g, SliderX(g, 64)), 64);
    // A drag that leaves the slider on the left stays at the lowest value instead of going
    // negative.
    EXPECT_EQ(SliderValueAt(g, -50), 0);
}

TEST(TrackEditorLayoutTest, TheRulerNumbersByStepAndStyle) {
    const auto numbered = [](MeasureRuler ruler) {
        std::vector<int> out;
        // Measures count from 0 while the ruler shows them from 1, so m = 3 is collected as 4.
        for (int m = 0; m < 12; ++m)
            if (RulerNumbers(ruler, m)) out.push_back(m + 1);
        return out;
    };
    // With false the multiples of the step are numbered, plus measure 1. With true the count
    // starts at 1 and adds the step: 1, 1 + 4, 5 + 4.
    EXPECT_EQ(numbered({4, false}), (std::vector<int>{1, 4, 8, 12}));
    EXPECT_EQ(numbered({4, true}), (std::vector<int>{1, 5, 9}));
    EXPECT_EQ(numbered({10, false}), (std::vector<int>{1, 10}));
}

TEST(TrackEditorLayoutTest, HeadersFollowTheColumnForms) {
    TrackEditorForms forms;
    EXPECT_EQ(TrackColumnHeader(kColumnProgram, forms), "Prg");
    forms.ProgramNames = forms.ControllerNames = forms.ValueSlider = true;
    EXPECT_EQ(TrackColumnHeader(kColumnProgram, forms), "Program Name");
    EXPECT_EQ(TrackColumnHeader(kColumnController, forms), "Controller Name");
    EXPECT_EQ(TrackColumnHeader(kColumnValue, forms), "-    Controller Value    +");
    EXPECT_EQ(TrackColumnHeader(kColumnTrack, forms), "Tk");
}

TEST(TrackEditorLayoutTest, SettingsBlocksReadBackAndRefuseNonsense) {
    TrackEditorForms forms;
    forms.ValueSlider = true;
    EXPECT_EQ(FormsFromBlock(FormsToBlock(forms)), forms);
    EXPECT_EQ(FormsToBlock(TrackEditorForms{}), (TrackEditorBlock{1, 0, 0, 0, 0}));
    // The second byte is the reverse of the flag: 1 gives false and 0 gives true. A step of 0 or
    // 200 is not taken over and becomes 4.
    EXPECT_EQ(RulerFromBytes(4, 1), (MeasureRuler{4, false}));
    EXPECT_EQ(RulerFromBytes(0, 0), (MeasureRuler{4, true}));
    EXPECT_EQ(RulerFromBytes(200, 1).Step, 4);
}

}  // namespace
}  // namespace velmora
