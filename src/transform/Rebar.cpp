/*
 * Lays a run of measures out again in a new meter while tempo points keep their absolute clocks.
 * The first pass puts the old measure starts and tempo points on one time line that begins at the
 * range's start. The second pass cuts that line into equal new measures, taking the other values
 * from the old measure in which each one starts.
 */
#include "transform/Rebar.h"

#include <algorithm>

#include "song/TimeBase.h"

namespace velmora {

RebarredMeasures RebarDrafts(const std::vector<MeasureDraft>& range, int top, int bottom,
                             int beatClocks) {
    RebarredMeasures out;
    const int length = std::max(1, MeterClocks(top, bottom));
    struct Placed {
        std::int64_t clock;
        TempoPoint point;
    };
    std::vector<Placed> points;
    std::vector<std::int64_t> starts;
    for (const MeasureDraft& d : range) {
        starts.push_back(out.OldClocks);
        for (const TempoPoint& p : d.Points) points.push_back({out.OldClocks + p.Clock, p});
        out.OldClocks += std::max<int>(1, d.Values.ClocksPerMeasure);
    }
    if (range.empty()) return out;
    // The count is rounded up: 3840 old clocks in measures of 1440 make 3 measures, or 4320
    // clocks, which leaves a filling of 480.
    const std::int64_t count = std::max<std::int64_t>(1, (out.OldClocks + length - 1) / length);
    out.NewClocks = count * length;
    // Both indexes only move forward, which relies on the points being in clock order.
    std::size_t inForce = 0;  // the last point at or before the new measure's start
    std::size_t old = 0;      // the old measure the new one starts in
    for (std::int64_t j = 0; j < count; ++j) {
        const std::int64_t start = j * length;
        while (inForce + 1 < points.size() && points[inForce + 1].clock <= start) ++inForce;
        while (old + 1 < starts.size() && starts[old + 1] <= start) ++old;
        MeasureDraft d;
        d.Values = range[old].Values;
        d.Values.MeterTop = static_cast<std::uint8_t>(top);
        d.Values.MeterBottom = static_cast<std::uint8_t>(bottom);
        d.Values.ClocksPerMeasure = static_cast<std::uint16_t>(length);
        d.Values.ClocksPerBeat = static_cast<std::uint16_t>(beatClocks);
        // The point in force is restated at clock 0, so the range must bring at least one tempo
        // point.
        TempoPoint first = points[inForce].point;
        first.Clock = 0;
        d.Points.push_back(first);
        for (std::size_t i = inForce + 1; i < points.size() && points[i].clock < start + length;
             ++i) {
            TempoPoint p = points[i].point;
            // Clocks become relative to the new measure: a point at 2000 in a measure starting at
            // 1440 is stored at 560.
            p.Clock = static_cast<int>(points[i].clock - start);
            d.Points.push_back(p);
        }
        out.Measures.push_back(std::move(d));
    }
    return out;
}

}  // namespace velmora
