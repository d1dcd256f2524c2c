#include "shell/editors/EditorRuler.h"

#include <QPainter>
#include <algorithm>

#include "shell/Drawing.h"
#include "shell/ScrollKeys.h"

namespace velmora {

void DrawMeasureRuler(QPainter& painter, const TimeAxis& axis, const QRect& area, int left) {
    const int top = area.top();
    const int bottom = area.bottom();
    painter.save();
    painter.setPen(Qt::black);
    painter.drawLine(area.left(), bottom, area.right(), bottom);
    painter.setFont(SmallFont());
    const QFontMetrics fm(SmallFont());
    painter.setClipRect(QRect(left, top, area.right() - left + 1, area.height()));
    for (const AxisMeasure& m : axis.Measures()) {
        painter.drawLine(m.Left, top + 2, m.Left, bottom);
        for (int c = m.Meter.ClocksPerBeat; c < m.Meter.ClocksPerMeasure;
             c += m.Meter.ClocksPerBeat) {
            const int x = m.Left + c / axis.Zoom();
            painter.drawLine(x, bottom - 4, x, bottom);
        }
        painter.drawText(m.Left + 3, top + 2 + fm.ascent(), QString::number(m.Measure + 1));
    }
    painter.restore();
}

void InvertPlayMeasure(QPainter& painter, const TimeAxis& axis, const QRect& area, int measure) {
    const AxisMeasure* m = axis.Find(measure);
    if (m == nullptr) return;
    const int right = std::min(area.right(), m->Left + m->Width);
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(QRect(m->Left + 1, area.top() + 2, std::max(0, right - m->Left - 1),
                           std::max(0, area.height() - 4)),
                     QColor(0, 0, 96));  // white turns pale yellow, black text dark blue
    painter.restore();
}

std::optional<AxisScroll> AxisScrollOfCode(int code) {
    switch (code) {
        case kScrollLineUp:
            return AxisScroll::LineBack;
        case kScrollLineDown:
            return AxisScroll::LineOn;
        case kScrollPageUp:
            return AxisScroll::PageBack;
        case kScrollPageDown:
            return AxisScroll::PageOn;
        case kScrollTop:
            return AxisScroll::First;
        case kScrollBottom:
            return AxisScroll::Last;
        default:
            return std::nullopt;
    }
}

}  // namespace velmora
