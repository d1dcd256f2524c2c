#pragma once
// What the graphic editors' windows draw alike: the measure ruler over their measures (a line
// at each bar line with the measure's number, ticks at the beats), the highlight of the measure
// playing in it, and the scroll codes turned into the axis' scrolls.
#include <optional>

#include "editors/SongAxis.h"

class QPainter;
class QRect;

namespace velmora {

// The ruler in `area`, the measures clipped to those right of `left`.
void DrawMeasureRuler(QPainter& painter, const TimeAxis& axis, const QRect& area, int left);
// Inverts the span of a shown measure in the ruler (drawing it twice takes it away).
void InvertPlayMeasure(QPainter& painter, const TimeAxis& axis, const QRect& area, int measure);

std::optional<AxisScroll> AxisScrollOfCode(int code);

}  // namespace velmora
