/*
 * Draws the measure ruler, the playing measure's highlight and the marker strip over a TimeAxis,
 * and moves the editors' shared start to a marker. The drawing functions take their horizontal
 * positions from the axis, so the ruler, highlight and markers line up when given the same one.
 * The ruler and strip clip to the measures' left edge, while their bottom lines run the full
 * width.
 */
#include "shell/editors/EditorRuler.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "editors/EditContext.h"
#include "shell/Drawing.h"
#include "shell/ScrollKeys.h"
#include "shell/ShellCalls.h"
#include "song/Markers.h"
#include "song/Measures.h"
#include "song/SharedBlocks.h"
#include "tracks/MarkerStrip.h"

namespace velmora {

void DrawMeasureRuler(QPainter& painter, const TimeAxis& axis, const QRect& area, int left) {
    const int top = area.top();
    const int bottom = area.bottom();
    painter.save();
    painter.setPen(Qt::black);
    painter.drawLine(area.left(), bottom, area.right(), bottom);
    painter.setFont(SmallFont());
    const QFontMetrics fm(SmallFont());
    // Intersecting keeps the caller's clip in force, and the + 1 is there because QRect::right()
    // is the last column inside the rectangle.
    painter.setClipRect(QRect(left, top, area.right() - left + 1, area.height()),
                        Qt::IntersectClip);
    for (const AxisMeasure& m : axis.Measures()) {
        painter.drawLine(m.Left, top + 2, m.Left, bottom);
        // Starts at the second beat, as the measure line marks the first. With 120 clocks a beat,
        // 480 a measure and a zoom of 10, ticks fall 12, 24 and 36 pixels in. ClocksPerBeat must
        // be above zero or the loop would not end.
        for (int c = m.Meter.ClocksPerBeat; c < m.Meter.ClocksPerMeasure;
             c += m.Meter.ClocksPerBeat) {
            const int x = m.Left + c / axis.Zoom();
            painter.drawLine(x, bottom - 4, x, bottom);
        }
        painter.drawText(m.Left + 3, top + 2 + fm.ascent(), QString::number(m.Measure + 1));
    }
    painter.restore();
}

// Because it combines by XOR, a second call with the same arguments over unchanged pixels restores
// them. A measure the axis does not show is left alone.
void InvertPlayMeasure(QPainter& painter, const TimeAxis& axis, const QRect& area, int measure) {
    const AxisMeasure* m = axis.Find(measure);
    if (m == nullptr) return;
    const int right = std::min(area.right(), m->Left + m->Width);
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // The measure lines stay untouched: Left 100 and Width 50 tint columns 101 to 149. The lower
    // bounds of 0 keep a narrow or cut-off measure from giving a negative size.
    painter.fillRect(QRect(m->Left + 1, area.top() + 2, std::max(0, right - m->Left - 1),
                           std::max(0, area.height() - 4)),
                     QColor(0, 0, 96));  // white turns pale yellow, black text dark blue
    painter.restore();
}

void DrawEditorMarkerStrip(QPainter& painter, const TimeAxis& axis, const QRect& strip, int left) {
    const int top = strip.top();
    const int h = strip.height();
    painter.fillRect(strip, WindowColour());
    painter.setPen(Qt::black);
    painter.drawLine(strip.left(), strip.bottom(), strip.right(), strip.bottom());
    painter.setFont(SmallFont());
    const QFontMetrics fm(SmallFont());
    painter.save();
    painter.setClipRect(QRect(left, top, strip.right() - left + 1, h), Qt::IntersectClip);
    // Markers in time order: each text runs only up to the next marker.
    std::vector<std::pair<int, const MarkerRecord*>> shown;
    for (int i = 0; i < MarkerCount(); ++i) {
        const MarkerRecord* m = MarkerAt(i);
        if (const std::optional<int> x = axis.XOf({m->Measure, m->Clock})) shown.push_back({*x, m});
    }
    // Being stable, the sort keeps markers at the same x in their stored order, so the last one's
    // flag is painted on top.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto& [x, m] = shown[i];
        painter.fillRect(QRect(x, top + 2, 3, h - 4),
                         m->Kind == kTextMarker ? QColor(0, 0, 128) : QColor(128, 0, 0));
        // Markers at 100 and 130 leave the first text 128 - 100 - 5 = 23 pixels. Two at the same x
        // give -7, so just the later one can show its text.
        const int end = i + 1 < shown.size() ? shown[i + 1].first - 2 : strip.right() + 1;
        if (end - x - 5 < 4) continue;
        // strnlen stops at the array's size, so a text that fills it without a closing zero is not
        // read past its end.
        const std::string text(m->Text, strnlen(m->Text, sizeof m->Text));
        painter.drawText(
            QRect(x + 5, top, end - x - 5, h - 1), Qt::AlignLeft | Qt::AlignVCenter,
            fm.elidedText(QString::fromStdString(text).simplified(), Qt::ElideRight, end - x - 5));
    }
    painter.restore();
}

void JumpEditorsToMarker(int kind, bool backward, int lastMeasure) {
    const int target =
        MarkerJumpMeasure(SharedEditorPlace().Start.Measure, backward, SongMeasureCount(), true);
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    MoveEditorStart(AxisStart{std::clamp(target, 0, std::max(0, lastMeasure)), 0}, kind);
    // Playback position moves only while the transport is stopped, and to the unclamped target:
    // with target 40 and lastMeasure 35 the editors start at 35 but LocateMeasure gets 40.
    if (GetTransportState().Mode.load() == kModeStopped && Calls().LocateMeasure)
        Calls().LocateMeasure(target);
}

// An empty result means the code is none of the six line, page or end scrolls, so callers must
// check before using it.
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
