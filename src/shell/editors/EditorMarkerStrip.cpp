#include "shell/editors/EditorMarkerStrip.h"

#include <QWidget>

namespace velmora {

namespace {

// The measure under x: the shown measure there, the last shown one right of them; -1 left of
// them or with none shown.
int MeasureUnder(const TimeAxis& axis, int x) {
    if (const std::optional<AxisPoint> point = axis.At(x)) return point->Measure;
    const std::vector<AxisMeasure>& shown = axis.Measures();
    if (shown.empty() || x < shown.back().Left) return -1;
    return shown.back().Measure;
}

}  // namespace

bool EditorMarkerStrip::Press(QWidget& view, const TimeAxis& axis, const QRect& strip, QPoint at) {
    if (!strip.contains(at)) return false;
    const int measure = MeasureUnder(axis, at.x());
    if (measure >= 0 && mouse_.Press(measure)) view.setCursor(Qt::SizeHorCursor);
    return true;
}

bool EditorMarkerStrip::Release(QWidget& view, const TimeAxis& axis, int left, QPoint at) {
    if (!mouse_.Dragging()) return false;
    view.unsetCursor();
    mouse_.Release(MeasureUnder(axis, at.x()), at.x() < left);
    return true;
}

bool EditorMarkerStrip::DoubleClick(QWidget& view, const TimeAxis& axis, const QRect& strip,
                                    QPoint at) {
    if (!strip.contains(at)) return false;
    view.unsetCursor();
    const int measure = MeasureUnder(axis, at.x());
    if (measure >= 0)
        mouse_.DoubleClick(measure, true);
    else
        mouse_.Release(-1, false);  // a drag the first press began ends here
    return true;
}

}  // namespace velmora
