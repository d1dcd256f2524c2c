#pragma once
// What the graphic editors' windows draw alike: the measure ruler over their measures (a line
// at each bar line with the measure's number, ticks at the beats), the highlight of the measure
// playing in it, the marker strip above it, and the scroll codes turned into the axis' scrolls.
#include <optional>

#include "editors/SongAxis.h"

class QPainter;
class QRect;

namespace velmora {

// The ruler in `area`, the measures clipped to those right of `left`.
void DrawMeasureRuler(QPainter& painter, const TimeAxis& axis, const QRect& area, int left);
// Inverts the span of a shown measure in the ruler (drawing it twice takes it away).
void InvertPlayMeasure(QPainter& painter, const TimeAxis& axis, const QRect& area, int measure);

// The song's markers over the shown measures in `strip`, right of `left`: a mark at each (text
// markers dark blue, MCI markers dark red) and its text up to the next marker.
void DrawEditorMarkerStrip(QPainter& painter, const TimeAxis& axis, const QRect& strip, int left);

// Tab (Shift+Tab backward) in an editor of window kind `kind`: the editors' first shown measure
// goes to the next (previous) marker's measure, held to lastMeasure, and while the transport is
// stopped the song's position goes to that measure's start.
void JumpEditorsToMarker(int kind, bool backward, int lastMeasure);

std::optional<AxisScroll> AxisScrollOfCode(int code);

}  // namespace velmora
