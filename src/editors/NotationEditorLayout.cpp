/*
 * Computes the editor's vertical and left edges by stacking fixed heights and widths, and formats
 * a position as text.
 */
#include "editors/NotationEditorLayout.h"

#include <algorithm>
#include <cstdio>

namespace velmora {

int NotationMeasuresLeft(bool initialSignatures) {
    return kNotationAxisLeft + (initialSignatures ? kNotationSignatureWidth : 0);
}

int NotationRulerTop(bool markersShown) {
    return kNotationToolbarHeight + (markersShown ? kNotationMarkerStripHeight : 0);
}

int NotationStaffTop(bool markersShown) {
    return NotationRulerTop(markersShown) + kNotationRulerHeight + 60;
}

std::string PositionReadout(AxisPoint point, int clocksPerBeat) {
    // A beat of 0 clocks or less would break the division below, so it counts as 1.
    const int perBeat = std::max(1, clocksPerBeat);
    const int clock = std::max(0, point.Clock);
    char text[48];
    // With 240 clocks per beat, measure 0 and clock 250 read "   1:02:010"; clocks within the beat
    // count from 0.
    const int n = std::snprintf(text, sizeof text, "%4d:%02d:%03d", point.Measure + 1,
                                clock / perBeat + 1, clock % perBeat);
    return std::string(text, static_cast<std::size_t>(std::clamp(n, 0, int(sizeof text) - 1)));
}

}  // namespace velmora
