#include "shell/editors/NotationEditorView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "editors/NotationEdit.h"
#include "notation/PitchSpelling.h"
#include "notation/draw/NotationFont.h"
#include "notation/draw/NotationPainter.h"
#include "notation/draw/ScoreDrawing.h"
#include "notation/draw/ScoreSource.h"
#include "resources/StringTable.h"
#include "shell/Drawing.h"
#include "shell/ScrollKeys.h"
#include "shell/Windows.h"
#include "song/Conductor.h"
#include "song/Measures.h"
#include "song/Pitch.h"
#include "song/SharedBlocks.h"

namespace velmora {
namespace {

constexpr int kDefaultSplitPoint = 60;

AxisMeter MeterAt(int measure) {
    const MeasureBlock* b = ConductorMeasureAt(measure);
    if (b == nullptr) return AxisMeter{};
    const ConductorMeasure* c = ConductorData(b);
    return AxisMeter{std::max<int>(1, c->ClocksPerMeasure), std::max<int>(1, c->ClocksPerBeat)};
}

int Signature(int measure) {
    const MeasureBlock* b = ConductorMeasureAt(measure);
    return b == nullptr ? 0 : ValidKey(ConductorData(b)->KeySignature);
}

int ChannelOf(int track) {
    const int channel = Track(track).Channel;
    return channel >= 1 && channel <= 16 ? channel : 1;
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

GrandStaffPlace NotationEditorView::Staves() const {
    ScoreView view;
    view.StaffTop = NotationStaffTop();
    GrandStaffPlace place;
    place.StaffSpace = view.Size.StaffSpace;
    for (int staff = 0; staff < 2; ++staff) {
        place.ReferenceY[staff] = StaffReferenceY(view, staff);
        place.TopLineY[staff] = StaffTopLine(view, staff);
        place.BottomLineY[staff] = StaffBottomLine(view, staff);
    }
    return place;
}

void NotationEditorView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || GetTransportState().Mode.load() == kModeRecording) {
        KindView::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    const TimeAxis axis = Axis();
    const std::optional<AxisPoint> point = axis.At(at.x());
    if (!point || at.y() < NotationRulerTop() + kNotationRulerHeight) return;
    const AxisMeasure* m = axis.Find(point->Measure);
    const int key = Signature(point->Measure);
    const int pitch = PitchAtY(Staves(), at.y(), key, Track(place_.Track).SplitPoint);
    bool changed = false;
    if (place_.Tool == EditorTool::Pencil && StepLength(steps_) > 0) {
        const AxisPoint snapped = SnapPoint(*point, SnapUnit(steps_), m->Meter.ClocksPerMeasure);
        NoteSpec note;
        note.Time = snapped.Clock;
        note.Status = static_cast<std::uint8_t>(0x90 + ChannelOf(place_.Track) - 1);
        note.Pitch = static_cast<std::uint8_t>(pitch);
        note.OnVelocity = static_cast<std::uint8_t>(place_.OnVelocity);
        note.OffVelocity = static_cast<std::uint8_t>(place_.OffVelocity);
        changed = EnterTrackNote(place_.Track, snapped.Measure, note, EnteredLength(steps_, 100));
    } else if (place_.Tool == EditorTool::Eraser) {
        changed = EraseTrackNote(place_.Track, NoteUnder(*point, at.y()));
    }
    if (changed) {
        InvalidateKind(kTrackEditor, InvalidateHow::Data);
        Redraw();
    }
}

TrackNote NotationEditorView::NoteUnder(AxisPoint point, int y) const {
    // The note whose head lies within a staff space of the point, in time and in height.
    const GrandStaffPlace staves = Staves();
    const int zoom = std::max(1, place_.Zoom);
    const int reach = staves.StaffSpace * zoom;
    const int key = Signature(point.Measure);
    const int split = Track(place_.Track).SplitPoint;
    for (int dy : {0, -staves.StaffSpace / 2, staves.StaffSpace / 2}) {
        const int pitch = PitchAtY(staves, y + dy, key, split);
        for (int alter : {0, 1, -1}) {
            for (int dt = 0; dt <= reach; dt += zoom) {
                for (int sign : {-1, 1}) {
                    const int time = point.Clock + sign * dt;
                    if (time < 0) continue;
                    TrackNote note = FindTrackNote(place_.Track, point.Measure, time,
                                                   std::clamp(pitch + alter, 0, 127));
                    if (note) return note;
                }
            }
        }
    }
    return {};
}

void NotationEditorView::keyPressEvent(QKeyEvent* event) {
    const int k = event->key();
    if (k >= Qt::Key_1 && k <= Qt::Key_7) {
        steps_.Mask = 1 << (k - Qt::Key_1);
        steps_.Dot = false;
        return;
    }
    switch (k) {
        case Qt::Key_E:
            place_.Tool = EditorTool::Eraser;
            return;
        case Qt::Key_P:
            place_.Tool = EditorTool::Pencil;
            return;
        case Qt::Key_A:
            place_.Tool = EditorTool::Pointer;
            return;
        case Qt::Key_K:
            place_.Tool = EditorTool::Keyboard;
            return;
        default:
            KindView::keyPressEvent(event);
    }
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
        const int pitch = PitchAtY(Staves(), event->position().toPoint().y(),
                                   Signature(point->Measure), Track(place_.Track).SplitPoint);
        text = QString::fromStdString(PositionReadout(*point, m->Meter.ClocksPerBeat) + "  " +
                                      FormatPitch(pitch));
    }
    if (text != readout_) {
        readout_ = text;
        Invalidate(QRect(0, 0, width(), kNotationToolbarHeight));
        update();
    }
}

}  // namespace velmora
