/*
 * Turns the column forms, the scroll position and the window size into pixel positions, and pixels
 * back into what lies under them. The positions build on one another: column widths add up to the
 * left edges, their total gives the start of the grid, and the measures are placed from there.
 * HitTrackEditor reads the same functions that place the parts, so a changed width or height moves
 * drawing and hit testing together.
 */
#include "tracks/TrackEditorLayout.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr int kSwitchWidth = 18;
constexpr int kSliderMargin = 4;

}  // namespace

// A hidden column has width 0 rather than being skipped, so ColumnLeft can add up the columns
// without knowing the form.
int TrackEditorGeometry::ColumnWidth(int column) const {
    if (column >= kColumnName && !Forms.WideTrackArea) return 0;
    switch (column) {
        case kColumnTrack:
            return 28;
        case kColumnPlay:
        case kColumnRecord:
        case kColumnSolo:
        case kColumnLoop:
            return kSwitchWidth;
        case kColumnName:
            return Forms.WideNames ? 190 : 100;
        case kColumnChannel:
            return 40;
        case kColumnProgram:
            return Forms.ProgramNames ? 170 : 36;
        case kColumnController:
            return Forms.ControllerNames ? 120 : 40;
        case kColumnValue:
            return Forms.ValueSlider ? 160 : 34;
        default:
            return 0;
    }
}

// Passing kTrackColumns gives the width of all columns. With the default forms that is 28 + 4 * 18
// + 100 + 40 + 36 + 40 + 34 = 350, so the grid starts at 352.
int TrackEditorGeometry::ColumnLeft(int column) const {
    int x = 0;
    for (int c = 0; c < column && c < kTrackColumns; ++c) x += ColumnWidth(c);
    return x;
}

int TrackEditorGeometry::GridLeft() const {
    return ColumnLeft(kTrackColumns) + 2;
}

int TrackEditorGeometry::RowsTop() const {
    return kHeaderRowHeight + (MarkersShown ? kMarkerStripHeight : 0);
}

int TrackEditorGeometry::RowTop(int track) const {
    return RowsTop() + (track - FirstTrack) * kTrackRowHeight;
}

int TrackEditorGeometry::VisibleRows() const {
    const int space = std::max(0, Height - RowsTop());
    // Rounds up so that a partly visible bottom row counts: 66 pixels of space give (66 + 16) / 17
    // = 4 rows.
    return std::min(kTrackCount - FirstTrack, (space + kTrackRowHeight - 1) / kTrackRowHeight);
}

int TrackEditorGeometry::VisibleMeasures() const {
    const int space = std::max(0, Width - GridLeft());
    return (space + kMeasureCellWidth - 1) / kMeasureCellWidth;
}

int TrackEditorGeometry::MeasureLeft(int measure) const {
    return GridLeft() + (measure - FirstMeasure) * kMeasureCellWidth;
}

int TrackEditorGeometry::MeasureAt(int x) const {
    const int offset = x - GridLeft();
    // Integer division rounds towards zero, so offsets left of the grid are rounded away from it
    // by hand. Offset -1 gives cell -1; a plain division would give 0, the first shown measure.
    const int cells = offset >= 0 ? offset / kMeasureCellWidth
                                  : -((-offset + kMeasureCellWidth - 1) / kMeasureCellWidth);
    return FirstMeasure + cells;
}

TrackEditorHit HitTrackEditor(const TrackEditorGeometry& g, int x, int y) {
    TrackEditorHit hit;
    // Points outside the drawing area hit nothing, which also keeps the row division below from
    // seeing a negative y.
    if (x < 0 || y < 0 || x >= g.Width || y >= g.Height) return hit;
    const bool inGrid = x >= g.GridLeft();
    if (y < kHeaderRowHeight) {
        if (inGrid) return {TrackEditorArea::Ruler, -1, -1, g.MeasureAt(x)};
        for (int c = 0; c < kTrackColumns; ++c) {
            const int left = g.ColumnLeft(c);
            if (g.ColumnWidth(c) > 0 && x >= left && x < left + g.ColumnWidth(c))
                return {TrackEditorArea::ColumnHeader, c, -1, -1};
        }
        return hit;
    }
    if (y < g.RowsTop()) {
        if (inGrid) return {TrackEditorArea::MarkerStrip, -1, -1, g.MeasureAt(x)};
        if (x < kMarkerInsertWidth) return {TrackEditorArea::MarkerInsert, -1, -1, -1};
        return hit;
    }
    // The header and strip have returned by now, so y is at or below RowsTop.
    const int track = g.FirstTrack + (y - g.RowsTop()) / kTrackRowHeight;
    if (track >= kTrackCount) return hit;
    if (inGrid) return {TrackEditorArea::Grid, -1, track, g.MeasureAt(x)};
    for (int c = 0; c < kTrackColumns; ++c) {
        const int left = g.ColumnLeft(c);
        if (g.ColumnWidth(c) > 0 && x >= left && x < left + g.ColumnWidth(c))
            return {TrackEditorArea::Cell, c, track, -1};
    }
    return hit;
}

int SliderValueAt(const TrackEditorGeometry& g, int x) {
    const int left = g.ColumnLeft(kColumnValue) + kSliderMargin;
    // At least 1, as a hidden column would make the span negative and the division below needs a
    // positive one. The 160-pixel slider has a span of 151.
    const int span = std::max(1, g.ColumnWidth(kColumnValue) - 2 * kSliderMargin - 1);
    // Adding half the span rounds to the nearest value, which undoes the rounding down in SliderX:
    // value 64 is drawn at offset 76, and offset 76 reads back as 64.
    return std::clamp(((x - left) * 127 + span / 2) / span, 0, 127);
}

int SliderX(const TrackEditorGeometry& g, int value) {
    const int left = g.ColumnLeft(kColumnValue) + kSliderMargin;
    const int span = std::max(1, g.ColumnWidth(kColumnValue) - 2 * kSliderMargin - 1);
    return left + std::clamp(value, 0, 127) * span / 127;
}

}  // namespace velmora
