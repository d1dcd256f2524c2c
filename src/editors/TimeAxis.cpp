/*
 * Lays measures out in pixels once, in the constructor; the lookups then search that list, so a
 * changed meter, zoom or start needs a new axis. Snapping and beat stepping are separate and work
 * on plain positions, asking the meter callback where a beat count is needed.
 */
#include "editors/TimeAxis.h"

#include <algorithm>

namespace velmora {
namespace {

int BeatsOf(const AxisMeter& meter) {
    // A measure shorter than its beat still counts as one beat.
    return std::max(1, meter.ClocksPerMeasure / std::max(1, meter.ClocksPerBeat));
}

}  // namespace

TimeAxis::TimeAxis(int left, int right, int zoom, AxisStart start, int lastMeasure,
                   const AxisMeterOf& meter)
    : left_(left), zoom_(std::max(1, zoom)) {
    int x = left;
    for (int m = std::max(0, start.Measure); m <= lastMeasure && x < right; ++m) {
        AxisMeasure shown;
        shown.Measure = m;
        shown.Meter = meter(m);
        shown.Meter.ClocksPerMeasure = std::max(1, shown.Meter.ClocksPerMeasure);
        // The minimum of one pixel keeps x advancing at coarse zooms.
        shown.Width = std::max(1, shown.Meter.ClocksPerMeasure / zoom_);
        shown.Left = x;
        if (m == start.Measure) {
            const int beat = std::clamp(start.Beat, 0, BeatsOf(shown.Meter) - 1);
            // Shifts the first measure left so its start beat falls on the edge: beat 2 of 240
            // clocks at zoom 4 moves it 120 pixels.
            shown.Left -= beat * shown.Meter.ClocksPerBeat / zoom_;
        }
        measures_.push_back(shown);
        x = shown.Left + shown.Width;
    }
}

std::optional<AxisPoint> TimeAxis::At(int x) const {
    if (x < left_) return std::nullopt;
    for (const AxisMeasure& m : measures_) {
        if (x >= m.Left && x < m.Left + m.Width) {
            const int clock = std::min((x - m.Left) * zoom_, m.Meter.ClocksPerMeasure - 1);
            return AxisPoint{m.Measure, clock};
        }
    }
    return std::nullopt;
}

std::optional<int> TimeAxis::XOf(AxisPoint point) const {
    const AxisMeasure* m = Find(point.Measure);
    if (!m) return std::nullopt;
    // For clocks before the window's start beat this x lies left of the axis edge.
    return m->Left + point.Clock / zoom_;
}

const AxisMeasure* TimeAxis::Find(int measure) const {
    for (const AxisMeasure& m : measures_) {
        if (m.Measure == measure) return &m;
    }
    return nullptr;
}

AxisPoint SnapPoint(AxisPoint point, int unit, int clocksPerMeasure) {
    if (unit < 1) return point;
    // Halves round up: with unit 240, clock 120 becomes 240 and 119 becomes 0.
    point.Clock = (std::max(0, point.Clock) + unit / 2) / unit * unit;
    if (point.Clock >= clocksPerMeasure) return AxisPoint{point.Measure + 1, 0};
    return point;
}

AxisStart NextBeat(AxisStart start, int lastMeasure, const AxisMeterOf& meter) {
    if (start.Measure >= lastMeasure) return AxisStart{std::max(0, lastMeasure), 0};
    if (start.Beat + 1 < BeatsOf(meter(start.Measure)))
        return AxisStart{start.Measure, start.Beat + 1};
    return AxisStart{start.Measure + 1, 0};
}

AxisStart PreviousBeat(AxisStart start, const AxisMeterOf& meter) {
    if (start.Beat > 0) return AxisStart{start.Measure, start.Beat - 1};
    if (start.Measure <= 0) return AxisStart{0, 0};
    // The beat count comes from the measure being entered, as its meter may differ.
    return AxisStart{start.Measure - 1, BeatsOf(meter(start.Measure - 1)) - 1};
}

}  // namespace velmora
