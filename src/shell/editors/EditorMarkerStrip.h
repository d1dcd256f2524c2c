#pragma once
// The marker strip of the graphic editors under the mouse, over the editor's time axis: a press
// on a measure with a marker drags it to the measure where the button is released (left of the
// measures deletes it), a double click on a marker edits its name and one where the strip has
// no marker asks for the name of a new marker there.
#include <QPoint>
#include <QRect>

#include "editors/TimeAxis.h"
#include "shell/tracks/MarkerStripMouse.h"

class QWidget;

namespace velmora {

class EditorMarkerStrip {
public:
    MarkerStripMouse::Question& MarkerQuestion() { return mouse_.MarkerQuestion(); }

    // A left press at `at` in `view`; true when it lies in the strip's area (the strip took it).
    bool Press(QWidget& view, const TimeAxis& axis, const QRect& strip, QPoint at);
    // A left release; true when it ended a marker drag. `left` is the measures' left edge.
    bool Release(QWidget& view, const TimeAxis& axis, int left, QPoint at);
    // A left double click; true when it lies in the strip's area.
    bool DoubleClick(QWidget& view, const TimeAxis& axis, const QRect& strip, QPoint at);
    [[nodiscard]] bool Dragging() const { return mouse_.Dragging(); }

private:
    MarkerStripMouse mouse_;
};

}  // namespace velmora
