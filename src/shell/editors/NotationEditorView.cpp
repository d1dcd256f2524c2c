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
#include "shell/editors/EditorBitmaps.h"
#include "song/Conductor.h"
#include "song/Measures.h"
#include "song/Pitch.h"
#include "song/SharedBlocks.h"

namespace velmora {
namespace {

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

int EditorTrack() {
    return SharedEditorPlace().Track;
}

}  // namespace

NotationEditorView::NotationEditorView(int kind)
    : KindView(kind), questions_(ProgramToolbarQuestions()) {
    setMouseTracking(true);
    toolbar_.Arrange(width());
    ShowToolCursor();
}

void NotationEditorView::ShowTrack(int track) {
    ChooseEditorTrack(track);
    MoveEditorStart(AxisStart{}, Kind());
    Redraw();
}

void NotationEditorView::resizeEvent(QResizeEvent* event) {
    toolbar_.Arrange(width());
    KindView::resizeEvent(event);
}

void NotationEditorView::ShowToolCursor() {
    setCursor(EditorCursor(ToolCursorName(tools_)));
}

void NotationEditorView::PressToolbar(ToolbarControl control, bool shift) {
    switch (toolbar_.Press(control, shift, tools_, questions_)) {
        case ToolbarChange::Nothing:
            return;
        case ToolbarChange::Tools:
            ShowToolCursor();
            Invalidate(QRect(0, 0, width(), kNotationToolbarHeight));
            update();
            return;
        case ToolbarChange::Place:
            for (int kind : {kPianoRoll, kGraphWindow}) InvalidateKind(kind, InvalidateHow::Client);
            Redraw();
            return;
        case ToolbarChange::Song:
            InvalidateKind(kTrackEditor, InvalidateHow::Client);
            Redraw();
            return;
    }
}

int NotationEditorView::LastMeasure() const {
    return std::max(0, SongMeasureCount() - 1);
}

TimeAxis NotationEditorView::Axis() const {
    return TimeAxis(NotationMeasuresLeft(place_.ShowInitialSignatures), width() - 1, place_.Zoom,
                    SharedEditorPlace().Start, LastMeasure(), MeterAt);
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
    painter.fillRect(QRect(0, 0, width(), kNotationToolbarHeight), Qt::white);
    toolbar_.Draw(painter, tools_, readout_);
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
    SongTrackSource source(EditorTrack(), "", settings, Track(EditorTrack()).SplitPoint);
    ScoreList score;
    const int count = static_cast<int>(axis.Measures().size());
    if (!source.Build(SharedEditorPlace().Start.Measure, count, score)) return;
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
    if (at.y() < kNotationToolbarHeight) {
        PressToolbar(toolbar_.At(at), (event->modifiers() & Qt::ShiftModifier) != 0);
        return;
    }
    const TimeAxis axis = Axis();
    const std::optional<AxisPoint> point = axis.At(at.x());
    if (!point || at.y() < NotationRulerTop() + kNotationRulerHeight) return;
    const AxisMeasure* m = axis.Find(point->Measure);
    const int key = Signature(point->Measure);
    const int pitch = PitchAtY(Staves(), at.y(), key, Track(EditorTrack()).SplitPoint);
    bool changed = false;
    if (tools_.Tool == EditorTool::Pencil && StepLength(tools_.Steps) > 0) {
        const AxisPoint snapped =
            SnapPoint(*point, SnapUnit(tools_.Steps), m->Meter.ClocksPerMeasure);
        NoteSpec note;
        note.Time = snapped.Clock;
        note.Status = static_cast<std::uint8_t>(0x90 + SharedEditorPlace().Channel);
        note.Pitch = static_cast<std::uint8_t>(pitch);
        note.OnVelocity = static_cast<std::uint8_t>(tools_.OnVelocity);
        note.OffVelocity = static_cast<std::uint8_t>(tools_.OffVelocity);
        changed = EnterTrackNote(EditorTrack(), snapped.Measure, note,
                                 EnteredLength(tools_.Steps, tools_.Articulation));
    } else if (tools_.Tool == EditorTool::Eraser) {
        changed = EraseTrackNote(EditorTrack(), NoteUnder(*point, at.y()));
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
    const int split = Track(EditorTrack()).SplitPoint;
    for (int dy : {0, -staves.StaffSpace / 2, staves.StaffSpace / 2}) {
        const int pitch = PitchAtY(staves, y + dy, key, split);
        for (int alter : {0, 1, -1}) {
            for (int dt = 0; dt <= reach; dt += zoom) {
                for (int sign : {-1, 1}) {
                    const int time = point.Clock + sign * dt;
                    if (time < 0) continue;
                    TrackNote note = FindTrackNote(EditorTrack(), point.Measure, time,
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
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    if (k >= Qt::Key_1 && k <= Qt::Key_7) {
        PressToolbar(
            static_cast<ToolbarControl>(static_cast<int>(ToolbarControl::Step1) + (k - Qt::Key_1)),
            shift);
        return;
    }
    switch (k) {
        case Qt::Key_D:
            PressToolbar(ToolbarControl::Dot, shift);
            return;
        case Qt::Key_E:
            PressToolbar(ToolbarControl::Eraser, shift);
            return;
        case Qt::Key_P:
            PressToolbar(ToolbarControl::Pencil, shift);
            return;
        case Qt::Key_A:
            PressToolbar(ToolbarControl::Pointer, shift);
            return;
        case Qt::Key_K:
            PressToolbar(ToolbarControl::Keyboard, shift);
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
    const AxisMeter first = MeterAt(SharedEditorPlace().Start.Measure);
    // A line moves a measure while the first one fits in the window, else a beat.
    const bool byBeat = first.ClocksPerMeasure / axis.Zoom() >= width();
    AxisStart start = SharedEditorPlace().Start;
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
    MoveEditorStart(start, Kind());
    Redraw();
}

void NotationEditorView::mouseMoveEvent(QMouseEvent* event) {
    const TimeAxis axis = Axis();
    const std::optional<AxisPoint> point = axis.At(event->position().toPoint().x());
    QString text;
    if (point) {
        const AxisMeasure* m = axis.Find(point->Measure);
        const int pitch = PitchAtY(Staves(), event->position().toPoint().y(),
                                   Signature(point->Measure), Track(EditorTrack()).SplitPoint);
        text = QString::fromStdString(PositionReadout(*point, m->Meter.ClocksPerBeat) + "  " +
                                      FormatPitch(pitch));
    }
    if (text != readout_) {
        readout_ = text;
        Invalidate(toolbar_.ReadoutRect());
        update();
    }
}

}  // namespace velmora
