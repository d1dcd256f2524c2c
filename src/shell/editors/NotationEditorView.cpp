#include "shell/editors/NotationEditorView.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "notation/draw/NotationFont.h"
#include "notation/draw/NotationPainter.h"
#include "notation/draw/ScoreDrawing.h"
#include "notation/draw/ScoreSource.h"
#include "resources/StringTable.h"
#include "shell/Drawing.h"
#include "shell/ScrollKeys.h"
#include "song/Conductor.h"
#include "song/Measures.h"

namespace velmora {
namespace {

constexpr int kDefaultSplitPoint = 60;

AxisMeter MeterAt(int measure) {
    const MeasureBlock* b = ConductorMeasureAt(measure);
    if (b == nullptr) return AxisMeter{};
    const ConductorMeasure* c = ConductorData(b);
    return AxisMeter{std::max<int>(1, c->ClocksPerMeasure), std::max<int>(1, c->ClocksPerBeat)};
}

QString TextOf(int text) {
    const std::string_view t = LoadText(text);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

QString FieldText(int text, int value) {
    return TextOf(text) + " = " + QString::number(value);
}

}  // namespace

NotationEditorView::NotationEditorView(int kind) : KindView(kind) {
    setMouseTracking(true);
}

void NotationEditorView::ShowTrack(int track) {
    place_.Track = std::clamp(track, 0, kTrackCount - 1);
    place_.Start = AxisStart{};
    if (Track(place_.Track).SplitPoint == 0) Track(place_.Track).SplitPoint = kDefaultSplitPoint;
    Redraw();
}

int NotationEditorView::LastMeasure() const {
    return std::max(0, SongMeasureCount() - 1);
}

TimeAxis NotationEditorView::Axis() const {
    return TimeAxis(NotationMeasuresLeft(place_.ShowInitialSignatures), width() - 1, place_.Zoom,
                    place_.Start, LastMeasure(), MeterAt);
}

void NotationEditorView::Redraw() {
    Invalidate(rect());
    update();
}

void NotationEditorView::PaintKind(QPainter& painter, const QRect&) {
    painter.fillRect(rect(), Qt::white);
    const TimeAxis axis = Axis();
    DrawToolbar(painter);
    DrawRuler(painter, axis);
    DrawStaves(painter, axis);
}

void NotationEditorView::DrawToolbar(QPainter& painter) {
    painter.fillRect(QRect(0, 0, width(), kNotationToolbarHeight - 2), WindowColour());
    painter.setPen(Qt::black);
    painter.drawLine(0, kNotationToolbarHeight - 2, width(), kNotationToolbarHeight - 2);
    painter.setFont(SmallFont());
    const QFontMetrics fm(SmallFont());
    const TrackRecord& t = Track(place_.Track);
    const std::string name(t.Name, strnlen(t.Name, sizeof t.Name));
    const int channel = t.Channel == 0 ? 1 : t.Channel;
    const QString second = FieldText(264, place_.Track + 1) + "   " + FieldText(265, channel) +
                           "   " + (name.empty() ? TextOf(561) : QString::fromStdString(name));
    painter.drawText(4, 16 + fm.ascent(), second);
    painter.drawText(4, fm.ascent(), readout_);
}

void NotationEditorView::DrawRuler(QPainter& painter, const TimeAxis& axis) {
    const int top = NotationRulerTop();
    const int bottom = top + kNotationRulerHeight;
    painter.setPen(Qt::black);
    painter.drawLine(0, bottom, width(), bottom);
    painter.setFont(SmallFont());
    const QFontMetrics fm(SmallFont());
    const int left = NotationMeasuresLeft(place_.ShowInitialSignatures);
    painter.save();
    painter.setClipRect(QRect(left, top, width() - left, kNotationRulerHeight + 1));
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

void NotationEditorView::DrawStaves(QPainter& painter, const TimeAxis& axis) {
    if (!NotationFontAvailable() || axis.Measures().empty()) return;
    NotationSettings settings;
    settings.ShowInitialSignatures = place_.ShowInitialSignatures;
    SongTrackSource source(place_.Track, "", settings, Track(place_.Track).SplitPoint);
    ScoreList score;
    const int count = static_cast<int>(axis.Measures().size());
    if (!source.Build(place_.Start.Measure, count, score)) return;
    for (int i = 0; i < score.Count() && i < count; ++i) {
        ScoreMeasure& node = *score.ScoreMeasureAt(i);
        const AxisMeasure& m = axis.Measures()[static_cast<std::size_t>(i)];
        node.Display.Left = static_cast<std::int16_t>(m.Left);
        node.Display.Width = static_cast<std::int16_t>(m.Width);
        node.Display.Line = 0;
    }
    ScoreView view;
    view.StaffTop = NotationStaffTop();
    view.SignatureLeft = kNotationAxisLeft;
    view.StaffLeft = kNotationAxisLeft;
    view.Right = width() - 1;
    view.ShowInitialSignatures = place_.ShowInitialSignatures;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    NotationPainter np(&painter, view.Size, false);
    DrawScore(np, view, score);
    painter.restore();
}

void NotationEditorView::Scroll(bool vertical, int code) {
    if (vertical) return;
    const TimeAxis axis = Axis();
    const int shown = std::max(1, static_cast<int>(axis.Measures().size()) - 1);
    const int last = LastMeasure();
    const AxisMeter first = MeterAt(place_.Start.Measure);
    // A line moves a measure while the first one fits in the window, else a beat.
    const bool byBeat = first.ClocksPerMeasure / axis.Zoom() >= width();
    AxisStart& start = place_.Start;
    switch (code) {
        case kScrollLineUp:
            start = byBeat ? PreviousBeat(start, MeterAt)
                           : AxisStart{std::max(0, start.Measure - 1), 0};
            break;
        case kScrollLineDown:
            start = byBeat ? NextBeat(start, last, MeterAt)
                           : AxisStart{std::min(last, start.Measure + 1), 0};
            break;
        case kScrollPageUp:
            start = AxisStart{std::max(0, start.Measure - shown), 0};
            break;
        case kScrollPageDown:
            start = AxisStart{std::min(last, start.Measure + shown), 0};
            break;
        case kScrollTop:
            start = AxisStart{};
            break;
        case kScrollBottom:
            start = AxisStart{last, 0};
            break;
        default:
            return;
    }
    Redraw();
}

void NotationEditorView::mouseMoveEvent(QMouseEvent* event) {
    const TimeAxis axis = Axis();
    const std::optional<AxisPoint> point = axis.At(event->position().toPoint().x());
    QString text;
    if (point) {
        const AxisMeasure* m = axis.Find(point->Measure);
        text = QString::fromStdString(PositionReadout(*point, m->Meter.ClocksPerBeat));
    }
    if (text != readout_) {
        readout_ = text;
        Invalidate(QRect(0, 0, width(), kNotationToolbarHeight));
        update();
    }
}

}  // namespace velmora
