/*
 * Ties the time axis to the song: the conductor's measures supply the meters, and a scroll command
 * becomes a new start, held between measure 0 and the song's last measure. Moves by whole measures
 * or pages drop the beat and begin at beat 0.
 */
#include "editors/SongAxis.h"

#include <algorithm>

#include "song/Conductor.h"
#include "song/Measures.h"

namespace velmora {

AxisMeter SongMeterAt(int measure) {
    const MeasureBlock* b = ConductorMeasureAt(measure);
    if (b == nullptr) return AxisMeter{};
    const ConductorMeasure* c = ConductorData(b);
    return AxisMeter{std::max<int>(1, c->ClocksPerMeasure), std::max<int>(1, c->ClocksPerBeat)};
}

int SongLastMeasure() {
    return std::max(0, SongMeasureCount() - 1);
}

AxisStart ScrollStart(AxisStart start, AxisScroll how, const TimeAxis& axis, int width) {
    // One measure stays in view across a page: with 5 shown it moves 4, and with a single one it
    // still moves 1.
    const int shown = std::max(1, static_cast<int>(axis.Measures().size()) - 1);
    const int last = SongLastMeasure();
    const AxisMeter first = SongMeterAt(start.Measure);
    // A measure of 960 clocks at zoom 4 takes 240 pixels, so a window of 240 pixels or less
    // scrolls by beat.
    const bool byBeat = first.ClocksPerMeasure / axis.Zoom() >= width;
    switch (how) {
        case AxisScroll::LineBack:
            return byBeat ? PreviousBeat(start, SongMeterAt)
                          : AxisStart{std::max(0, start.Measure - 1), 0};
        case AxisScroll::LineOn:
            return byBeat ? NextBeat(start, last, SongMeterAt)
                          : AxisStart{std::min(last, start.Measure + 1), 0};
        case AxisScroll::PageBack:
            return AxisStart{std::max(0, start.Measure - shown), 0};
        case AxisScroll::PageOn:
            return AxisStart{std::min(last, start.Measure + shown), 0};
        case AxisScroll::First:
            return AxisStart{};
        case AxisScroll::Last:
            return AxisStart{last, 0};
    }
    return start;
}

}  // namespace velmora
