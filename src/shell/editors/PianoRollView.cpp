/*
 * Draws one track as bars over rows of pitches and turns mouse, keys, scrolling and played chords
 * into edits of it. A press fills drag_, moves update it and the preview, and the release changes
 * the song through one of the Finish methods before drag_ is cleared. Track, channel and start
 * position live in a place shared with the other editors, so moving it must also invalidate their
 * windows. Positions are worked out afresh from that place, the zoom and rowScroll_. After an edit
 * to the song, Edited refreshes this view and the others.
 */
#include "shell/editors/PianoRollView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>

#include "commands/CommandTable.h"
#include "editors/EditorZoom.h"
#include "editors/NotationEditorLayout.h"
#include "resources/CommandIds.h"
#include "resources/TextIds.h"
#include "shell/Drawing.h"
#include "shell/ErrorBox.h"
#include "shell/PlayedInput.h"
#include "shell/ProgramPreferences.h"
#include "shell/ScrollKeys.h"
#include "shell/Windows.h"
#include "shell/editors/EditorBitmaps.h"
#include "shell/editors/EditorRuler.h"
#include "shell/tracks/SmallDialogs.h"
#include "song/Conductor.h"
#include "song/Measures.h"
#include "song/Pitch.h"
#include "song/Selection.h"
#include "song/SharedBlocks.h"
#include "song/TimeBase.h"
#include "tracks/TrackEditorSettings.h"

namespace velmora {
namespace {

constexpr int kToolbarHeight = kNotationToolbarHeight;
constexpr int kRulerHeight = kNotationRulerHeight;
// The extra pixel holds the keyboard's right border, which DrawKeyboard draws at x =
// kPianoKeyboardWidth.
constexpr int kMeasuresLeft = kPianoKeyboardWidth + 1;

const QColor kNoteColour(0, 0, 128);
const QColor kSelectedColour(200, 0, 0);
const QColor kShadeColour(236, 236, 244);
const QColor kGridLineColour(160, 160, 176);
const QColor kBeatLineColour(214, 214, 224);

int EditorTrack() {
    return SharedEditorPlace().Track;
}

bool Recording() {
    const std::uint16_t mode = GetTransportState().Mode.load();
    return mode == kModeRecording || mode == kModePunchRecording;
}

// Turns clocks into a count of beats for the note dialog: 360 clocks a measure at 120 a beat give
// 3. The count is at least 1, even where the division gives 0.
MeasureMeter DialogMeterAt(int measure) {
    const AxisMeter m = SongMeterAt(measure);
    return MeasureMeter{std::max(1, m.ClocksPerMeasure / m.ClocksPerBeat), m.ClocksPerBeat};
}

// A drag can reach clocks before the song's start, so negative ones are taken as 0.
SongPosition PositionOf(std::int64_t clock) {
    SongConductor conductor(ConductorTrack());
    return PositionAtClock(conductor, std::max<std::int64_t>(0, clock));
}

std::int64_t ClockOf(int measure, int clock) {
    SongConductor conductor(ConductorTrack());
    return AbsoluteClock(conductor, SongPosition{measure, clock});
}

// Judges a note by its start alone, with both ends included. Measure and clock are compared as
// pairs, so a clock counts only in the first and last measure. With a selection from 2:100 to
// 4:050, a note at 3:000 is inside and one at 2:050 is not.
bool Selected(int measure, const NoteEvent& note) {
    const SelectionState& s = CurrentSelection();
    if (!s.HasSelection || s.SelectionOwner != kOwnerPianoRoll) return false;
    const Selection& e = s.EditSelection;
    if (EditorTrack() < e.T1 || EditorTrack() > e.T2) return false;
    if (note.Pitch < e.P1 || note.Pitch > e.P2) return false;
    const auto at = std::pair{measure, static_cast<int>(note.Time)};
    return at >= std::pair{static_cast<int>(e.M1), static_cast<int>(e.C1)} &&
           at <= std::pair{static_cast<int>(e.M2), static_cast<int>(e.C2)};
}

}  // namespace

PianoRollView::PianoRollView(int kind)
    : KindView(kind),
      toolbar_(ToolbarOptions{false, true, false, true}),
      questions_(ProgramToolbarQuestions()),
      measureBar_(
          this, kind, [this](int code) { Scroll(false, code); }, [this] { Redraw(); }) {
    setMouseTracking(true);
    askNote_ = [](const NoteValues& note, std::function<void(const NoteValues&)> apply) {
        ShowNoteDialog(note, DialogMeterAt, std::move(apply));
    };
    showText_ = [](int text) { ShowMessage(text); };
    vbar_ = new QScrollBar(Qt::Vertical, this);
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) { SetRowScroll(v); });
    setCursor(EditorCursor(ToolCursorName(tools_)));
    // The audition starts with an empty sender, and SetAuditionSender puts the real one in.
    // Relayout comes last because it places the scroll bar, the measure bar and the toolbar made
    // before it.
    audition_ = std::make_unique<Audition>(ShortSender{});
    Relayout();
}

// Replaces the whole Audition object, so it belongs right after construction and not in the middle
// of a held key.
void PianoRollView::SetAuditionSender(ShortSender send) {
    audition_ = std::make_unique<Audition>(std::move(send));
}

bool PianoRollView::MarkersShown() const {
    return CurrentTrackEditorSettings().Layout.MarkersShown;
}

// The view is stacked from the top as toolbar, marker strip when shown, ruler and grid. Methods
// that need the grid's top go through here, so hiding the markers moves everything below them
// together.
int PianoRollView::RulerTop() const {
    return kToolbarHeight + (MarkersShown() ? kNotationMarkerStripHeight : 0);
}

QRect PianoRollView::MarkerStripArea() const {
    if (!MarkersShown()) return {};
    return QRect(0, kToolbarHeight, GridRight() + 1, kNotationMarkerStripHeight);
}

int PianoRollView::GridTop() const {
    return RulerTop() + kRulerHeight + 1;
}

// The toolbar's own readout place is used when it has one. Otherwise the readout lies over the
// right end of the ruler, but not left of the measures in a narrow window.
QRect PianoRollView::ReadoutArea() const {
    if (!toolbar_.ReadoutRect().isEmpty()) return toolbar_.ReadoutRect();
    const int w = EditorToolbar::ReadoutWidth() + 6;
    return QRect(std::max(kMeasuresLeft, GridRight() - w), RulerTop() + 1, w, kRulerHeight - 3);
}

// Held at or below GridTop, so a very low window gives a grid of height 0 instead of a negative
// one.
int PianoRollView::GridBottom() const {
    return std::max(GridTop(), height() - measureBar_.Height());
}

int PianoRollView::GridRight() const {
    return std::max(kMeasuresLeft, width() - vbar_->sizeHint().width() - 1);
}

// Pitch 0 is the lowest row, so a tall window ends the grid below it instead of drawing lines into
// empty space.
QRect PianoRollView::GridArea() const {
    // Down to the lowest row's space, or the window's bottom.
    const int bottom = std::min(GridBottom(), RowY(0) + kPianoRowUnit);
    return QRect(kMeasuresLeft, GridTop(), GridRight() - kMeasuresLeft + 1,
                 std::max(0, bottom - GridTop()));
}

int PianoRollView::RowY(int pitch) const {
    return PianoRowY(pitch, GridTop(), rowScroll_);
}

int PianoRollView::PitchAt(int y) const {
    return PianoPitchAt(y, GridTop(), rowScroll_);
}

// Built anew on each call, because the zoom and the shared start can be changed from outside this
// view. Keep one axis for the length of a single operation, not across events.
TimeAxis PianoRollView::Axis() const {
    return TimeAxis(kMeasuresLeft, GridRight(), EditorZoom().Zoom, SharedEditorPlace().Start,
                    SongLastMeasure(), SongMeterAt);
}

std::optional<AxisPoint> PianoRollView::PointAt(QPoint at) const {
    return Axis().At(at.x());
}

std::optional<std::int64_t> PianoRollView::SongClockAt(QPoint at) const {
    // Left of the measures the song's clock goes on backwards, so that a drag can leave them.
    const TimeAxis axis = Axis();
    // front() and back() below need at least one measure.
    if (axis.Measures().empty()) return std::nullopt;
    const AxisMeasure& first = axis.Measures().front();
    const AxisMeasure& last = axis.Measures().back();
    if (const std::optional<AxisPoint> p = axis.At(at.x())) return ClockOf(p->Measure, p->Clock);
    // The zoom is the number of clocks per pixel: at zoom 4, a point 10 pixels left of the first
    // measure is 40 clocks before it. Near the song's start the result can be negative, so callers
    // clamp it.
    if (at.x() < first.Left)
        return ClockOf(first.Measure, 0) + (at.x() - first.Left) * EditorZoom().Zoom;
    return ClockOf(last.Measure, 0) + (at.x() - last.Left) * EditorZoom().Zoom;
}

void PianoRollView::Relayout() {
    const int w = vbar_->sizeHint().width();
    vbar_->setGeometry(width() - w, GridTop(), w, std::max(0, GridBottom() - GridTop()));
    const int h = measureBar_.Height();
    measureBar_.Place(QRect(0, height() - h, width(), h));
    laidOutMarkers_ = MarkersShown();
    // Changing the range can change the bar's value, which would call SetRowScroll and Redraw in
    // the middle of the layout. The blocker keeps that signal back.
    const QSignalBlocker block(vbar_);
    const int gridHeight = std::max(0, GridBottom() - GridTop());
    vbar_->setRange(0, PianoLastScroll(gridHeight));
    vbar_->setPageStep(std::max(1, gridHeight / kPianoRowUnit));
    vbar_->setValue(rowScroll_);
    // The bar clamps its value to the new range, so reading it back keeps rowScroll_ valid after
    // the window has grown.
    rowScroll_ = vbar_->value();
    toolbar_.Arrange(width());
}

void PianoRollView::resizeEvent(QResizeEvent* event) {
    KindView::resizeEvent(event);
    Relayout();
}

// Both the scroll bar and Scroll end here. An unchanged position returns early without a redraw,
// and the blocker keeps setValue from calling back into this method.
void PianoRollView::SetRowScroll(int scroll) {
    const int s = std::clamp(scroll, 0, PianoLastScroll(GridBottom() - GridTop()));
    if (s == rowScroll_) return;
    rowScroll_ = s;
    const QSignalBlocker block(vbar_);
    vbar_->setValue(s);
    Redraw();
}

// The track is chosen first, since CentreOnTrack reads the shared track to find its note.
void PianoRollView::ShowTrack(int track) {
    ChooseEditorTrack(track);
    MoveEditorStart(AxisStart{}, Kind());
    CentreOnTrack();
    Redraw();
}

void PianoRollView::CentreOnTrack() {
    // The track's first note comes into the middle of the rows.
    centred_ = true;
    // Stays 60 when the track has no live note, so an empty track opens around the middle of the
    // pitches.
    int pitch = 60;
    for (MeasureBlock* b = NextMeasure(ListHead(EditorTrack())); b != nullptr && pitch == 60;
         b = NextMeasure(b)) {
        const std::uint8_t* d = b->Data();
        // Events are packed one after another with differing sizes, so the only way forward is by
        // EventSize. Byte 2 is the status and, in a note, byte 3 the pitch.
        for (std::uint32_t o = 0; o < EventBytes(b); o += EventSize(d + o)) {
            if (IsNoteStatus(d[o + 2]) && IsLive(d + o)) {
                pitch = d[o + 3];
                break;
            }
        }
    }
    // The bar gets its range for the present height before SetRowScroll sets a value in it; an old
    // range could cut the value short.
    Relayout();
    // Half the grid's height is taken off the row's offset, and the rest is turned from pixels
    // into rows. An offset of 300 in a grid 200 high leaves 200 pixels to scroll. Rows near either
    // end give values out of range, which SetRowScroll clamps.
    SetRowScroll((PianoRowOffset(pitch) - (GridBottom() - GridTop()) / 2) / kPianoRowUnit);
}

void PianoRollView::Redraw() {
    Invalidate(rect());
    update();
}

// Call this after each change to the song's notes: the other editors show the same data and are
// told to reread it.
void PianoRollView::Edited() {
    for (int kind : {kTrackEditor, kEventEditor, kNotationEditor, kGraphWindow})
        InvalidateKind(kind, InvalidateHow::Data);
    Redraw();
}

// Layout and centring come before any drawing, because both can move the rows. The drawing then
// runs from back to front: the grid, the keyboard, the notes, the step line and the drag outline
// last.
void PianoRollView::PaintKind(QPainter& painter, const QRect&) {
    // Hide/Show Markers moved the rows: the scroll bar follows.
    if (MarkersShown() != laidOutMarkers_) Relayout();
    // Centring waits until the grid has some height; before that there is no middle to centre on.
    // CentreOnTrack sets centred_, so later paints leave the user's scroll position alone.
    if (!centred_ && GridBottom() > GridTop()) CentreOnTrack();
    painter.fillRect(rect(), Qt::white);
    const TimeAxis axis = Axis();
    toolbar_.Draw(painter, tools_, readout_);
    if (MarkersShown()) DrawEditorMarkerStrip(painter, axis, MarkerStripArea(), kMeasuresLeft);
    const QRect ruler(0, RulerTop(), GridRight() + 1, kRulerHeight);
    DrawMeasureRuler(painter, axis, ruler, kMeasuresLeft);
    if (playMeasure_ >= 0) InvertPlayMeasure(painter, axis, ruler, playMeasure_);
    if (toolbar_.ReadoutRect().isEmpty() && !readout_.isEmpty())
        DrawReadoutBox(painter, ReadoutArea(), readout_);
    painter.save();
    painter.setClipRect(QRect(0, GridTop(), GridRight() + 1, GridBottom() - GridTop()));
    DrawGrid(painter, axis);
    DrawKeyboard(painter);
    // From here on the clip leaves the keyboard out, so bars and drag outlines that reach left of
    // the measures do not cover it.
    painter.setClipRect(GridArea());
    DrawNotes(painter, axis);
    if (tools_.Tool == EditorTool::Keyboard) {
        // The step position, where the next played chord goes in.
        if (const std::optional<int> x = axis.XOf(step_.Position())) {
            painter.setPen(QColor(0, 140, 0));
            painter.drawLine(*x, GridTop(), *x, GridBottom());
        }
    }
    DrawDrag(painter, axis);
    painter.restore();
    measureBar_.Sync(static_cast<int>(axis.Measures().size()));
}

void PianoRollView::DrawKeyboard(QPainter& painter) {
    // White keys across the strip, black keys over their left part, the octaves named at the
    // right beside each C.
    const int w = kPianoKeyboardWidth;
    // White keys take three fifths of the strip and black keys three fifths of that. A strip 50
    // wide would have keys 30 and black keys 18 wide, with the rest left for the octave names.
    const int keys = w * 3 / 5;
    const int blackKeys = keys * 3 / 5;
    painter.fillRect(QRect(0, GridTop(), w, GridBottom() - GridTop()), Qt::white);
    painter.setFont(SmallFont());
    const QFontMetrics fm(SmallFont());
    for (int p = 127; p >= 0; --p) {
        const int y = RowY(p);
        if (y > GridBottom() || y + 2 * kPianoRowUnit < GridTop()) continue;
        const bool held = drag_.What == Drag::Keys && p == drag_.Key;
        if (IsBlackKey(p)) continue;
        if (held) painter.fillRect(QRect(0, y, keys, kPianoRowUnit), kSelectedColour);
        // Pitches divisible by 12 are the Cs; each gets a black line below it and its name.
        painter.setPen(p % 12 == 0 ? Qt::black : kGridLineColour);
        painter.drawLine(0, y + kPianoRowUnit - 1, keys, y + kPianoRowUnit - 1);
        if (p % 12 == 0) {
            const QString name = QString::fromStdString(FormatPitch(p));
            painter.drawText(keys + 2, y + 2 + fm.ascent() / 2, name);
        }
    }
    // The black keys need a pass of their own after the white ones, or a neighbouring white key's
    // highlight and line could be painted over them.
    for (int p = 127; p >= 0; --p) {
        const int y = RowY(p);
        if (!IsBlackKey(p) || y > GridBottom() || y + kPianoRowUnit < GridTop()) continue;
        const bool held = drag_.What == Drag::Keys && p == drag_.Key;
        painter.fillRect(QRect(0, y, blackKeys, 4), held ? kSelectedColour : Qt::black);
    }
    painter.setPen(Qt::black);
    painter.drawLine(keys, GridTop(), keys, GridBottom());
    painter.drawLine(w, GridTop(), w, GridBottom());
}

void PianoRollView::DrawGrid(QPainter& painter, const TimeAxis& axis) {
    const QRect grid = GridArea();
    // GridShown governs only the shaded rows and the beat lines. Measure lines and the lines
    // between keys are drawn either way.
    const bool shaded = CurrentTrackEditorSettings().Layout.GridShown;
    for (int p = 127; p >= 0 && shaded; --p) {
        const int y = RowY(p);
        if (y > GridBottom() || y + kPianoRowUnit < GridTop()) continue;
        if (ShadedWhiteKey(p))
            painter.fillRect(QRect(grid.left(), y, grid.width(), kPianoRowUnit), kShadeColour);
    }
    for (const AxisMeasure& m : axis.Measures()) {
        painter.setPen(kBeatLineColour);
        // Starts one beat in, since the measure line already marks clock 0: a measure of 480
        // clocks with 120 to the beat gets lines at 120, 240 and 360. ClocksPerBeat must be above
        // 0 for the loop to end.
        for (int c = m.Meter.ClocksPerBeat; c < m.Meter.ClocksPerMeasure && shaded;
             c += m.Meter.ClocksPerBeat) {
            const int x = m.Left + c / axis.Zoom();
            painter.drawLine(x, grid.top(), x, grid.bottom());
        }
        painter.setPen(kGridLineColour);
        painter.drawLine(m.Left, grid.top(), m.Left, grid.bottom());
    }
    painter.setPen(kGridLineColour);
    for (int p = 127; p >= 0; --p) {
        if (!KeyHasLineBelow(p)) continue;
        const int y = RowY(p) + kPianoRowUnit - 1;
        if (y >= GridTop() && y <= GridBottom()) painter.drawLine(grid.left(), y, grid.right(), y);
    }
}

void PianoRollView::DrawNotes(QPainter& painter, const TimeAxis& axis) {
    if (axis.Measures().empty()) return;
    // The block is looked up once and then moves on with the axis, one block per measure. A null
    // block means that the track ends before the shown measures do.
    MeasureBlock* block = MeasureAt(EditorTrack(), axis.Measures().front().Measure);
    for (const AxisMeasure& m : axis.Measures()) {
        if (block == nullptr) break;
        const std::uint8_t* d = block->Data();
        for (std::uint32_t o = 0; o < EventBytes(block); o += EventSize(d + o)) {
            // Other events and notes that are no longer live are passed over. The test must also
            // come before the cast, because only a note's bytes have the layout of NoteEvent.
            if (!IsNoteStatus(d[o + 2]) || !IsLive(d + o)) continue;
            const auto& note = *reinterpret_cast<const NoteEvent*>(d + o);
            const BarSpan bar =
                NoteBar(m.Left, note.Time, note.Duration, note.Attribute, EditorZoom().Zoom);
            painter.fillRect(
                QRect(bar.Left, RowY(note.Pitch), bar.Right - bar.Left, kPianoBarHeight),
                Selected(m.Measure, note) ? kSelectedColour : kNoteColour);
        }
        block = NextMeasure(block);
    }
}

// Only a preview in dots: the song stays as it is until the release. The arithmetic must agree
// with FinishNoteDrag, or the note would land somewhere else than its outline.
void PianoRollView::DrawDrag(QPainter& painter, const TimeAxis& axis) {
    painter.setPen(QPen(kSelectedColour, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    if (drag_.What == Drag::Band) {
        painter.drawRect(QRect(drag_.From, drag_.To).normalized());
        return;
    }
    if (drag_.What != Drag::Move && drag_.What != Drag::Stretch) return;
    // The bar follows the mouse: its start and pitch (move) or its end (stretch).
    std::int64_t start = drag_.Start;
    std::int64_t length = drag_.Length;
    int pitch = drag_.Spec.Pitch;
    const std::optional<std::int64_t> now = SongClockAt(drag_.To);
    if (!now || axis.Measures().empty()) return;
    if (drag_.What == Drag::Move) {
        // Direction 0 lets time and pitch both follow the mouse, 1 only the time and 2 only the
        // pitch. The start moves by the distance from the grabbed point, so the note does not jump
        // to the mouse: a note at 480, grabbed at 500 and dragged to 620, starts at 600.
        if (drag_.Direction != 2)
            start = std::max<std::int64_t>(0, drag_.Start + *now - drag_.Grab);
        if (drag_.Direction != 1) pitch = PitchAt(drag_.To.y());
    } else {
        length = std::max<std::int64_t>(0, *now - drag_.Start);
    }
    const AxisMeasure& first = axis.Measures().front();
    const std::int64_t origin = ClockOf(first.Measure, 0);
    // Measured from the first shown measure: a start 120 clocks after it at zoom 4 lies 30 pixels
    // to its right. An earlier start gives a smaller x, and the clip cuts off what lies outside
    // the grid.
    const int x = first.Left + static_cast<int>((start - origin) / EditorZoom().Zoom);
    // At least 2 pixels wide, so a note stretched down to nothing still shows an outline.
    const int w = std::max<int>(2, static_cast<int>(length / EditorZoom().Zoom));
    painter.drawRect(QRect(x, RowY(pitch) - 1, w, kPianoBarHeight + 1));
}

void PianoRollView::PressToolbar(ToolbarControl control, bool shift) {
    // The toolbar changes tools_ or the shared place itself and reports how far the change
    // reaches. A tool change redraws the toolbar strip alone, a new place also concerns the other
    // editors, and a change to the song also concerns the Track Editor.
    switch (toolbar_.Press(control, shift, tools_, questions_)) {
        case ToolbarChange::Nothing:
            return;
        case ToolbarChange::Tools:
            setCursor(EditorCursor(ToolCursorName(tools_)));
            Invalidate(QRect(0, 0, width(), kToolbarHeight));
            update();
            return;
        case ToolbarChange::Place:
            for (int kind : {kNotationEditor, kGraphWindow})
                InvalidateKind(kind, InvalidateHow::Client);
            // The place may now name another track, so the rows are centred on that track's notes.
            CentreOnTrack();
            Redraw();
            return;
        case ToolbarChange::Song:
            InvalidateKind(kTrackEditor, InvalidateHow::Client);
            Redraw();
            return;
    }
}

// Takes channel, port and velocities as they stand at the press, so it must come before the first
// Sound of a drag. Later keys of the same drag use the same setup.
void PianoRollView::BeginAudition() {
    audition_->Begin(SharedEditorPlace().Channel, Track(EditorTrack()).Port & 1, tools_.OnVelocity,
                     tools_.OffVelocity);
}

void PianoRollView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Tested before the recording check below, so pitches can still be tried out while recording.
    // Nothing is edited on this path.
    if (event->button() == Qt::RightButton && drag_.What == Drag::None && at.y() >= GridTop()) {
        // The pitch under the mouse sounds while the button is held, and follows it.
        drag_ = DragState{};
        drag_.What = Drag::Audition;
        drag_.Key = PitchAt(at.y());
        BeginAudition();
        audition_->Sound(drag_.Key);
        return;
    }
    // Editing is refused while recording, and a second button during a drag goes to the base class
    // instead of starting another drag.
    if (event->button() != Qt::LeftButton || Recording() || drag_.What != Drag::None) {
        KindView::mousePressEvent(event);
        return;
    }
    if (at.y() < kToolbarHeight) {
        PressToolbar(toolbar_.At(at), (event->modifiers() & Qt::ShiftModifier) != 0);
        return;
    }
    if (markerStrip_.Press(*this, Axis(), MarkerStripArea(), at)) return;
    if (at.y() < GridTop()) return;
    if (at.x() < kPianoKeyboardWidth) {
        drag_ = DragState{};
        drag_.What = Drag::Keys;
        // FirstKey stays at the pressed key while Key follows the mouse; FinishKeyDrag works from
        // the pair.
        drag_.FirstKey = drag_.Key = PitchAt(at.y());
        BeginAudition();
        audition_->Sound(drag_.Key);
        Redraw();
        return;
    }
    const std::optional<AxisPoint> point = PointAt(at);
    if (!point) return;
    const int pitch = PitchAt(at.y());
    ClockSpan span;
    // Returns the note under the mouse, if there is one, and fills span with its place in time,
    // which the pencil uses to tell the halves of the bar apart.
    const TrackNote note =
        PianoNoteAt(EditorTrack(), point->Measure, point->Clock, pitch, EditorZoom().Zoom, &span);
    switch (tools_.Tool) {
        case EditorTool::Pencil: {
            // On an existing note the pencil does not enter another: the right half of the bar
            // stretches it and the left half moves it.
            if (note) {
                StartNoteDrag(note, InRightHalf(span, point->Clock) ? Drag::Stretch : Drag::Move,
                              at);
                return;
            }
            NoteSpec spec;
            spec.Time = point->Clock;
            // The channel goes into the status byte's low four bits, counted from 0; the mask
            // keeps a larger number from changing the note-on bits.
            spec.Status = static_cast<std::uint8_t>(kNoteOn | (SharedEditorPlace().Channel & 15));
            spec.Pitch = static_cast<std::uint8_t>(pitch);
            spec.OnVelocity = static_cast<std::uint8_t>(tools_.OnVelocity);
            spec.OffVelocity = static_cast<std::uint8_t>(tools_.OffVelocity);
            // The length comes from the toolbar's step value and articulation. With a length of 0,
            // or when the note cannot be entered, the song stays unchanged and Edited is not
            // called.
            const int length = EnteredLength(tools_.Steps, tools_.Articulation);
            if (length > 0 &&
                EnterTrackNote(EditorTrack(), point->Measure, spec, length, kUndoPianoRollEdit))
                Edited();
            return;
        }
        case EditorTool::Eraser:
            if (note && EraseTrackNote(EditorTrack(), note, kUndoPianoRollEdit)) Edited();
            return;
        case EditorTool::Pointer:
            if (note) {
                StartNoteDrag(note, Drag::Move, at);
                return;
            }
            drag_ = DragState{};
            drag_.What = Drag::Band;
            drag_.From = drag_.To = at;
            return;
        case EditorTool::Keyboard:
            // The click sets the step position and the selection's start.
            step_.SetPosition(*point);
            SelectInEditor(tools_, kOwnerPianoRoll, point->Measure, point->Clock, point->Measure,
                           point->Clock, 0, 127);
            Redraw();
            return;
    }
}

// Keeps a copy of the note's data and its measure instead of a reference into the track, whose
// events may change before the release. FinishNoteDrag looks the note up again from these values.
void PianoRollView::StartNoteDrag(const TrackNote& note, Drag what, QPoint at) {
    drag_ = DragState{};
    drag_.What = what;
    drag_.From = drag_.To = at;
    drag_.Measure = note.Measure;
    drag_.Spec = SpecOf(note);
    drag_.Length = TrackNoteLength(EditorTrack(), note);
    drag_.Start = ClockOf(note.Measure, note.Note().Time);
    // The clock under the mouse, not the note's start, so that a move is counted from the point
    // that was grabbed.
    drag_.Grab = SongClockAt(at).value_or(drag_.Start);
}

void PianoRollView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (drag_.What == Drag::Audition) {
        const int key = PitchAt(at.y());
        // Sounds only when the mouse reaches another pitch; otherwise each small movement within a
        // row would strike the note again.
        if (key != drag_.Key) audition_->Sound(drag_.Key = key);
        UpdateReadout(at);
        update();
        return;
    }
    if (drag_.What == Drag::Keys) {
        const int key = PitchAt(at.y());
        if (key != drag_.Key) {
            drag_.Key = key;
            audition_->Sound(key);
            Invalidate(QRect(0, GridTop(), kPianoKeyboardWidth, GridBottom() - GridTop()));
            update();
        }
        return;
    }
    if (drag_.What != Drag::None) {
        // With Shift held, the first movement seen fixes the direction by the longer distance from
        // the press: 5 right and 3 down gives 1, time only, and equal distances do too. Once set
        // it holds for the rest of the drag, even if Shift is let go.
        if (drag_.What == Drag::Move && (event->modifiers() & Qt::ShiftModifier) &&
            drag_.Direction == 0 && at != drag_.From) {
            const QPoint d = at - drag_.From;
            drag_.Direction = std::abs(d.x()) >= std::abs(d.y()) ? 1 : 2;
        }
        drag_.To = at;
        Invalidate(GridArea());
    }
    UpdateReadout(at);
    update();
}

void PianoRollView::UpdateReadout(QPoint at) {
    QString text;
    if (drag_.What == Drag::Stretch) {
        // The note's end as it would be: "E4 =   2:01:000".
        const std::int64_t end = std::max(drag_.Start, SongClockAt(at).value_or(drag_.Start));
        const SongPosition p = PositionOf(end);
        char t[64];
        std::snprintf(
            t, sizeof t, "%s =%s", FormatPitch(drag_.Spec.Pitch).c_str(),
            PositionReadout({p.Measure, p.Clock}, SongMeterAt(p.Measure).ClocksPerBeat).c_str());
        text = QString::fromUtf8(t);
    } else if (const std::optional<AxisPoint> point = PointAt(at); point && at.y() >= GridTop()) {
        text = QString::fromStdString(
            PositionReadout(*point, SongMeterAt(point->Measure).ClocksPerBeat) + "  " +
            FormatPitch(PitchAt(at.y())));
    }
    // Mouse moves come often, so the readout's area is invalidated only when its text differs.
    // Outside the measures or above the grid the text is empty, which clears the readout.
    if (text == readout_) return;
    readout_ = text;
    Invalidate(ReadoutArea());
}

void PianoRollView::mouseReleaseEvent(QMouseEvent* event) {
    if (drag_.What == Drag::Audition) {
        // Only the right button ends an audition; letting go of another button while it sounds
        // changes nothing.
        if (event->button() != Qt::RightButton) return;
        audition_->Release();
        drag_ = DragState{};
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // The marker strip is asked first, since a drag begun there is kept by markerStrip_ and not in
    // drag_.
    if (markerStrip_.Release(*this, Axis(), kMeasuresLeft, event->position().toPoint())) return;
    drag_.To = event->position().toPoint();
    switch (drag_.What) {
        case Drag::Keys:
            // The held key is silenced before the pitches are changed.
            audition_->Release();
            FinishKeyDrag((event->modifiers() & Qt::ShiftModifier) != 0);
            break;
        case Drag::Move:
        case Drag::Stretch:
            FinishNoteDrag();
            break;
        case Drag::Band:
            FinishBand();
            break;
        case Drag::Audition:
        case Drag::None:
            break;
    }
    // Cleared only after the switch, because the Finish methods read the drag from it. The readout
    // then goes back to showing the mouse position.
    drag_ = DragState{};
    UpdateReadout(event->position().toPoint());
    Redraw();
}

// Gives up when the note is no longer where the drag found it, when there is no clock under the
// mouse, or when the mouse is back at the pressed point. A plain click on a note therefore changes
// nothing.
void PianoRollView::FinishNoteDrag() {
    const TrackNote note =
        FindTrackNote(EditorTrack(), drag_.Measure, drag_.Spec.Time, drag_.Spec.Pitch);
    const std::optional<std::int64_t> now = SongClockAt(drag_.To);
    if (!note || !now || drag_.To == drag_.From) return;
    NoteSpec spec = drag_.Spec;
    SongPosition start{drag_.Measure, drag_.Spec.Time};
    int length = drag_.Length;
    if (drag_.What == Drag::Move) {
        // The same shift as in DrawDrag. PositionOf takes a result before the song's start as
        // clock 0.
        if (drag_.Direction != 2) start = PositionOf(drag_.Start + *now - drag_.Grab);
        if (drag_.Direction != 1) spec.Pitch = static_cast<std::uint8_t>(PitchAt(drag_.To.y()));
    } else {
        // Whole pixels from the note's start; nothing when it would be no length at all.
        length = static_cast<int>((*now - drag_.Start) / EditorZoom().Zoom * EditorZoom().Zoom);
        if (length <= 0) return;
    }
    spec.Time = start.Clock;
    // A drag that ends with the same place, pitch and length stops here, before the track is
    // touched.
    if (start.Measure == drag_.Measure && spec.Time == drag_.Spec.Time &&
        spec.Pitch == drag_.Spec.Pitch && length == drag_.Length)
        return;
    const NoteChange change = ReplaceTrackNote(EditorTrack(), note, start.Measure, spec, length);
    if (change == NoteChange::NoMemory) showText_(kTextNoteKeptForMemory);
    // Any result but a refusal refreshes the editors, including the one that has just shown the
    // memory message.
    if (change != NoteChange::Refused) Edited();
}

void PianoRollView::FinishKeyDrag(bool shift) {
    // A key pressed and released without reaching another was only listened to, so no pitches
    // change.
    if (drag_.Key == drag_.FirstKey) return;
    const PitchDrag result = DragPitch(EditorTrack(), drag_.FirstKey, drag_.Key, shift);
    if (result == PitchDrag::NoMemory) showText_(kTextNoNewNote);
    if (result != PitchDrag::Nothing) Edited();
}

void PianoRollView::FinishBand() {
    const QRect band = QRect(drag_.From, drag_.To).normalized();
    const TimeAxis axis = Axis();
    // Both sides are pulled in to the measures' area before they are looked up. If either still
    // falls on no measure, the selection stays as it was.
    std::optional<AxisPoint> from = axis.At(std::max(band.left(), kMeasuresLeft));
    std::optional<AxisPoint> to = axis.At(std::min(band.right(), GridRight()));
    if (!from || !to) return;
    // Pitches fall from top to bottom of the window, so the band's bottom gives the lowest pitch
    // and its top the highest.
    SelectInEditor(tools_, kOwnerPianoRoll, from->Measure, from->Clock, to->Measure, to->Clock,
                   PitchAt(band.bottom()), PitchAt(band.top()));
}

void PianoRollView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && !Recording() &&
        markerStrip_.DoubleClick(*this, Axis(), MarkerStripArea(), at))
        return;
    if (event->button() != Qt::LeftButton || tools_.Tool != EditorTool::Pointer || Recording() ||
        at.y() < GridTop())
        return;
    // Qt sends a double click in place of the second press, and a release still follows. With the
    // drag cleared, that release finds nothing to finish.
    drag_ = DragState{};
    const std::optional<AxisPoint> point = PointAt(at);
    if (!point) return;
    const TrackNote note = PianoNoteAt(EditorTrack(), point->Measure, point->Clock, PitchAt(at.y()),
                                       EditorZoom().Zoom);
    if (note) OpenNoteDialog(note);
}

void PianoRollView::OpenNoteDialog(const TrackNote& note) {
    NoteValues values;
    values.Start = SongPosition{note.Measure, note.Note().Time};
    values.Pitch = note.Note().Pitch;
    values.OnVelocity = note.Note().OnVelocity;
    values.OffVelocity = note.Note().OffVelocity;
    values.Length = TrackNoteLength(EditorTrack(), note);
    // The status byte counts channels from 0 and the dialog from 1: low bits of 2 show as channel
    // 3. The apply function below takes the 1 off again.
    values.Channel = (note.Note().Status & 0x0F) + 1;
    // The track is fixed at opening, since the editor may be turned to another one before the
    // dialog applies its values.
    const int track = EditorTrack();
    const NoteValues was = values;
    askNote_(values, [this, track, was](const NoteValues& v) {
        // The dialog stays open: the note is looked up again where it was shown.
        const TrackNote now = FindTrackNote(track, was.Start.Measure, was.Start.Clock, was.Pitch);
        if (!now) return;
        NoteSpec spec;
        spec.Time = v.Start.Clock;
        spec.Status = static_cast<std::uint8_t>(kNoteOn | ((v.Channel - 1) & 0x0F));
        spec.Pitch = static_cast<std::uint8_t>(v.Pitch);
        spec.OnVelocity = static_cast<std::uint8_t>(v.OnVelocity);
        spec.OffVelocity = static_cast<std::uint8_t>(v.OffVelocity);
        const NoteChange change = ReplaceTrackNote(track, now, v.Start.Measure, spec, v.Length);
        if (change == NoteChange::NoMemory) showText_(kTextNoteKeptForMemory);
        if (change != NoteChange::Refused) Edited();
    });
}

void PianoRollView::keyPressEvent(QKeyEvent* event) {
    const int k = event->key();
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    // Control combinations go to the base class first, so the plain letters below do not swallow
    // them.
    if (event->modifiers() & Qt::ControlModifier) return KindView::keyPressEvent(event);
    if (k >= Qt::Key_1 && k <= Qt::Key_7) {
        PressToolbar(
            static_cast<ToolbarControl>(static_cast<int>(ToolbarControl::Step1) + (k - Qt::Key_1)),
            shift);
        return;
    }
    const bool keyboardTool = tools_.Tool == EditorTool::Keyboard;
    switch (k) {
        case Qt::Key_T:
            return PressToolbar(ToolbarControl::Track, false);
        case Qt::Key_N:
            return PressToolbar(ToolbarControl::Name, false);
        case Qt::Key_D:
            return PressToolbar(ToolbarControl::Dot, shift);
        case Qt::Key_E:
            return PressToolbar(ToolbarControl::Eraser, shift);
        case Qt::Key_P:
            return PressToolbar(ToolbarControl::Pencil, shift);
        case Qt::Key_A:
            return PressToolbar(ToolbarControl::Pointer, shift);
        case Qt::Key_K:
            return PressToolbar(ToolbarControl::Keyboard, shift);
        case Qt::Key_R:
            // Step entry's rest and step back.
            if (!keyboardTool || shift) break;
            step_.Rest(StepLength(tools_.Steps));
            return Redraw();
        // Takes back a step while the keyboard tool is active and clears the selection otherwise.
        // The redraw after a step back is needed even when no notes were removed, because the step
        // line may have moved.
        case Qt::Key_Backspace:
            if (keyboardTool) {
                if (step_.Back(EditorTrack(), StepLength(tools_.Steps)) > 0) Edited();
                return Redraw();
            }
            // The selection is cleared (the Edit menu's Clear) while the transport is stopped.
            if (CurrentSelection().HasSelection &&
                GetTransportState().Mode.load() == kModeStopped) {
                DispatchCommand(kCmdClear);
                Edited();
            }
            return;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (keyboardTool) break;
            // Shift+Tab reaches Qt widgets as Key_Backtab, so either that key or Shift means
            // backwards. The jump moves the shared start, so the other editors are invalidated
            // too.
            JumpEditorsToMarker(Kind(), k == Qt::Key_Backtab || shift, SongLastMeasure());
            for (int kind : {kNotationEditor, kGraphWindow})
                InvalidateKind(kind, InvalidateHow::Client);
            return Redraw();
        default:
            break;
    }
    KindView::keyPressEvent(event);
}

// Qt asks this before a Tab reaches keyPressEvent; true would mean that the key has already been
// used to move the focus.
bool PianoRollView::focusNextPrevChild(bool) {
    return false;  // Tab and Shift+Tab jump between markers
}

// Vertical scrolling moves only this view's rows. Horizontal scrolling moves the start that the
// editors share, so their windows must be redrawn as well.
void PianoRollView::Scroll(bool vertical, int code) {
    if (vertical) {
        switch (code) {
            case kScrollLineUp:
                return SetRowScroll(rowScroll_ - 1);
            case kScrollLineDown:
                return SetRowScroll(rowScroll_ + 1);
            case kScrollPageUp:
                return SetRowScroll(rowScroll_ - vbar_->pageStep());
            case kScrollPageDown:
                return SetRowScroll(rowScroll_ + vbar_->pageStep());
            case kScrollTop:
                return SetRowScroll(0);
            case kScrollBottom:
                return SetRowScroll(vbar_->maximum());
            default:
                return;
        }
    }
    const std::optional<AxisScroll> how = AxisScrollOfCode(code);
    // Codes without a meaning along the time axis do nothing.
    if (!how) return;
    MoveEditorStart(
        ScrollStart(SharedEditorPlace().Start, *how, Axis(), GridRight() - kMeasuresLeft), Kind());
    for (int kind : {kNotationEditor, kGraphWindow}) InvalidateKind(kind, InvalidateHow::Client);
    Redraw();
}

void PianoRollView::wheelEvent(QWheelEvent* event) {
    // One wheel notch is 120 units, so a delta of 240 scrolls two lines up. With Shift the same
    // line codes go to the horizontal branch.
    const int steps = event->angleDelta().y() / 120;
    for (int i = 0; i < std::abs(steps); ++i) {
        const bool back = steps > 0;
        Scroll(!(event->modifiers() & Qt::ShiftModifier), back ? kScrollLineUp : kScrollLineDown);
    }
    event->accept();
}

// Played chords are taken only with the keyboard tool, at least one note and a step value above 0.
// Remote keys are sorted out before anything is entered, so they act as commands and do not leave
// notes in the track.
void PianoRollView::TakeStepChord(const StepChord& chord) {
    const int step = StepLength(tools_.Steps);
    if (tools_.Tool != EditorTool::Keyboard || chord.Count < 1 || step < 1) return;
    // The remote keys of the keyboard setup, as in the Notation Editor.
    const int remote = RemoteKeyOf(ProgramStepRemoteKeys(), chord);
    if (remote == kRemoteRest) {
        step_.Rest(step);
        return Redraw();
    }
    if (remote == kRemoteStepBack) {
        if (step_.Back(EditorTrack(), step) > 0) Edited();
        return Redraw();
    }
    if (remote != 0) {
        // The remaining remote keys change the tools as the toolbar does, so the cursor is set
        // again.
        PressRemoteValue(tools_, remote);
        setCursor(EditorCursor(ToolCursorName(tools_)));
        return Redraw();
    }
    // Two lengths go in: how long the notes last, shaped by the articulation, and the full step to
    // move on by. A shortened note therefore does not shift the next chord.
    if (step_.Enter(EditorTrack(), SharedEditorPlace().Channel, chord,
                    EnteredLength(tools_.Steps, tools_.Articulation), step))
        Edited();
    Redraw();
}

long PianoRollView::Notify(const Notification& notification) {
    if (notification.Message == kMsgMidiInput && notification.LParam == -1) {
        TakeStepChord(PlayedChord());
        return 1;
    }
    if (notification.Message == kMsgSelectAll) {
        if (SelectAllInEditor(tools_, kOwnerPianoRoll)) Redraw();
        return 1;
    }
    // Past this line only the play position is left; its LParam carries the measure being played.
    if (notification.Message != kMsgPlayPosition) return KindView::Notify(notification);
    const int measure = static_cast<int>(notification.LParam);
    const TimeAxis axis = Axis();
    const int shown = static_cast<int>(axis.Measures().size());
    const int first = SharedEditorPlace().Start.Measure;
    // With more than two measures shown, the last is not counted, so the view moves on before
    // playing reaches it. Four measures from 5 give 7, and measure 8 starts a new page; two from 5
    // give 6. With none shown, only the first counts.
    const int lastShown = first + std::max(1, shown > 2 ? shown - 1 : shown) - 1;
    if (measure < first || measure > lastShown) {
        // The page turns by putting the played measure at the left edge, which moves the other
        // editors along with this one.
        MoveEditorStart(AxisStart{measure, 0}, Kind());
        for (int kind : {kNotationEditor, kGraphWindow})
            InvalidateKind(kind, InvalidateHow::Client);
    }
    playMeasure_ = measure;
    Redraw();
    return 1;
}

}  // namespace velmora
