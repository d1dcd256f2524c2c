#pragma once
// The time axis the graphic editors share: measures laid side by side from a left edge, each as
// wide as its clocks divided by the zoom (clocks per pixel). It maps an x to a measure and clock
// and back, snaps clocks to a note value and steps the window's start by measure or by beat.
#include <functional>
#include <optional>
#include <vector>

namespace velmora {

struct AxisMeter {
    int ClocksPerMeasure = 960;
    int ClocksPerBeat = 240;
};

// Where the window begins: a measure and a beat of it.
struct AxisStart {
    int Measure = 0;
    int Beat = 0;
    bool operator==(const AxisStart&) const = default;
};

struct AxisPoint {
    int Measure = 0;
    int Clock = 0;
    bool operator==(const AxisPoint&) const = default;
};

struct AxisMeasure {
    int Measure = 0;
    int Left = 0;  // may lie left of the axis' edge when the window begins at a later beat
    int Width = 0;
    AxisMeter Meter;
};

using AxisMeterOf = std::function<AxisMeter(int measure)>;

class TimeAxis {
public:
    // Measures from start up to the right edge x, never past lastMeasure. A zoom below 1 is 1.
    TimeAxis(int left, int right, int zoom, AxisStart start, int lastMeasure,
             const AxisMeterOf& meter);

    int Zoom() const { return zoom_; }
    const std::vector<AxisMeasure>& Measures() const { return measures_; }
    // The shown measure whose span holds x, and the clock of x in it; none left of the first
    // measure's shown part or right of the last one.
    std::optional<AxisPoint> At(int x) const;
    // The x of a clock of a shown measure; none for a measure not shown.
    std::optional<int> XOf(AxisPoint point) const;
    const AxisMeasure* Find(int measure) const;

private:
    int left_;
    int zoom_;
    std::vector<AxisMeasure> measures_;
};

// The clock rounded to the nearest multiple of unit; one at or past the measure's end is clock 0
// of the next measure. A unit below 1 leaves the point as it is.
AxisPoint SnapPoint(AxisPoint point, int unit, int clocksPerMeasure);

// A line scroll by beat: the next beat, onto beat 0 of the next measure after the last beat,
// never past beat 0 of lastMeasure; and the previous beat, never before measure 0 beat 0.
AxisStart NextBeat(AxisStart start, int lastMeasure, const AxisMeterOf& meter);
AxisStart PreviousBeat(AxisStart start, const AxisMeterOf& meter);

}  // namespace velmora
