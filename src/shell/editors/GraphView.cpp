/*
 * Draws and edits one graph of event or tempo values over the editors' common time axis. A paint
 * first takes over a changed layout or kind, then draws from the controls down to the current
 * drag. A press is sorted by area, and in the graph the tool decides what it starts: a path is
 * gathered in path_ and applied on release, while the tempo map changes at the press and as the
 * eraser moves. Track, channel and start come from SharedEditorPlace; kind, tool, scroll place and
 * drag are the view's own.
 */
#include "shell/editors/GraphView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "commands/CommandTable.h"
#include "editors/EditorZoom.h"
#include "editors/NotationEditorLayout.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "setup/ControllerNameText.h"
#include "setup/ShippedDevices.h"
#include "shell/Bitmaps.h"
#include "shell/Drawing.h"
#include "shell/ErrorBox.h"
#include "shell/GraphChoice.h"
#include "shell/PlayedInput.h"
#include "shell/ScrollKeys.h"
#include "shell/Windows.h"
#include "shell/editors/EditorBitmaps.h"
#include "shell/editors/EditorRuler.h"
#include "shell/tracks/SmallDialogs.h"
#include "shell/tracks/ValueDialogs.h"
#include "song/Conductor.h"
#include "song/LockedMarkers.h"
#include "song/Measures.h"
#include "song/Pitch.h"
#include "song/Selection.h"
#include "song/SharedBlocks.h"
#include "tracks/TrackEditorSettings.h"

namespace velmora {
namespace {

constexpr int kControlHeight = 18;
constexpr int kRulerHeight = kNotationRulerHeight;
constexpr int kValuesWidth = 40;  // the values of the axis, left of the measures
constexpr int kButtonWidth = 22;
constexpr int kBendScroll = 100;   // where the value axis stands when the bend graph is chosen
constexpr int kTempoScroll = 130;  // and the tempo map

const QColor kEventColour(0, 0, 128);
const QColor kOtherKeyColour(127, 127, 127);
const QColor kLineColour(200, 200, 214);
const QColor kBeatLineColour(232, 232, 240);
const QColor kBandColour(200, 0, 0);

// The length goes with the pointer because a string_view need not end in a zero byte.
QString TextOf(int text) {
    const std::string_view t = LoadText(text);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

int EditorTrack() {
    return SharedEditorPlace().Track;
}

std::uint16_t Mode() {
    return GetTransportState().Mode.load();
}

// The controller as the editors' track's device names it.
std::string ControllerLabelOf(int controller) {
    return ControllerLabel(Track(EditorTrack()), ProgramDevices(), controller);
}

// QRect's right and bottom are the last pixels inside, while the Rect built here has its edges one
// past them: QRect(2, 1, 22, 16) becomes 2, 1, 24, 17.
Rect RectOf(const QRect& r) {
    return Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// The values written beside the axis.
std::vector<int> AxisValues(GraphKind kind) {
    // Pitch bend is a 14-bit value with its centre at 8192, tempo has a scale of its own, and the
    // default serves the kinds whose values run from 0 to 127.
    switch (kind) {
        case GraphKind::PitchBend:
            return {0, 4096, 8192, 12288, 16383};
        case GraphKind::TempoMap:
            return {10, 60, 120, 180, 240, 300};
        default:
            return {0, 32, 64, 96, 127};
    }
}

}  // namespace

GraphView::GraphView(int kind)
    : KindView(kind),
      questions_(ProgramToolbarQuestions()),
      measureBar_(
          this, kind, [this](int code) { Scroll(false, code); }, [this] { Redraw(); }) {
    // Moves now arrive without a button held as well; mouseMoveEvent drops them while drag_ is
    // None.
    setMouseTracking(true);
    askNumber_ = [](int current) {
        return AskNamedValue({std::string(LoadText(kTextChangeController)),
                              std::string(LoadText(kTextSelectController)), 0, 127, current,
                              ControllerLabelOf});
    };
    // Unlike the number question this one returns nothing: the pitch comes through the callback
    // once it is chosen.
    askKey_ = [](int current, std::function<void(int)> chosen) {
        ShowPitchDialog(current, std::move(chosen));
    };
    showText_ = [](int text) { ShowMessage(text); };
    vbar_ = new QScrollBar(Qt::Vertical, this);
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int) { Redraw(); });
    // actionTriggered comes from the user's scrolling and from triggerAction, not from setValue.
    // Relayout can therefore put the bar at the wanted place without cancelling that place.
    connect(vbar_, &QScrollBar::actionTriggered, this, [this](int) { wantedScroll_ = -1; });
    shown_ = GraphKindOf(ShownGraphKind());
    // Comes after shown_ is set, which it reads, and before Relayout, which moves the bar to the
    // place it notes.
    WantScroll();
    Relayout();
}

// Notes a scroll value for Relayout to apply; -1 means that the bar stays where it is.
void GraphView::WantScroll() {
    wantedScroll_ = shown_ == GraphKind::PitchBend  ? kBendScroll
                    : shown_ == GraphKind::TempoMap ? kTempoScroll
                                                    : -1;
}

GraphTarget GraphView::Target() const {
    GraphTarget t;
    t.Track = EditorTrack();
    t.Kind = shown_;
    t.Channel = SharedEditorPlace().Channel;
    // What Number means depends on the kind: a key for key pressure, a controller otherwise.
    // Modulation has its controller fixed, whatever controller_ holds.
    t.Number = shown_ == GraphKind::KeyPressure  ? key_
               : shown_ == GraphKind::Modulation ? kModulationController
                                                 : controller_;
    return t;
}

bool GraphView::MarkersShown() const {
    return CurrentTrackEditorSettings().Layout.MarkersShown;
}

// Stops short of the value scroll bar, whose width is taken from the size hint as in Relayout, so
// the two agree.
QRect GraphView::MarkerStripArea() const {
    if (!MarkersShown()) return {};
    return QRect(0, kControlHeight, width() - vbar_->sizeHint().width(),
                 kNotationMarkerStripHeight);
}

int GraphView::RulerTop() const {
    return kControlHeight + (MarkersShown() ? kNotationMarkerStripHeight : 0);
}

int GraphView::GraphTop() const {
    return RulerTop() + kRulerHeight + 1;
}

// This is the last y inside the graph, not one past it. It is held at GraphTop() or below it on
// the screen, so that bottom - top + 1 gives a height of at least 1 even in a tiny window.
int GraphView::GraphBottom() const {
    // The graph ends above the measure scroll bar.
    return std::max(GraphTop(), height() - measureBar_.Height() - 1);
}

// Each row is one pixel high and row 0 is the lowest, so the scroll value counts the rows hidden
// above the graph. With 128 rows and the bar at 10, top is 117: row 117 lies at GraphTop() and row
// 110 seven pixels below. The result is not clamped, so a row out of view gives a y outside the
// graph and the painter's clip has to cut it.
int GraphView::RowY(int row) const {
    const int top = GraphRowCount(shown_) - 1 - vbar_->value();
    return GraphTop() + (top - row);
}

// The inverse of RowY, but clamped to the existing rows: a drag that leaves the graph above or
// below keeps giving a valid row. With 128 rows and the bar at 10, GraphTop() + 7 gives 117 - 7 =
// 110.
int GraphView::RowAt(int y) const {
    const int top = GraphRowCount(shown_) - 1 - vbar_->value();
    return std::clamp(top - (y - GraphTop()), 0, GraphRowCount(shown_) - 1);
}

// Built anew at each call from the shared start and zoom. An axis kept across a scroll or zoom
// would be out of date, so the handlers ask again.
TimeAxis GraphView::Axis() const {
    return TimeAxis(kValuesWidth, width() - vbar_->sizeHint().width() - 1, EditorZoom().Zoom,
                    SharedEditorPlace().Start, SongLastMeasure(), SongMeterAt);
}

void GraphView::Relayout() {
    const int w = vbar_->sizeHint().width();
    const int graphHeight = GraphBottom() - GraphTop() + 1;
    // PaintKind compares this with the current setting to notice that the strip was hidden or
    // shown since.
    laidOutMarkers_ = MarkersShown();
    vbar_->setGeometry(width() - w, GraphTop(), w, graphHeight);
    const int h = measureBar_.Height();
    measureBar_.Place(QRect(0, height() - h, width(), h));
    // Without the blocker, setRange and setValue could emit valueChanged and so call Redraw, even
    // in the middle of a paint, since PaintKind calls this method too.
    const QSignalBlocker block(vbar_);
    // The range is the number of rows that do not fit: 128 rows in 100 pixels give 0 to 28, and
    // when all fit it is 0 to 0.
    vbar_->setRange(0, std::max(0, GraphRowCount(shown_) - graphHeight));
    vbar_->setPageStep(std::max(1, graphHeight));
    // The place a kind is shown at, until the user scrolls; beyond the range, its end.
    if (wantedScroll_ >= 0) vbar_->setValue(wantedScroll_);
}

void GraphView::resizeEvent(QResizeEvent* event) {
    KindView::resizeEvent(event);
    Relayout();
}

// Runs at every paint as well as on a caption change, so it must return early when nothing
// changed; otherwise each paint would ask for the next. shown_ is set before the other calls
// because WantScroll, Relayout and NameWindow read it.
void GraphView::TakeShownKind() {
    const GraphKind chosen = GraphKindOf(ShownGraphKind());
    if (chosen == shown_) return;
    shown_ = chosen;
    // Choosing the Controllers graph afterwards starts with the modulation controller instead of
    // the earlier number.
    if (chosen == GraphKind::Modulation) controller_ = kModulationController;
    // Other kinds set no place of their own here; a place still wanted from before stays in force.
    if (chosen == GraphKind::PitchBend || chosen == GraphKind::TempoMap) WantScroll();
    Relayout();
    NameWindow();
    Redraw();
}

// Only the Controllers graph has a caption made here, because it carries the controller's name
// from the track's device. Call it after a change of track, number or kind.
void GraphView::NameWindow() {
    if (shown_ != GraphKind::Controllers) return;
    SetKindTitle(Kind(), ControllerCaption(Track(EditorTrack()), ProgramDevices(), controller_));
}

void GraphView::RewriteHeader() {
    TakeShownKind();
    Redraw();
}

void GraphView::Redraw() {
    Invalidate(rect());
    update();
}

// To be called after the song's data really changed: the callers test the result of the edit
// first. A tempo edit also refreshes the transport and conductor windows.
void GraphView::Edited() {
    for (int kind : {kTrackEditor, kEventEditor, kPianoRoll, kNotationEditor})
        InvalidateKind(kind, InvalidateHow::Data);
    if (shown_ == GraphKind::TempoMap) {
        InvalidateKind(kTransportWindow, InvalidateHow::Client);
        InvalidateKind(kConductorWindow, InvalidateHow::Client);
    }
    Redraw();
}

// Walks along the row from the left and returns when it reaches the control asked for. The tools
// stand at x 2, 24 and 46, and the Track field begins at 46 + 22 + 6 = 74. Drawing and hit testing
// both use this method, so they cannot drift apart.
QRect GraphView::ControlRect(Control control) const {
    const QFontMetrics fm(SmallFont());
    const int top = 1;
    const int h = kControlHeight - 2;
    int x = 2;
    for (Control c : {Control::Eraser, Control::Pencil, Control::Pointer}) {
        if (c == control) return QRect(x, top, kButtonWidth, h);
        x += kButtonWidth;
    }
    x += 6;
    // Measured with a two-digit sample, so that the fields after it do not move when the track
    // number changes.
    const int track = fm.horizontalAdvance(TextOf(kTextTrack) + " = 64") + 10;
    if (control == Control::Track) return QRect(x, top, track, h);
    x += track + 4;
    const int channel = fm.horizontalAdvance(TextOf(kTextGraphChannel) + " = 16") + 10;
    if (control == Control::Channel) return QRect(x, top, channel, h);
    x += channel + 4;
    // The other kinds have no number to choose and get an empty rectangle: it contains no point,
    // so it cannot be hit, and DrawControls skips it.
    const bool numbered = shown_ == GraphKind::Controllers || shown_ == GraphKind::KeyPressure;
    if (control == Control::Number && numbered)
        return QRect(x, top, fm.horizontalAdvance(TextOf(kTextPitchField) + "C#-2") + 14, h);
    return {};
}

// A point in a gap between controls gives None, for which PressControl does nothing.
GraphView::Control GraphView::ControlAt(QPoint at) const {
    for (Control c : {Control::Eraser, Control::Pencil, Control::Pointer, Control::Track,
                      Control::Channel, Control::Number}) {
        if (ControlRect(c).contains(at)) return c;
    }
    return Control::None;
}

void GraphView::DrawControls(QPainter& painter) {
    AddEditorBitmaps();
    painter.fillRect(QRect(0, 0, width(), kControlHeight), WindowColour());
    painter.setPen(Qt::black);
    painter.drawLine(0, kControlHeight - 1, width(), kControlHeight - 1);
    const std::pair<Control, const char*> tools[] = {{Control::Eraser, "bmB_Eraser"},
                                                     {Control::Pencil, "bmB_Pencil"},
                                                     {Control::Pointer, "bmB_Pointer"}};
    // Runs parallel to tools above, so both must keep the same order.
    const EditorTool tool[] = {EditorTool::Eraser, EditorTool::Pencil, EditorTool::Pointer};
    for (int i = 0; i < 3; ++i) {
        const QRect r = ControlRect(tools[i].first);
        const QImage* image = FindBitmap(tools[i].second);
        // Centres the picture in its button; without a picture the offset is 0.
        const int bx = image ? (r.width() - image->width()) / 2 : 0;
        const int by = image ? (r.height() - image->height()) / 2 : 0;
        // The tool in use is drawn pressed, with its picture moved one pixel right and down.
        if (tool_ == tool[i])
            PressedButton(&painter, RectOf(r), bx + 1, by + 1, tools[i].second, false, true);
        else
            RaisedButton(&painter, RectOf(r), QPoint(bx, by), tools[i].second, true);
    }
    const QFontMetrics fm(SmallFont());
    painter.setFont(SmallFont());
    auto field = [&](Control c, const QString& text) {
        const QRect r = ControlRect(c);
        if (r.isEmpty()) return;
        // Kept in a local because the string_view passed below points into it.
        const QByteArray utf8 = text.toUtf8();
        TextButton(&painter, RectOf(r), 4, (r.height() - fm.height()) / 2,
                   std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), true,
                   false);
    };
    // Tracks and channels count from 0 inside and from 1 on the screen: channel 9 is written as
    // 10.
    field(Control::Track, TextOf(kTextTrack) + " = " + QString::number(EditorTrack() + 1));
    field(Control::Channel,
          TextOf(kTextGraphChannel) + " = " + QString::number(SharedEditorPlace().Channel + 1));
    if (shown_ == GraphKind::Controllers)
        field(Control::Number, TextOf(kTextCtrlField) + " " + QString::number(controller_));
    if (shown_ == GraphKind::KeyPressure)
        field(Control::Number, TextOf(kTextPitchField) + QString::fromStdString(FormatPitch(key_)));
}

void GraphView::PaintKind(QPainter& painter, const QRect&) {
    // Hide/Show Markers moved the rows: the scroll bar follows.
    if (MarkersShown() != laidOutMarkers_) Relayout();
    // Has to come before the axis and the drawing, as a new kind changes the number of rows and
    // the scroll value that RowY works with.
    TakeShownKind();
    painter.fillRect(rect(), Qt::white);
    const TimeAxis axis = Axis();
    DrawControls(painter);
    const int right = width() - vbar_->sizeHint().width();
    if (MarkersShown()) DrawEditorMarkerStrip(painter, axis, MarkerStripArea(), kValuesWidth);
    const QRect ruler(0, RulerTop(), right, kRulerHeight);
    DrawMeasureRuler(painter, axis, ruler, kValuesWidth);
    // Inverts what is already there, so it follows the drawing of the ruler.
    if (playMeasure_ >= 0) InvertPlayMeasure(painter, axis, ruler, playMeasure_);
    painter.save();
    // This first clip takes in the column of values at the left, which DrawValues writes into.
    painter.setClipRect(QRect(0, GraphTop(), width(), GraphBottom() - GraphTop() + 1));
    DrawValues(painter, axis);
    // Replaces the clip with one that leaves the value column out, so that bars and lines of
    // partly hidden measures do not run over the numbers.
    painter.setClipRect(
        QRect(kValuesWidth, GraphTop(), width() - kValuesWidth, GraphBottom() - GraphTop() + 1));
    if (shown_ == GraphKind::TempoMap)
        DrawTempoMap(painter, axis);
    else
        DrawEvents(painter, axis);
    // Drawn last, to lie over the events.
    DrawDrag(painter);
    painter.restore();
    measureBar_.Sync(static_cast<int>(axis.Measures().size()));
}

void GraphView::DrawValues(QPainter& painter, const TimeAxis& axis) {
    painter.setFont(SmallFont());
    const QFontMetrics fm(SmallFont());
    const int right = width() - vbar_->sizeHint().width() - 1;
    // The grid (unless hidden): beat lines and the lines of the values written beside the axis.
    const bool grid = CurrentTrackEditorSettings().Layout.GridShown;
    // The narrower clip is for the beat and measure lines alone; the restore after them lets the
    // numbers be written left of kValuesWidth again.
    painter.save();
    painter.setClipRect(
        QRect(kValuesWidth, GraphTop(), width() - kValuesWidth, GraphBottom() - GraphTop() + 1));
    for (const AxisMeasure& m : axis.Measures()) {
        painter.setPen(kBeatLineColour);
        // Starts one beat in, because the measure's own line is drawn below, and stops before the
        // next measure. With 480 clocks to a beat and 1920 to a measure, lines fall at 480, 960
        // and 1440. With the grid hidden the loop ends at once, but the measure lines stay.
        for (int c = m.Meter.ClocksPerBeat; grid && c < m.Meter.ClocksPerMeasure;
             c += m.Meter.ClocksPerBeat) {
            // Zoom is in clocks per pixel: at zoom 10, clock 480 lies 48 pixels right of the
            // measure's left edge.
            const int x = m.Left + c / axis.Zoom();
            painter.drawLine(x, GraphTop(), x, GraphBottom());
        }
        painter.setPen(kLineColour);
        painter.drawLine(m.Left, GraphTop(), m.Left, GraphBottom());
    }
    painter.restore();
    for (int value : AxisValues(shown_)) {
        const int y = RowY(ValueRow(shown_, value));
        // The margin of 3 pixels keeps a number whose row is just out of view; the baseline below
        // is then held inside the graph.
        if (y < GraphTop() - 3 || y > GraphBottom() + 3) continue;
        painter.setPen(kLineColour);
        if (grid) painter.drawLine(kValuesWidth, y, right, y);
        painter.setPen(Qt::black);
        const QString text = QString::number(value);
        // Held inside the graph, so that the values at its ends can be read.
        const int baseline = std::clamp(y + fm.ascent() / 2 - 1, GraphTop() + fm.ascent(),
                                        GraphBottom() - fm.descent());
        painter.drawText(kValuesWidth - fm.horizontalAdvance(text) - 3, baseline, text);
    }
    painter.setPen(Qt::black);
    // Drawn after the grid so that the black zero line covers the pale ones.
    const int zero = RowY(GraphZeroRow(shown_));
    painter.drawLine(kValuesWidth, zero, right, zero);
    painter.drawLine(kValuesWidth - 1, GraphTop(), kValuesWidth - 1, GraphBottom());
}

// Uses the pen the caller has set. A bar may run up or down, depending on which side of the zero
// row the value lies, and a value on that row leaves just a dot. A cross spans three pixels each
// way.
void GraphView::Mark(QPainter& painter, int x, int y) {
    if (crosses_) {
        painter.drawLine(x - 1, y, x + 1, y);
        painter.drawLine(x, y - 1, x, y + 1);
    } else {
        painter.drawLine(x, y, x, RowY(GraphZeroRow(shown_)));
    }
}

void GraphView::DrawEvents(QPainter& painter, const TimeAxis& axis) {
    // front() below needs at least one measure.
    if (axis.Measures().empty()) return;
    const GraphTarget target = Target();
    // The block is looked up once, then NextMeasure moves it on in step with the axis. The track
    // may have fewer measures than the axis shows, and the loop ends when its blocks run out.
    MeasureBlock* block = MeasureAt(target.Track, axis.Measures().front().Measure);
    for (const AxisMeasure& m : axis.Measures()) {
        if (block == nullptr) break;
        const std::uint8_t* d = block->Data();
        // Events of different sizes lie one after another in the block, so the next one is found
        // only by adding the size of this one.
        for (std::uint32_t o = 0; o < EventBytes(block); o += EventSize(d + o)) {
            const std::uint8_t* e = d + o;
            // Key pressure shows every key, the other keys in grey.
            const bool otherKey = shown_ == GraphKind::KeyPressure && e[3] != key_;
            // An event of another key is asked about under its own number, since asking with key_
            // would leave it out.
            const int number = otherKey ? e[3] : target.Number;
            if (!GraphHasEvent(shown_, number, e, false)) continue;
            // The time counts from the start of the measure: time 96 at zoom 8 lies 12 pixels from
            // its left edge.
            const int x = m.Left + EventTime(e) / axis.Zoom();
            const int y = RowY(ValueRow(shown_, GraphEventValue(shown_, e)));
            if (otherKey && MonochromeDisplay()) {
                // Without grey, another key's pressure is a 2-pixel bar of a pattern.
                const int zero = RowY(GraphZeroRow(shown_));
                // The smaller y goes first because the value can lie on either side of the zero
                // line. These bars are drawn whether or not crosses_ is set.
                painter.fillRect(
                    QRect(QPoint(x, std::min(y, zero)), QPoint(x + 1, std::max(y, zero))),
                    QBrush(Qt::black, Qt::Dense4Pattern));
                continue;
            }
            painter.setPen(otherKey ? kOtherKeyColour : kEventColour);
            Mark(painter, x, y);
        }
        block = NextMeasure(block);
    }
}

// Draws the tempo as a staircase: level until a change, then straight up or down to the new value,
// with a small cross at each tempo. x and previousY carry the end of the line from one measure to
// the next.
void GraphView::DrawTempoMap(QPainter& painter, const TimeAxis& axis) {
    painter.setPen(kEventColour);
    const int songEnd = SongMeasureCount();
    // Stands for no tempo yet, so no vertical line leads to the first mark.
    int previousY = -1;
    auto step = [&](int x, int tempo) {
        const int y = RowY(ValueRow(GraphKind::TempoMap, tempo));
        if (previousY >= 0) {
            painter.drawLine(x, previousY, x, y);
        }
        painter.drawLine(x - 2, y - 2, x + 2, y + 2);
        painter.drawLine(x - 2, y + 2, x + 2, y - 2);
        previousY = y;
        return y;
    };
    int x = axis.Measures().empty() ? kValuesWidth : axis.Measures().front().Left;
    for (const AxisMeasure& m : axis.Measures()) {
        // Past the song's end the last tempo goes on.
        const MeasureBlock* b = ConductorMeasureAt(std::min(m.Measure, std::max(0, songEnd - 1)));
        if (b == nullptr) break;
        int tempo = ConductorData(b)->Tempo;
        // The measure's own Tempo holds at its start, so what goes on after the song is its last
        // change, if it has one. With 8 measures, measure 8 reads block 7: if that starts at 120
        // and changes to 90 and then 100, 100 is drawn.
        if (m.Measure >= songEnd && songEnd > 0) {
            const int k = TempoChangeCount(b);
            if (k > 0) tempo = TempoChangesOf(b)[k - 1].Tempo;
        }
        int y = previousY;
        // Joins the right end of the measure before to the left edge of this one.
        if (previousY >= 0) painter.drawLine(x, previousY, m.Left, previousY);
        x = m.Left;
        y = step(x, tempo);
        // Past the end b is still the last real measure, so without this test its changes would be
        // drawn again in each measure after it.
        if (m.Measure < songEnd) {
            const TempoChange* changes = TempoChangesOf(b);
            for (int i = 0, k = TempoChangeCount(b); i < k; ++i) {
                const int cx = m.Left + changes[i].Clock / axis.Zoom();
                // The old tempo runs level up to the change; step then draws the jump at that x.
                painter.drawLine(x, y, cx, y);
                x = cx;
                y = step(x, changes[i].Tempo);
            }
        }
        painter.drawLine(x, y, m.Left + m.Width, y);
        x = m.Left + m.Width;
        previousY = y;
    }
}

void GraphView::DrawDrag(QPainter& painter) {
    if (drag_ == Drag::Band) {
        painter.setPen(QPen(kBandColour, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // A band can be dragged in any direction, so its corners are put in order first.
        painter.drawRect(QRect(from_, to_).normalized());
    }
    if (drag_ != Drag::Path || path_.Empty()) return;
    painter.setPen(kBandColour);
    // The path is kept by pixel column of the window. A negative value marks a column without a
    // point, which is passed over.
    for (int c = path_.First(); c <= path_.Last(); ++c) {
        const int value = path_.At(c);
        if (value < 0) continue;
        const int y = RowY(ValueRow(shown_, value));
        painter.drawLine(c, y - 2, c, y + 2);
    }
}

// Serves both the mouse and the letter keys. A question that is cancelled leaves its setting as it
// was.
void GraphView::PressControl(Control control) {
    switch (control) {
        case Control::Eraser:
            tool_ = EditorTool::Eraser;
            break;
        case Control::Pencil:
            tool_ = EditorTool::Pencil;
            break;
        case Control::Pointer:
            tool_ = EditorTool::Pointer;
            break;
        case Control::Track:
            if (questions_.AskTrack) {
                if (const std::optional<int> t = questions_.AskTrack(EditorTrack())) {
                    ChooseEditorTrack(*t);
                    NameWindow();  // the new track's device may name the controller otherwise
                    for (int kind : {kPianoRoll, kNotationEditor})
                        InvalidateKind(kind, InvalidateHow::Client);
                }
            }
            break;
        case Control::Channel:
            if (questions_.AskValue) {
                // The question works with 1 to 16 and the stored channel with 0 to 15, hence the +
                // 1 going in and the - 1 coming out.
                if (const std::optional<int> c = questions_.AskValue(
                        kTextGraphChannel, 1, 16, SharedEditorPlace().Channel + 1))
                    ChooseEditorChannel(*c - 1);
            }
            break;
        case Control::Number:
            if (shown_ == GraphKind::Controllers && askNumber_) {
                if (const std::optional<int> n = askNumber_(controller_)) {
                    // The question can be replaced from outside, so its answer is held to the
                    // controller range here.
                    controller_ = std::clamp(*n, 0, 127);
                    NameWindow();
                }
            } else if (shown_ == GraphKind::KeyPressure && askKey_) {
                // The answer may come after this method has returned, so the callback asks for its
                // own redraw instead of relying on the one at the end.
                askKey_(key_, [this](int pitch) {
                    key_ = std::clamp(pitch, 0, 127);
                    Redraw();
                });
            }
            break;
        case Control::None:
            return;
    }
    setCursor(EditorCursor(tool_ == EditorTool::Pencil   ? "curPencil"
                           : tool_ == EditorTool::Eraser ? "curEraser"
                                                         : "curPointer"));
    Redraw();
}

// The order of the tests matters: the control row and the marker strip come before the recording
// test, so they still get their clicks while recording. Only what passes all of them touches the
// graph.
void GraphView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton) return KindView::mousePressEvent(event);
    if (at.y() < kControlHeight) return PressControl(ControlAt(at));
    if (markerStrip_.Press(*this, Axis(), MarkerStripArea(), at)) return;
    if (at.y() < GraphTop() || at.x() < kValuesWidth) return;
    // Nothing while recording; nothing in the tempo map while the song plays.
    if (Mode() == kModeRecording || Mode() == kModePunchRecording) return;
    const std::optional<AxisPoint> point = Axis().At(at.x());
    if (!point) return;
    // Both corners start at the press, so a band has no old extent at its first paint.
    from_ = to_ = at;
    // Comes before the tempo map's tests: the pointer starts a band there too, without asking
    // about locked markers.
    if (tool_ == EditorTool::Pointer) {
        drag_ = Drag::Band;
        return;
    }
    if (shown_ == GraphKind::TempoMap) {
        // Whether the map can be edited is tested first, so that no question about locked markers
        // is put when the answer would change nothing.
        if (!TempoMapEditable() || !AskLockedMarkers(point->Measure, point->Clock)) return;
        if (!PrepareTempoEdit(EditorTrack(), Axis(), tool_ == EditorTool::Eraser)) return;
        // Forgets the last column, or a second click at the same x would be taken for a repeat and
        // ignored.
        lastTempoColumn_ = -1;
        TempoColumn(at);
        // Only the eraser goes on with the drag; the pencil is done after this one column.
        if (tool_ == EditorTool::Eraser) drag_ = Drag::Tempo;
        return;
    }
    if (shown_ == GraphKind::ProgramChange && tool_ == EditorTool::Pencil) {
        if (!questions_.AskValue) return;
        // Rows count programs from 0, the question from 1. A click on value 41 proposes 42, and
        // the answer 42 is stored as 41 again; the top is held at 128.
        const int proposed = std::min(128, RowValue(shown_, RowAt(at.y())) + 1);
        if (const std::optional<int> program =
                questions_.AskValue(kTextProgram, 1, 128, proposed)) {
            if (PutProgramChange(Target(), *point, *program - 1) != GraphEdit::Nothing) Edited();
        }
        return;
    }
    // Asks for room across the window's width. If that fails, the user is told and no drag begins.
    if (!path_.Start(width())) {
        showText_(kTextNoPathMemory);
        return;
    }
    drag_ = Drag::Path;
    // The press counts as a point too, so a click without any movement is still applied on
    // release.
    path_.Add(at.x(), RowValue(shown_, RowAt(at.y())));
    Redraw();
}

void GraphView::TempoColumn(QPoint at) {
    const std::optional<AxisPoint> point = Axis().At(at.x());
    // Several moves can report the same pixel column; it is edited once, so a purely vertical move
    // does nothing.
    if (!point || at.x() == lastTempoColumn_) return;
    lastTempoColumn_ = at.x();
    // Stays empty for the eraser, which has no value to set.
    std::optional<int> tempo;
    if (tool_ == EditorTool::Pencil) tempo = RowValue(GraphKind::TempoMap, RowAt(at.y()));
    if (TempoMapColumn(*point, EditorZoom().Zoom, tempo)) {
        // Follows the tempo change, which alters the times of measures, and comes before Edited
        // tells the other windows.
        RetimeMarkers();
        Edited();
    }
}

void GraphView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton &&
        markerStrip_.DoubleClick(*this, Axis(), MarkerStripArea(), event->position().toPoint()))
        return;
    // Qt sends a double click in place of the second press. Passing it on keeps quick clicks with
    // a tool from being lost.
    mousePressEvent(event);
}

void GraphView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    switch (drag_) {
        case Drag::Path:
            path_.Add(at.x(), RowValue(shown_, RowAt(at.y())));
            break;
        case Drag::Tempo:
            TempoColumn(at);
            break;
        case Drag::Band:
            to_ = at;
            break;
        case Drag::None:
            // Returns without a redraw, so merely moving over the window does not repaint it.
            return;
    }
    Redraw();
}

void GraphView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // A drag that began on the marker strip is finished there and must not reach the graph's code.
    if (markerStrip_.Release(*this, Axis(), kValuesWidth, event->position().toPoint())) return;
    // The drag is ended before the edit is made, so a move or paint from here on no longer treats
    // it as running.
    const Drag was = drag_;
    drag_ = Drag::None;
    to_ = event->position().toPoint();
    if (was == Drag::Path) {
        path_.Add(to_.x(), RowValue(shown_, RowAt(to_.y())));
        // The path is applied as a whole here, with an axis built at the release. Other windows
        // hear of it only when events changed.
        if (ApplyGraphPath(Target(), path_, Axis(), tool_ == EditorTool::Eraser) !=
            GraphEdit::Nothing)
            Edited();
        path_.Start(0);
    }
    if (was == Drag::Band) {
        const QRect band = QRect(from_, to_).normalized();
        const TimeAxis axis = Axis();
        // A band pulled out over the value column begins at the graph's left edge. If either end
        // has no place on the axis, the selection stays as it is.
        const std::optional<AxisPoint> a = axis.At(std::max(band.left(), kValuesWidth));
        const std::optional<AxisPoint> b = axis.At(band.right());
        // y grows downwards, so the band's bottom gives the lower value and its top the higher
        // one, passed in that order.
        if (a && b)
            SelectInGraph(Target(), *a, *b, RowValue(shown_, RowAt(band.bottom())),
                          RowValue(shown_, RowAt(band.top())));
    }
    Redraw();
}

void GraphView::keyPressEvent(QKeyEvent* event) {
    const int k = event->key();
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    // Combinations with Ctrl go to the base class before the plain letters below can take them.
    if (ctrl) return KindView::keyPressEvent(event);
    switch (k) {
        case Qt::Key_T:
            return PressControl(Control::Track);
        case Qt::Key_A:
            return PressControl(Control::Pointer);
        case Qt::Key_E:
            return PressControl(Control::Eraser);
        case Qt::Key_P:
            return PressControl(Control::Pencil);
        case Qt::Key_C:
            // The key is used up even when the graph shown has no controller to choose.
            if (shown_ == GraphKind::Controllers) PressControl(Control::Number);
            return;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Qt usually reports Shift+Tab as Backtab; Tab with the Shift modifier is taken as
            // backwards as well.
            JumpEditorsToMarker(
                Kind(), k == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier) != 0,
                SongLastMeasure());
            for (int kind : {kNotationEditor, kPianoRoll})
                InvalidateKind(kind, InvalidateHow::Client);
            return Redraw();
        case Qt::Key_Backspace:
            // The selected events go (the Edit menu's Clear) while the transport is stopped.
            if (shown_ != GraphKind::TempoMap && CurrentSelection().HasSelection &&
                Mode() == kModeStopped) {
                DispatchCommand(kCmdClear);
                Edited();
            }
            return;
        default:
            break;
    }
    // Any other key from "." to "^" turns bars into crosses and back.
    if (k >= 46 && k <= 94) {
        // That range of key codes takes in the digits and letters, so T, A, E, P and C have to be
        // dealt with in the switch above, which returns for each of them.
        crosses_ = !crosses_;
        Redraw();
        return;
    }
    KindView::keyPressEvent(event);
}

bool GraphView::focusNextPrevChild(bool) {
    return false;  // Tab and Shift+Tab jump between markers
}

void GraphView::Scroll(bool vertical, int code) {
    if (vertical) {
        // The user has now chosen a place, so later layouts must stop going back to the wanted
        // one. It is cleared here because the setValue calls below do not emit actionTriggered.
        wantedScroll_ = -1;
        switch (code) {
            case kScrollLineUp:
                return vbar_->triggerAction(QAbstractSlider::SliderSingleStepSub);
            case kScrollLineDown:
                return vbar_->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            case kScrollPageUp:
                return vbar_->triggerAction(QAbstractSlider::SliderPageStepSub);
            case kScrollPageDown:
                return vbar_->triggerAction(QAbstractSlider::SliderPageStepAdd);
            case kScrollTop:
                return vbar_->setValue(vbar_->minimum());
            case kScrollBottom:
                return vbar_->setValue(vbar_->maximum());
            default:
                return;
        }
    }
    // A code that stands for no movement along the axis is ignored.
    const std::optional<AxisScroll> how = AxisScrollOfCode(code);
    if (!how) return;
    // Moves the start the editors share, not a position of this view, which is why the notation
    // and piano roll windows are invalidated as well.
    MoveEditorStart(ScrollStart(SharedEditorPlace().Start, *how, Axis(), width() - kValuesWidth),
                    Kind());
    for (int kind : {kNotationEditor, kPianoRoll}) InvalidateKind(kind, InvalidateHow::Client);
    Redraw();
}

void GraphView::wheelEvent(QWheelEvent* event) {
    // A usual wheel notch reports 120, so 240 makes two steps. Each step moves the value axis by 8
    // rows, upwards for a positive turn, or with Shift the time axis by one line step.
    const int steps = event->angleDelta().y() / 120;
    const bool sideways = (event->modifiers() & Qt::ShiftModifier) != 0;
    for (int i = 0; i < std::abs(steps); ++i) {
        if (sideways)
            Scroll(false, steps > 0 ? kScrollLineUp : kScrollLineDown);
        else
            vbar_->setValue(vbar_->value() - (steps > 0 ? 8 : -8));
        // setValue does not emit actionTriggered, so the wanted place is dropped by hand;
        // scrolling sideways leaves it alone.
        wantedScroll_ = sideways ? wantedScroll_ : -1;
    }
    event->accept();
}

long GraphView::Notify(const Notification& notification) {
    if (notification.Message == kMsgSelectAll) {
        EditorTools tools;
        if (SelectAllInEditor(tools, kOwnerGraph)) Redraw();
        return 1;
    }
    if (notification.Message == kMsgMidiInput && shown_ == GraphKind::KeyPressure) {
        // A note played at the MIDI input chooses the key.
        const StepChord& chord = PlayedChord();
        // An empty chord, or one with a count over 16, leaves the key as it is; otherwise the
        // first pitch is taken.
        if (chord.Count > 0 && chord.Count <= 16) {
            key_ = std::clamp<int>(chord.Pitches[0], 0, 127);
            Redraw();
        }
        return 1;
    }
    if (notification.Message != kMsgPlayPosition) return KindView::Notify(notification);
    const int measure = static_cast<int>(notification.LParam);
    const int shown = static_cast<int>(Axis().Measures().size());
    const int first = SharedEditorPlace().Start.Measure;
    // Brings the playing measure into view when it leaves the window. With more than two measures
    // shown, the last does not count, as it may be cut off: with 5 shown from measure 4, measures
    // 4 to 7 stay put and 8 becomes the new start.
    if (measure < first || measure > first + std::max(1, shown > 2 ? shown - 1 : shown) - 1) {
        MoveEditorStart(AxisStart{measure, 0}, Kind());
        for (int kind : {kNotationEditor, kPianoRoll}) InvalidateKind(kind, InvalidateHow::Client);
    }
    // Kept for PaintKind, which marks this measure in the ruler.
    playMeasure_ = measure;
    Redraw();
    return 1;
}

}  // namespace velmora
