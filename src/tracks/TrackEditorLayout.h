#pragma once
// Where the Track Editor puts things: the column header row and the measure ruler on top, the
// marker strip under them (when markers are shown), then one row per track with its columns on
// the left and its measures on the right. Plain geometry, so that the window draws with it and
// tests hit it without a window.
#include <array>

#include "song/TrackRecord.h"
#include "tracks/TrackEditorSettings.h"

namespace velmora {

enum TrackColumn : int {
    kColumnTrack = 0,
    kColumnPlay = 1,
    kColumnRecord = 2,
    kColumnSolo = 3,
    kColumnLoop = 4,
    kColumnName = 5,
    kColumnChannel = 6,
    kColumnProgram = 7,
    kColumnController = 8,
    kColumnValue = 9,
};
inline constexpr int kTrackColumns = 10;

inline constexpr int kTrackRowHeight = 17;
inline constexpr int kHeaderRowHeight = 18;
inline constexpr int kMarkerStripHeight = 16;
inline constexpr int kMeasureCellWidth = 16;
inline constexpr int kMarkerInsertWidth = 20;  // the marker-insert button, left of the strip

struct TrackEditorGeometry {
    int Width = 0;  // the drawing area, scroll bars excluded
    int Height = 0;
    int FirstTrack = 0;    // the top row's track
    int FirstMeasure = 0;  // the grid's first measure (0-based)
    bool MarkersShown = true;
    TrackEditorForms Forms;

    [[nodiscard]] int ColumnLeft(int column) const;
    [[nodiscard]] int ColumnWidth(int column) const;  // 0 for a column the form hides
    [[nodiscard]] int GridLeft() const;               // the track area's width
    [[nodiscard]] int RowsTop() const;
    [[nodiscard]] int RowTop(int track) const;  // may be outside the area
    [[nodiscard]] int VisibleRows() const;      // whole or partly shown
    [[nodiscard]] int VisibleMeasures() const;
    [[nodiscard]] int MeasureLeft(int measure) const;
    // The measure at x in the grid (may be before the first shown one for x left of the grid).
    [[nodiscard]] int MeasureAt(int x) const;
};

enum class TrackEditorArea {
    None,
    ColumnHeader,  // Column: which one
    Ruler,         // Measure
    MarkerInsert,  // the marker-insert button
    MarkerStrip,   // Measure
    Cell,          // Column, Track
    Grid,          // Track, Measure
};

struct TrackEditorHit {
    TrackEditorArea Area = TrackEditorArea::None;
    int Column = -1;
    int Track = -1;
    int Measure = -1;
    bool operator==(const TrackEditorHit&) const = default;
};

TrackEditorHit HitTrackEditor(const TrackEditorGeometry& g, int x, int y);

// The value slider of the wide Val column: the value at x, and the x of a value.
int SliderValueAt(const TrackEditorGeometry& g, int x);
int SliderX(const TrackEditorGeometry& g, int value);

}  // namespace velmora
