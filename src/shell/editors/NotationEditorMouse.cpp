// The Notation Editor's mouse: the toolbar's buttons, and in the score the pencil, eraser,
// pointer and keyboard tools, the ruler's measure selection and the right button's audition.
#include <QMouseEvent>
#include <algorithm>
#include <cstdlib>

#include "editors/NoteRespelling.h"
#include "editors/PianoRollEdit.h"
#include "notation/draw/ColumnSpacing.h"
#include "resources/TextIds.h"
#include "shell/ErrorBox.h"
#include "shell/ShellCalls.h"
#include "shell/editors/NotationEditorView.h"
#include "song/Measures.h"
#include "song/Pitch.h"
#include "song/SharedBlocks.h"
#include "song/Undo.h"

namespace velmora {
namespace {

// Compared with the horizontal and vertical distances added together: one pixel each way makes 2
// and is still a click.
constexpr int kDragSlop = 2;  // pixels a press may move and still be a click

int EditorTrack() {
    return SharedEditorPlace().Track;
}

bool Recording() {
    const int mode = GetTransportState().Mode.load();
    return mode == kModeRecording || mode == kModePunchRecording;
}

// The plain value a moved note's time snaps to: the longest of whole ... sixty-fourth that the
// note's length reaches.
int MoveUnit(int length) {
    // The step bits double from whole to sixty-fourth while their lengths shrink, so the first one
    // reached is the longest. A note between a quarter and a half gets the quarter; one shorter
    // than a sixty-fourth falls through to the sixty-fourth.
    for (int bit = kStepWhole; bit <= kStepSixtyFourth; bit <<= 1)
        if (length >= StepValueClocks(bit)) return StepValueClocks(bit);
    return StepValueClocks(kStepSixtyFourth);
}

// The song measures a note of the track lies in, from its first piece to its last.
std::pair<int, int> NoteSpan(int measure, int time, int length) {
    // Counts to the last clock the note fills, so a note ending exactly on a bar line does not
    // touch the next measure. A length of 0 stays in the starting measure.
    return {measure, StepForward({measure, time}, std::max(0, length - 1)).Measure};
}

std::pair<int, int> NoteSpan(int track, const TrackNote& note) {
    return NoteSpan(note.Measure, note.Note().Time, TrackNoteLength(track, note));
}

}  // namespace

// Turns a window point into a song position and pitch. The axis picks the measure, the drawn score
// refines the clock within it, and the height on the staves gives the pitch. It returns false,
// with both results untouched, when the axis has no position at that x.
bool NotationEditorView::PlaceAt(QPoint at, AxisPoint& point, int& pitch) const {
    const TimeAxis axis = Axis();
    const std::optional<AxisPoint> p = axis.At(at.x());
    if (!p) return false;
    point = *p;
    // Within a measure time follows the spaced columns of the score, not the even axis.
    if (const ScoreList* score = ShownScoreNow(axis, false)) {
        const ScoreView view = ShownView();
        for (int i = 0; i < score->Count(); ++i) {
            const ScoreMeasure& m = *score->ScoreMeasureAt(i);
            if (m.SongMeasure == p->Measure && m.Display.Width > 0) {
                point.Clock = ClockAtX(view, m, at.x());
                break;
            }
        }
    }
    const int display = PitchAtY(Staves(), at.y(), KeyOf(p->Measure),
                                 std::clamp<int>(Track(EditorTrack()).SplitPoint, 1, 127));
    // The staves show pitches shifted by the octave view, so the shift is taken off here: with a
    // view of 1, a head drawn at 72 is 60 in the song. The result is not limited to 0 to 127; code
    // that writes a note from it must check.
    pitch = display - 12 * place_.OctaveView;
    return true;
}

void NotationEditorView::BeginAudition() {
    const TrackRecord& t = Track(EditorTrack());
    audition_->Begin(SharedEditorPlace().Channel, t.Port & 1, tools_.OnVelocity,
                     tools_.OffVelocity);
}

void NotationEditorView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The toolbar is handled before the recording test, so its buttons still respond while
    // recording. In the score a press is ignored during recording and while another drag is
    // running, so a second button cannot replace the first one's drag.
    if (at.y() < kNotationToolbarHeight) {
        if (event->button() == Qt::LeftButton)
            PressToolbar(toolbar_.At(at), (event->modifiers() & Qt::ShiftModifier) != 0);
        return;
    }
    if (Recording() || drag_.What != Drag::Kind::None) return;
    if (event->button() == Qt::LeftButton &&
        markerStrip_.Press(*this, Axis(), MarkerStripArea(), at))
        return;
    PressInScore(event);
}

void NotationEditorView::PressInScore(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    AxisPoint point;
    int pitch = 0;
    if (!PlaceAt(at, point, pitch)) return;
    drag_ = Drag{};
    // Both ends start at the press, so a release without any movement still finds a valid place in
    // At.
    drag_.From = drag_.At = at;
    drag_.Start = point;
    drag_.StartPitch = pitch;
    drag_.Extend = (event->modifiers() & Qt::ShiftModifier) != 0;
    if (event->button() == Qt::RightButton) {
        drag_.What = Drag::Kind::Audition;
        BeginAudition();
        audition_->Sound(pitch);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // The test has no upper bound, so a press in the marker strip that the strip did not take
    // counts as a press in the ruler.
    const bool inRuler = at.y() < RulerTop() + kNotationRulerHeight;
    const int track = EditorTrack();
    switch (tools_.Tool) {
        case EditorTool::Eraser:
            if (inRuler) return;
            if (const TrackNote note = NoteAt(at)) {
                // The span is read before erasing, as the note's length can no longer be looked up
                // once it is gone.
                const auto [first, last] = NoteSpan(track, note);
                if (EraseTrackNote(track, note)) SongChanged(first, last);
            }
            return;
        case EditorTool::Pencil: {
            if (inRuler) return;
            const TrackNote note = NoteAt(at);
            if (note) {
                // A click on a note never enters a second one over it: an accidental toggle
                // respells it, else the note only sounds.
                if (tools_.Toggle != Accidental::None &&
                    (note.Note().Attribute & kContinuedFromPrevious) == 0) {
                    const auto [first, last] = NoteSpan(track, note);
                    const Respelling r =
                        RespellTrackNote(track, note, tools_.Toggle, KeyOf(note.Measure));
                    if (r == Respelling::Refused) ShowMessage(kTextPitchOutOfRange);
                    if (r == Respelling::Changed) SongChanged(first, last);
                    return;
                }
                drag_.What = Drag::Kind::Audition;
                BeginAudition();
                audition_->Sound(note.Note().Pitch);
                return;
            }
            // Nothing is written on the press. The pitch sounds and follows the mouse, and the
            // release enters the note where the drag ended.
            drag_.What = Drag::Kind::Pencil;
            BeginAudition();
            audition_->Sound(pitch);
            update();
            return;
        }
        case EditorTool::Pointer: {
            if (inRuler) {
                drag_.What = Drag::Kind::RulerSelect;
                return;
            }
            const TrackNote note = NoteAt(at);
            if (!note) {
                drag_.What = Drag::Kind::Select;
                return;
            }
            drag_.What = Drag::Kind::Move;
            // The note is remembered by place and pitch, and EndMove looks it up again with them,
            // so a note that has vanished during the drag is not moved.
            drag_.NoteMeasure = note.Measure;
            drag_.NoteTime = note.Note().Time;
            drag_.NotePitch = note.Note().Pitch;
            drag_.NoteLength = TrackNoteLength(track, note);
            drag_.Unit = MoveUnit(drag_.NoteLength);
            // Shift held at the press locks the move to one direction; which one is settled by the
            // first movement.
            drag_.Lock = drag_.Extend;
            drag_.StartPitch = note.Note().Pitch;
            BeginAudition();
            audition_->Sound(drag_.NotePitch);
            return;
        }
        case EditorTool::Keyboard: {
            const TimeAxis axis = Axis();  // Find points into it: it must outlive m
            const AxisMeasure* m = axis.Find(point.Measure);
            const int clocks = m != nullptr ? m->Meter.ClocksPerMeasure : 960;
            // A click with the keyboard tool sets where step entry goes on, snapped to the step
            // unit, and marks the place with a selection whose two ends are the same point.
            const AxisPoint snapped = SnapPoint(point, SnapUnit(tools_.Steps), clocks);
            step_.SetPosition(snapped);
            SelectRange(snapped, snapped, 0, 127);
            update();
            return;
        }
    }
}

// Runs without a button held too, since the view tracks the mouse. It updates the position and
// pitch readout, which goes empty over the toolbar or off the axis, and then carries on a running
// drag.
void NotationEditorView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    AxisPoint point;
    int pitch = 0;
    QString text;
    if (at.y() >= kNotationToolbarHeight && PlaceAt(at, point, pitch)) {
        const TimeAxis axis = Axis();
        const AxisMeasure* m = axis.Find(point.Measure);
        const int beat = m != nullptr ? m->Meter.ClocksPerBeat : 240;
        text = QString::fromStdString(PositionReadout(point, beat) + "  " +
                                      FormatPitch(std::clamp(pitch, 0, 127)));
    }
    if (text != readout_) {
        readout_ = text;
        Invalidate(toolbar_.ReadoutRect());
        update();
    }
    if (drag_.What == Drag::Kind::None) return;
    QPoint to = at;
    if (drag_.What == Drag::Kind::Move && drag_.Lock) {
        // The first movement fixes the direction.
        const QPoint d = at - drag_.From;
        // Direction 1 is horizontal and 2 vertical, and once set it stays for the whole drag. A
        // first movement of 5 across and 3 down gives 1, after which y is held at the press; equal
        // distances also count as horizontal.
        if (drag_.Direction == 0 && d.manhattanLength() > kDragSlop)
            drag_.Direction = std::abs(d.x()) >= std::abs(d.y()) ? 1 : 2;
        if (drag_.Direction == 1) to.setY(drag_.From.y());
        if (drag_.Direction == 2) to.setX(drag_.From.x());
    }
    // The release reads this locked place, not the mouse's own, so the result agrees with the head
    // that was drawn.
    drag_.At = to;
    if (drag_.What == Drag::Kind::Pencil || drag_.What == Drag::Kind::Audition ||
        drag_.What == Drag::Kind::Move) {
        AxisPoint p;
        int sounding = 0;
        // A sideways move keeps the note's own pitch. Reading it back from the height goes by the
        // measure's key and could give a different pitch for a note with an accidental.
        if (drag_.What == Drag::Kind::Move && drag_.Direction == 1)
            audition_->Sound(drag_.NotePitch);
        else if (PlaceAt(to, p, sounding))
            audition_->Sound(sounding);
    }
    update();
}

void NotationEditorView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton &&
        markerStrip_.Release(*this, Axis(), NotationMeasuresLeft(place_.ShowInitialSignatures),
                             event->position().toPoint()))
        return;
    const Drag::Kind what = drag_.What;
    if (what == Drag::Kind::None) return;
    const bool left = event->button() == Qt::LeftButton;
    const bool right = event->button() == Qt::RightButton;
    // An audition ends with either the left or the right button, because both can start one; the
    // other drags end with the left button only.
    if ((what == Drag::Kind::Audition && !left && !right) ||
        (what != Drag::Kind::Audition && !left))
        return;
    const QPoint at = drag_.At;
    audition_->Release();
    switch (what) {
        case Drag::Kind::Pencil: {
            AxisPoint point;
            int pitch = 0;
            // A step length of 0 enters nothing, and neither does a release off the axis.
            if (StepLength(tools_.Steps) == 0 || !PlaceAt(at, point, pitch)) break;
            // The toggle shifts the pitch before the range test, so 60 with a sharp becomes 61
            // while 127 with a sharp is refused with a message.
            if (tools_.Toggle == Accidental::Sharp) ++pitch;
            if (tools_.Toggle == Accidental::Flat) --pitch;
            if (pitch < 0 || pitch > 127) {
                ShowMessage(kTextPitchOutOfRange);
                break;
            }
            // Brings in earlier changes first, so that the measures touched by this note are the
            // only ones the score lacks afterwards.
            BringScoreUpToDate();
            const TimeAxis axis = Axis();
            const AxisMeasure* m = axis.Find(point.Measure);
            const AxisPoint snapped = SnapPoint(point, SnapUnit(tools_.Steps),
                                                m != nullptr ? m->Meter.ClocksPerMeasure : 960);
            const int length = EnteredLength(tools_.Steps, tools_.Articulation);
            NoteSpec note;
            note.Time = snapped.Clock;
            // The shared channel counts from 0 and is added as it is, unlike the note dialog's
            // channel, which counts from 1.
            note.Status = static_cast<std::uint8_t>(kNoteOn + SharedEditorPlace().Channel);
            note.Pitch = static_cast<std::uint8_t>(pitch);
            note.OnVelocity = static_cast<std::uint8_t>(tools_.OnVelocity);
            note.OffVelocity = static_cast<std::uint8_t>(tools_.OffVelocity);
            if (EnterTrackNote(EditorTrack(), snapped.Measure, note, length)) {
                const auto [first, last] = NoteSpan(snapped.Measure, snapped.Clock, length);
                SongChanged(first, last);
            }
            break;
        }
        case Drag::Kind::Move:
            EndMove(at);
            break;
        case Drag::Kind::Select:
        case Drag::Kind::RulerSelect:
            EndSelect(at);
            break;
        default:
            break;
    }
    // The early returns above leave the drag running on purpose: they belong to a button that did
    // not start it. Once its own button has ended it, None lets the next press begin.
    drag_.What = Drag::Kind::None;
    update();
}

void NotationEditorView::EndMove(QPoint at) {
    // A press that hardly moved is a click: the note has sounded, and it stays where it is.
    if ((at - drag_.From).manhattanLength() <= kDragSlop) return;
    AxisPoint point;
    int pitch = 0;
    if (!PlaceAt(at, point, pitch)) return;
    const int track = EditorTrack();
    BringScoreUpToDate();
    const TrackNote note = FindTrackNote(track, drag_.NoteMeasure, drag_.NoteTime, drag_.NotePitch);
    if (!note) return;
    // The note keeps its place against the mouse: it moves by what the mouse moved.
    AxisPoint start = drag_.Start;
    const AxisMeter meter = MeterOf(point.Measure);
    // The note moves by the distance dragged, not to the mouse: a note at clock 480 gripped at 500
    // and dropped at 740 in the same measure goes to 720 before snapping.
    long clock = static_cast<long>(drag_.NoteTime) + point.Clock - start.Clock;
    // A negative clock borrows from the measures before. A note at clock 0 of measure 3 dragged 60
    // clocks left lands at clock 900 of measure 2 if that has 960 clocks. In measure 0 there is
    // nothing to borrow, and the clock is held at 0.
    int measure = drag_.NoteMeasure + point.Measure - start.Measure;
    while (clock < 0 && measure > 0) clock += MeterOf(--measure).ClocksPerMeasure;
    const AxisPoint target = SnapPoint({measure, static_cast<int>(std::max(0L, clock))}, drag_.Unit,
                                       meter.ClocksPerMeasure);
    if (drag_.Direction == 1) pitch = drag_.NotePitch;
    const bool keepTime = drag_.Direction == 2;
    if (pitch < 0 || pitch > 127) {
        ShowMessage(kTextPitchOutOfRange);
        return;
    }
    NoteSpec spec = SpecOf(note);
    spec.Pitch = static_cast<std::uint8_t>(pitch);
    const int n = keepTime ? drag_.NoteMeasure : target.Measure;
    spec.Time = keepTime ? drag_.NoteTime : target.Clock;
    // A move that snaps back to the old time and pitch ends here, so it makes no edit and no undo
    // step.
    if (n == drag_.NoteMeasure && spec.Time == drag_.NoteTime && pitch == drag_.NotePitch) return;
    const NoteChange changed =
        ReplaceTrackNote(track, note, n, spec, drag_.NoteLength, kUndoNotationEdit);
    if (changed == NoteChange::NoMemory) ShowMessage(kTextNotEnoughMemory);
    if (changed != NoteChange::Refused) {
        // The old and the new place must both be drawn again: a note moved from measures 3 and 4
        // to 6 and 7 reports 3 to 7.
        const auto [oldFirst, oldLast] =
            NoteSpan(drag_.NoteMeasure, drag_.NoteTime, drag_.NoteLength);
        const auto [newFirst, newLast] = NoteSpan(n, spec.Time, drag_.NoteLength);
        SongChanged(std::min(oldFirst, newFirst), std::max(oldLast, newLast));
    }
    tools_.Tool = EditorTool::Pointer;
}

void NotationEditorView::EndSelect(QPoint at) {
    AxisPoint to;
    int toPitch = 0;
    const TimeAxis axis = Axis();
    if (!PlaceAt(at, to, toPitch)) {
        // Past the last shown measure: its end; left of the first: its start.
        const auto& shown = axis.Measures();
        if (shown.empty()) return;
        to = at.x() < shown.front().Left
                 ? AxisPoint{shown.front().Measure, 0}
                 : AxisPoint{shown.back().Measure, shown.back().Meter.ClocksPerMeasure - 1};
        // No pitch could be read off the axis, so the start pitch stands for both ends.
        toPitch = drag_.StartPitch;
    }
    AxisPoint from = drag_.Start;
    // With Shift the selection keeps its old start and only the other end moves, provided the
    // current selection was made in this editor.
    const SelectionState& s = CurrentSelection();
    if (drag_.Extend && s.HasSelection && s.SelectionOwner == kOwnerNotation)
        from = {s.EditSelection.M1, s.EditSelection.C1};
    if (drag_.What == Drag::Kind::RulerSelect) {
        // Whole measures, every pitch.
        if (std::pair(to.Measure, to.Clock) < std::pair(from.Measure, from.Clock))
            std::swap(from, to);
        // The ends are in order by now, so a drag from measure 5 back to 3 selects from clock 0 of
        // measure 3 to the last clock of measure 5.
        SelectRange({from.Measure, 0}, {to.Measure, MeterOf(to.Measure).ClocksPerMeasure - 1}, 0,
                    127);
        return;
    }
    SelectRange(from, to, drag_.StartPitch, toPitch);
}

// Puts the two ends in time order, selects, and moves the song position to the start when the
// shell provides that call. The pitches are passed on in the order given.
void NotationEditorView::SelectRange(AxisPoint from, AxisPoint to, int p1, int p2) {
    if (std::pair(to.Measure, to.Clock) < std::pair(from.Measure, from.Clock)) std::swap(from, to);
    SelectInEditor(tools_, kOwnerNotation, from.Measure, from.Clock, to.Measure, to.Clock, p1, p2);
    if (Calls().LocatePosition) Calls().LocatePosition(from.Measure, from.Clock);
    update();  // the selection is drawn over the picture
}

void NotationEditorView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && !Recording() &&
        markerStrip_.DoubleClick(*this, Axis(), MarkerStripArea(), at))
        return;
    // Qt sends a double click in place of the second press. Outside the pointer tool it is handled
    // as an ordinary press, so quick clicks with the pencil or eraser each count.
    if (event->button() != Qt::LeftButton || at.y() < kNotationToolbarHeight ||
        tools_.Tool != EditorTool::Pointer || Recording()) {
        mousePressEvent(event);
        return;
    }
    drag_ = Drag{};
    audition_->Release();
    AxisPoint point;
    int pitch = 0;
    if (!PlaceAt(at, point, pitch)) return;
    const TrackNote note = NoteAt(at);
    if (note && EditNote) EditNote(note);
}

}  // namespace velmora
