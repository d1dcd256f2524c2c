#pragma once
// The editors' time axis over the song: the meter of each song measure, and moving the first
// shown measure and beat as the scroll bar and the scroll keys ask.
#include "editors/TimeAxis.h"

namespace velmora {

// The song's meter of a measure (its last measure's past the end), each length at least 1.
AxisMeter SongMeterAt(int measure);
// The last measure a window may begin at.
int SongLastMeasure();

enum class AxisScroll { LineBack, LineOn, PageBack, PageOn, First, Last };
// The start after a scroll of a window `width` pixels wide showing `axis`: a line moves a
// measure while the first one fits in the window, else a beat; a page moves the measures shown
// less one.
AxisStart ScrollStart(AxisStart start, AxisScroll how, const TimeAxis& axis, int width);

}  // namespace velmora
