/*
 * Draws the track table, the marker strip and the measure grid, and turns mouse and keyboard input
 * into edits. Geometry() makes a fresh layout from the widget size, the scroll position and the
 * settings, and painting, hit testing and scrolling all work from it. A mouse press records
 * dragStart_ and the kind of drag, a move extends a selection, and the release carries out a track
 * or marker move. Selection, tracks and settings are shared with other windows, so edits to them
 * also invalidate those windows. The play line is drawn from a stored position that notices and a
 * timer refresh.
 */
#include "shell/tracks/TrackEditorView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>

#include "commands/CommandTable.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "setup/ProgramNameText.h"
#include "setup/ShippedDevices.h"
#include "shell/Bitmaps.h"
#include "shell/Drawing.h"
#include "shell/ScrollKeys.h"
#include "shell/ShellCalls.h"
#include "shell/Windows.h"
#include "song/Conductor.h"
#include "song/Markers.h"
#include "song/Measures.h"
#include "song/Selection.h"
#include "song/SharedBlocks.h"
#include "tracks/MarkerStrip.h"
#include "tracks/TrackCells.h"
#include "tracks/TrackMove.h"

namespace velmora {

namespace {

constexpr int kClearCommand = 214;
constexpr int kManyRows = 8;
// Without a play position notice, the line appears or goes at most about this long after the
// transport starts or stops.
constexpr int kTransportWatchMs = 200;
constexpr int kTextExclusiveRecord =
    2933;  // more changed rows than this: the whole window is drawn again
const QColor kHeaderFace(232, 232, 228);
const QColor kGridLine(222, 222, 222);
const QColor kBarLine(190, 190, 190);
const QColor kFilledCell(60, 90, 150);
const QColor kSelectedCell(255, 214, 120);
const QColor kSelectedFilled(190, 110, 20);
const QColor kPlayLine(210, 30, 30);
const QColor kDimText(140, 140, 140);

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// These are the columns that ToggleForm handles. Keep the two lists alike, or a header will look
// like a button and do nothing.
bool IsFormColumn(int column) {
    return column == kColumnTrack || column == kColumnName || column == kColumnProgram ||
           column == kColumnController || column == kColumnValue;
}

// Clocks count from 0, so a measure of 960 clocks ends at 959. The same value serves when the
// conductor has no usable measure.
int LastClockOf(int measure) {
    const ConductorMeasure* c = ConductorData(ConductorMeasureAt(measure));
    return c && c->ClocksPerMeasure > 0 ? c->ClocksPerMeasure - 1 : 959;
}

// Both ends of the track and measure ranges are included. A selection that another window owns
// isn't shown here.
bool SelectionShown(int track, int measure) {
    const SelectionState& s = CurrentSelection();
    if (!s.HasSelection || s.SelectionOwner != kOwnerTrackEditor) return false;
    const Selection& e = s.EditSelection;
    return track >= e.T1 && track <= e.T2 && measure >= e.M1 && measure <= e.M2;
}

}  // namespace

TrackEditorView::TrackEditorView(int kind, TrackEngine& engine) : KindView(kind), engine_(engine) {
    vbar_ = new QScrollBar(Qt::Vertical, this);
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) { SetFirstTrack(v); });
    connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) { SetFirstMeasure(v); });
    // A negative entry means that no live value is known for the track, and ShownValue then falls
    // back on the track's own value.
    shown_.fill(-1);
    auto* watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, [this] { WatchTransport(); });
    watch->start(kTransportWatchMs);
}

// Width and Height leave out the scroll bars and never go below zero, even when the window is
// smaller than the bars.
TrackEditorGeometry TrackEditorView::Geometry() const {
    TrackEditorGeometry g;
    g.Width = std::max(0, width() - vbar_->sizeHint().width());
    g.Height = std::max(0, height() - hbar_->sizeHint().height());
    g.FirstTrack = firstTrack_;
    g.FirstMeasure = firstMeasure_;
    g.MarkersShown = CurrentTrackEditorSettings().Layout.MarkersShown;
    g.Forms = CurrentTrackEditorSettings().Forms;
    return g;
}

void TrackEditorView::Relayout() {
    const TrackEditorGeometry g = Geometry();
    const int vw = vbar_->sizeHint().width();
    const int hh = hbar_->sizeHint().height();
    vbar_->setGeometry(width() - vw, 0, vw, std::max(0, height() - hh));
    hbar_->setGeometry(g.GridLeft(), height() - hh, std::max(0, width() - vw - g.GridLeft()), hh);
    const int wholeRows = std::max(1, (g.Height - g.RowsTop()) / kTrackRowHeight);
    {
        // Changing the range or the value would emit valueChanged, which leads through
        // SetFirstTrack and RedrawAll back into Relayout. The blocker holds the signal back until
        // the bar is set up.
        const QSignalBlocker block(vbar_);
        // The last position still fills the window: with 10 whole rows the range ends at
        // kTrackCount - 10.
        vbar_->setRange(0, std::max(0, kTrackCount - wholeRows));
        vbar_->setPageStep(wholeRows);
        vbar_->setValue(firstTrack_);
    }
    {
        const QSignalBlocker block(hbar_);
        const int shown = std::max(1, (g.Width - g.GridLeft()) / kMeasureCellWidth);
        // The range ends at the measure count and not one before it, so the first empty measure
        // after the song can be scrolled to the left edge. A song of 40 measures gives 0 to 40,
        // and position 40 is the measure numbered 41.
        hbar_->setRange(0, std::max(0, std::min(kMaxMeasures - 1, SongMeasureCount())));
        hbar_->setPageStep(shown);
        hbar_->setValue(firstMeasure_);
    }
}

void TrackEditorView::RedrawAll() {
    Relayout();
    Invalidate(rect());
}

void TrackEditorView::resizeEvent(QResizeEvent* event) {
    KindView::resizeEvent(event);
    Relayout();
}

void TrackEditorView::SetFirstTrack(int track) {
    const int t = std::clamp(track, 0, kTrackCount - 1);
    if (t == firstTrack_) return;
    firstTrack_ = t;
    // Other rows come into view, so the stored live values are dropped until RefreshLiveValues
    // runs again. Moving sideways leaves the rows as they are, and SetFirstMeasure therefore has
    // no such step.
    shown_.fill(-1);
    RedrawAll();
}

void TrackEditorView::SetFirstMeasure(int measure) {
    // The limit is the largest possible measure and not the bar's maximum. The wheel with Shift
    // can thus go past the bar's range; Relayout then leaves the bar at its end while
    // firstMeasure_ keeps its value.
    const int m = std::clamp(measure, 0, kMaxMeasures - 1);
    if (m == firstMeasure_) return;
    firstMeasure_ = m;
    RedrawAll();
}

// Works through the bar, whose valueChanged signal moves the view, so the bar's range limits each
// step.
void TrackEditorView::Scroll(bool vertical, int code) {
    QScrollBar* bar = vertical ? vbar_ : hbar_;
    switch (code) {
        case kScrollLineUp:
            bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case kScrollLineDown:
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        case kScrollPageUp:
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            break;
        case kScrollPageDown:
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            break;
        case kScrollTop:
            bar->setValue(bar->minimum());
            break;
        case kScrollBottom:
            bar->setValue(bar->maximum());
            break;
        default:
            break;
    }
}

void TrackEditorView::wheelEvent(QWheelEvent* event) {
    // A common wheel notch is 120 units. One notch up gives 1, which moves the view three tracks
    // up, or four measures back with Shift.
    const int steps = event->angleDelta().y() / 120;
    if (event->modifiers() & Qt::ShiftModifier)
        SetFirstMeasure(firstMeasure_ - steps * 4);
    else
        vbar_->setValue(vbar_->value() - steps * 3);
    event->accept();
}

void TrackEditorView::RedrawRows(const TrackRows& rows) {
    if (rows.none()) return;
    // Eight changed rows are still invalidated one by one; from nine on the whole window is drawn.
    if (static_cast<int>(rows.count()) > kManyRows) return RedrawAll();
    const TrackEditorGeometry g = Geometry();
    for (int t = 0; t < kTrackCount; ++t) {
        if (rows.test(t)) Invalidate(QRect(0, g.RowTop(t), g.Width, kTrackRowHeight));
    }
    // A solo changes how every play switch looks.
    Invalidate(QRect(g.ColumnLeft(kColumnPlay), g.RowsTop(), g.ColumnWidth(kColumnPlay), g.Height));
}

std::string TrackEditorView::ProgramNameOf(const TrackRecord& track) {
    // The device stands above the low eight bits and the program within them: device 2 with
    // program 5 gives 2 * 256 + 5 = 517. Keys stay distinct as long as Program fits in eight bits.
    // The device names switch isn't part of the key, so changing it needs a whole paint, which
    // empties the cache.
    const int key = track.Device << 8 | track.Program;
    auto it = programNames_.find(key);
    if (it != programNames_.end()) return it->second;
    const std::string name = ProgramNameText(track, ProgramDevices(),
                                             CurrentTrackEditorSettings().Layout.DeviceNamesShown);
    programNames_[key] = name;
    return name;
}

void TrackEditorView::PaintKind(QPainter& p, const QRect& area) {
    if (area.contains(rect())) programNames_.clear();  // a whole paint reads the names afresh
    const TrackEditorGeometry g = Geometry();
    // This covers the whole window, while rows outside the area are skipped below. Painting must
    // therefore be clipped to the area, or the skipped rows would be left blank.
    p.fillRect(rect(), WindowColour());
    p.setFont(SmallFont());
    DrawHeader(p, g);
    if (g.MarkersShown) DrawMarkerStrip(p, g);
    const int rows = g.VisibleRows();
    for (int i = 0; i < rows; ++i) {
        const int t = g.FirstTrack + i;
        if (!area.intersects(QRect(0, g.RowTop(t), g.Width, kTrackRowHeight))) continue;
        DrawRow(p, g, t);
        DrawGridRow(p, g, t);
    }
    // Comes after the rows, whose backgrounds would otherwise cover the line.
    DrawPlayPosition(p, g);
    // The corner between the scroll bars.
    p.fillRect(QRect(g.Width, g.Height, width() - g.Width, height() - g.Height), kHeaderFace);
    p.fillRect(QRect(0, g.Height, g.GridLeft(), height() - g.Height), kHeaderFace);
}

void TrackEditorView::DrawHeader(QPainter& p, const TrackEditorGeometry& g) {
    const TrackEditorForms& forms = g.Forms;
    p.fillRect(QRect(0, 0, g.Width, kHeaderRowHeight), kHeaderFace);
    for (int c = 0; c < kTrackColumns; ++c) {
        const int w = g.ColumnWidth(c);
        // A width of zero means that the current form hides the column.
        if (w == 0) continue;
        const Rect r{g.ColumnLeft(c), 0, g.ColumnLeft(c) + w, kHeaderRowHeight};
        // The headers that switch their column's form are buttons.
        PanelButton(&p, r, TrackColumnHeader(c, forms), IsFormColumn(c) ? 2 : 1);
    }
    // The measure ruler.
    p.setPen(WindowTextColour());
    const int measures = g.VisibleMeasures();
    for (int i = 0; i < measures; ++i) {
        const int m = g.FirstMeasure + i;
        const int x = g.MeasureLeft(m);
        p.setPen(kBarLine);
        p.drawLine(x, kHeaderRowHeight - 4, x, kHeaderRowHeight - 1);
        // Measures count from 0 inside the program and from 1 on the ruler, so m goes to
        // RulerNumbers unchanged and is printed as m + 1.
        if (RulerNumbers(CurrentTrackEditorSettings().Ruler, m)) {
            p.setPen(WindowTextColour());
            p.drawText(QRect(x + 1, 0, 40, kHeaderRowHeight - 2), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::number(m + 1));
        }
    }
    p.setPen(kBarLine);
    p.drawLine(0, kHeaderRowHeight - 1, g.Width, kHeaderRowHeight - 1);
}

void TrackEditorView::DrawMarkerStrip(QPainter& p, const TrackEditorGeometry& g) {
    const int top = kHeaderRowHeight;
    p.fillRect(QRect(0, top, g.Width, kMarkerStripHeight), QColor(246, 246, 240));
    if (const QImage* button = FindBitmap(insertArmed_ ? "bmMarkerInsertOn" : "bmMarkerInsert"))
        p.drawImage(2, top + 1, *button);
    const int end = g.FirstMeasure + g.VisibleMeasures();
    // Keeps flags and texts from running into the columns on the left. The clip is intersected
    // with the one in force, so it can't widen the painted area.
    p.setClipRect(QRect(g.GridLeft(), top, g.Width - g.GridLeft(), kMarkerStripHeight),
                  Qt::IntersectClip);
    for (int i = 0; i < MarkerCount(); ++i) {
        const MarkerRecord* m = MarkerAt(i);
        if (m->Measure < g.FirstMeasure || m->Measure >= end) continue;
        // Compares neighbours only, so it counts on markers of the same measure standing next to
        // each other in the list.
        if (i > 0 && MarkerAt(i - 1)->Measure == m->Measure) continue;  // one flag per measure
        const int x = g.MeasureLeft(m->Measure);
        p.setPen(m->Kind == kMciMarker ? QColor(0, 110, 0) : QColor(150, 20, 20));
        p.drawLine(x, top + 1, x, top + kMarkerStripHeight - 1);
        p.fillRect(QRect(x + 1, top + 2, 5, 5), p.pen().color());
        // The text runs up to the next measure with a marker.
        int next = i + 1;
        while (next < MarkerCount() && MarkerAt(next)->Measure == m->Measure) ++next;
        // The text starts 7 pixels after the line and ends 2 pixels before the next flag. With
        // that flag 100 pixels away, 91 remain for the text.
        const int room =
            (next < MarkerCount() ? g.MeasureLeft(MarkerAt(next)->Measure) : g.Width) - x - 9;
        // Too narrow for readable text, so the flag stands alone.
        if (room < 8) continue;
        // One line: a text event's line breaks would lift it out of the strip.
        QString text =
            QString::fromUtf8(m->Text, static_cast<int>(strnlen(m->Text, sizeof m->Text)))
                .simplified();
        // Counts the markers that share the flag: with i = 4 and next = 7 there are two more,
        // shown as "(+2)".
        if (next > i + 1) text += QString(" (+%1)").arg(next - i - 1);
        p.setPen(WindowTextColour());
        p.drawText(QRect(x + 7, top, room, kMarkerStripHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(text, Qt::ElideRight, room));
    }
    // The line below spans the full width, including the part left of the grid that the clip shut
    // out.
    p.setClipping(false);
    p.setPen(kBarLine);
    p.drawLine(0, top + kMarkerStripHeight - 1, g.Width, top + kMarkerStripHeight - 1);
}

void TrackEditorView::DrawRow(QPainter& p, const TrackEditorGeometry& g, int track) {
    const int top = g.RowTop(track);
    const TrackRecord& r = Track(track);
    TrackCellContext context;
    context.Forms = g.Forms;
    context.SoloActive = GetTransportState().SoloCount.load() > 0;
    context.PunchArmed = false;
    // Names go through the cache in ProgramNameOf, so tracks with the same device and program look
    // the name up once.
    context.ProgramName = [this](const TrackRecord& t) { return ProgramNameOf(t); };
    const QColor stripe = track % 2 ? QColor(248, 248, 248) : WindowColour();
    p.fillRect(QRect(0, top, g.GridLeft(), kTrackRowHeight), stripe);
    for (int c = 0; c < kTrackColumns; ++c) {
        const int w = g.ColumnWidth(c);
        if (w == 0) continue;
        const QRect cell(g.ColumnLeft(c), top, w, kTrackRowHeight);
        p.setPen(kGridLine);
        p.drawLine(cell.right(), top, cell.right(), top + kTrackRowHeight - 1);
        // In slider form the cell holds a line from 0 to 127 and a handle 5 pixels wide centred on
        // the value. A negative value means that none is set, and the handle is left out.
        if (c == kColumnValue && g.Forms.ValueSlider) {
            const int value = ShownValue(track);
            const int y = top + kTrackRowHeight / 2;
            p.setPen(kBarLine);
            p.drawLine(SliderX(g, 0), y, SliderX(g, 127), y);
            if (value >= 0) {
                const int x = SliderX(g, value);
                p.fillRect(QRect(x - 2, top + 3, 5, kTrackRowHeight - 6), kFilledCell);
            }
            continue;
        }
        const std::string_view bitmap = TrackCellBitmap(track, c, context);
        if (!bitmap.empty()) {
            if (const QImage* image = FindBitmap(bitmap))
                p.drawImage(cell.left() + (w - image->width()) / 2,
                            top + (kTrackRowHeight - image->height()) / 2, *image);
            // A picture normally fills the cell by itself. The channel column goes on and draws
            // its text over the picture.
            if (c != kColumnChannel) continue;
        }
        // The value column prefers the live value while the song plays. A negative value leaves
        // the text to TrackCellText.
        const std::string text = c == kColumnValue && ShownValue(track) >= 0
                                     ? std::to_string(ShownValue(track))
                                     : TrackCellText(track, c, context);
        if (text.empty()) continue;
        // A track without data and name shows its settings faintly.
        const bool unused = r.MeasureCount == 0 && r.Name[0] == 0 && c != kColumnTrack;
        const bool dim = unused || (c == kColumnChannel && r.Channel == 0) || text == "-" ||
                         (c == kColumnProgram && r.Program == 0);
        p.setPen(dim ? kDimText : WindowTextColour());
        // Names start at the left edge so that their beginnings line up and long ones are cut at
        // the end; numbers and signs are centred.
        const int align = (c == kColumnName || (c == kColumnProgram && g.Forms.ProgramNames) ||
                           (c == kColumnController && g.Forms.ControllerNames))
                              ? Qt::AlignLeft
                              : Qt::AlignHCenter;
        p.drawText(cell.adjusted(3, 0, -3, 0), align | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(Q(text), Qt::ElideRight, w - 6));
    }
    p.setPen(kGridLine);
    p.drawLine(0, top + kTrackRowHeight - 1, g.GridLeft() - 1, top + kTrackRowHeight - 1);
    p.setPen(kBarLine);
    p.drawLine(g.GridLeft() - 1, top, g.GridLeft() - 1, top + kTrackRowHeight - 1);
}

void TrackEditorView::DrawGridRow(QPainter& p, const TrackEditorGeometry& g, int track) {
    const int top = g.RowTop(track);
    const int measures = g.VisibleMeasures();
    const int songEnd = SongMeasureCount();
    p.fillRect(QRect(g.GridLeft(), top, g.Width - g.GridLeft(), kTrackRowHeight),
               track % 2 ? QColor(250, 250, 250) : WindowColour());
    // The block is looked up once and then followed with NextMeasure, in step with the columns.
    // Once it is null it stays null, and the remaining cells are drawn as empty.
    const MeasureBlock* b = MeasureAt(track, g.FirstMeasure);
    for (int i = 0; i < measures; ++i) {
        const int m = g.FirstMeasure + i;
        const QRect cell(g.MeasureLeft(m), top, kMeasureCellWidth, kTrackRowHeight);
        const bool filled = b && MeasureHasLiveEvents(b);
        const bool selected = SelectionShown(track, m);
        // The order matters: grey for measures after the song's end, then the selection over it,
        // then the block for events. That block is inset, so the selection colour still shows
        // around it.
        if (m >= songEnd) p.fillRect(cell, QColor(238, 238, 238));
        if (selected) p.fillRect(cell, kSelectedCell);
        if (filled)
            p.fillRect(cell.adjusted(2, 3, -2, -3), selected ? kSelectedFilled : kFilledCell);
        p.setPen(kGridLine);
        p.drawLine(cell.left(), top, cell.left(), top + kTrackRowHeight - 1);
        if (b) b = NextMeasure(b);
    }
    p.setPen(kGridLine);
    p.drawLine(g.GridLeft(), top + kTrackRowHeight - 1, g.Width, top + kTrackRowHeight - 1);
}

void TrackEditorView::TakePlayPosition() {
    const TransportState& state = GetTransportState();
    playing_ = state.Mode.load() != kModeStopped;
    playMeasure_ = state.Measure.load();
    const ConductorMeasure* c = ConductorData(ConductorMeasureAt(playMeasure_));
    // Falls back to 240 clocks per beat when the conductor gives none. Beat 2 and beat clock 60
    // then make clock 2 * 240 + 60 = 540 within the measure.
    const int cpb = c && c->ClocksPerBeat ? c->ClocksPerBeat : 240;
    playClock_ = state.Beat.load() * cpb + state.BeatClock.load();
}

void TrackEditorView::DrawPlayPosition(QPainter& p, const TrackEditorGeometry& g) {
    // The line stands where the last play-position notice put it, so that a row drawn again
    // meanwhile shows it in the same place as the rest of the grid.
    if (!playing_) return;
    const int m = playMeasure_;
    if (m < g.FirstMeasure || m >= g.FirstMeasure + g.VisibleMeasures()) return;
    const ConductorMeasure* c = ConductorData(ConductorMeasureAt(m));
    const int cpm = c && c->ClocksPerMeasure ? c->ClocksPerMeasure : 960;
    // The clock is limited to the measure's length, which keeps the line within its cell. Clock
    // 480 of 960 stands half a cell in. The fallback above also keeps the divisor from being zero.
    const int x = g.MeasureLeft(m) + std::clamp(playClock_, 0, cpm) * kMeasureCellWidth / cpm;
    p.setPen(QPen(kPlayLine, 2));
    p.drawLine(x, g.RowsTop(), x, g.Height);
}

void TrackEditorView::WatchTransport() {
    // The line goes when the transport stops and comes when it starts, whatever else happens.
    const bool playing = GetTransportState().Mode.load() != kModeStopped;
    // Compares with the stored state, so timer ticks without a start or stop cause no painting.
    if (playing == playing_) return;
    TakePlayPosition();
    const TrackEditorGeometry g = Geometry();
    Invalidate(QRect(g.GridLeft(), g.RowsTop(), g.Width - g.GridLeft(), g.Height));
}

long TrackEditorView::Notify(const Notification& n) {
    switch (n.Message) {
        case kMsgPlayPosition: {
            TakePlayPosition();
            const TrackEditorGeometry g = Geometry();
            const int m = static_cast<int>(n.LParam);
            // Scrolls when the measure is out of view or has reached the last visible column, so
            // that the music ahead stays in sight. With ten measures shown from 0, measure 9
            // becomes the first one. Setting the bar moves the view through SetFirstMeasure.
            if (CurrentTrackEditorSettings().Layout.FollowPlayback &&
                (m < g.FirstMeasure || m >= g.FirstMeasure + std::max(1, g.VisibleMeasures() - 1)))
                hbar_->setValue(m);
            Invalidate(QRect(g.GridLeft(), g.RowsTop(), g.Width - g.GridLeft(), g.Height));
            return 1;
        }
        case kMsgSelectAll: {
            const int last = std::max(0, SongMeasureCount() - 1);
            SelectMeasures(0, 0, kTrackCount - 1, last);
            return 1;
        }
        case kMsgBecomeSelectionOwner: {
            SelectionState& s = CurrentSelection();
            // Taking over the selection also resets its event filter, so that limits set by the
            // former owner don't carry over.
            s.SelectionOwner = kOwnerTrackEditor;
            s.SelectionEvents = kSelectAllEvents;
            s.Test = {};
            return 1;
        }
        default:
            return KindView::Notify(n);
    }
}

void TrackEditorView::Command(int id) {
    // The program dialog's callback uses id 0 to have the view drawn again; other ids do nothing.
    if (id == 0) RedrawAll();
}

void TrackEditorView::RefreshLiveValues() {
    const TrackEditorGeometry g = Geometry();
    LiveValueRange range;
    range.FirstRow = g.FirstTrack;
    range.Rows = g.VisibleRows();
    range.Recording = GetTransportState().Mode.load() >= kModeRecording;
    // Only the value cells of the rows handed back are invalidated, which keeps this cheap enough
    // to call repeatedly. The paint then reads shown_ through ShownValue.
    const TrackRows rows = LiveValueRows(range, shown_);
    for (int t = 0; t < kTrackCount; ++t) {
        if (!rows.test(t)) continue;
        Invalidate(QRect(g.ColumnLeft(kColumnValue), g.RowTop(t), g.ColumnWidth(kColumnValue),
                         kTrackRowHeight));
    }
}

int TrackEditorView::ShownValue(int track) const {
    // While the song plays the cell shows what the engine last sent; the track keeps its own.
    const bool playing = GetTransportState().Mode.load() != kModeStopped;
    // With a live value of 100 and 64 stored in the track, the cell shows 100 during playback and
    // 64 once the transport stops.
    return playing && shown_[track] >= 0 ? shown_[track] : TrackValue(Track(track));
}

// The two corners may come in either order. A drag from track 5, measure 8 back to track 3,
// measure 2 selects tracks 3 to 5 and measures 2 to 8, from clock 0 to the last clock of measure
// 8.
void TrackEditorView::SelectMeasures(int t1, int m1, int t2, int m2) {
    const int firstTrack = std::min(t1, t2), lastTrack = std::max(t1, t2);
    const int first = std::max(0, std::min(m1, m2)), last = std::max(0, std::max(m1, m2));
    SelectRegion(MakeSelection(firstTrack, first, 0, lastTrack, last, LastClockOf(last)),
                 kOwnerTrackEditor);
    RedrawAll();
    for (int kind : {kPianoRoll, kGraphWindow, kEventEditor, kNotationEditor})
        InvalidateKind(kind, InvalidateHow::Client);
}

void TrackEditorView::ToggleForm(int column) {
    TrackEditorForms& f = CurrentTrackEditorSettings().Forms;
    switch (column) {
        case kColumnTrack:
            f.WideTrackArea = !f.WideTrackArea;
            break;
        case kColumnName:
            f.WideNames = !f.WideNames;
            break;
        case kColumnProgram:
            f.ProgramNames = !f.ProgramNames;
            break;
        case kColumnController:
            f.ControllerNames = !f.ControllerNames;
            break;
        case kColumnValue:
            f.ValueSlider = !f.ValueSlider;
            break;
        default:
            return;
    }
    // A form can change column widths and with them the grid's left edge, so the scroll bars are
    // laid out again as well as the picture.
    RedrawAll();
}

void TrackEditorView::MarkerPressed(int measure) {
    if (insertArmed_) {
        // Disarmed before the marker is added, so one press on the button serves for one marker.
        insertArmed_ = false;
        Invalidate(QRect(0, kHeaderRowHeight, kMarkerInsertWidth, kMarkerStripHeight));
        markerStrip_.Add(measure);
        return;
    }
    // A true result starts a drag that ends in mouseReleaseEvent, where the strip learns the final
    // measure.
    if (markerStrip_.Press(measure)) {
        drag_ = Drag::Marker;
        setCursor(Qt::SizeHorCursor);
    }
}

void TrackEditorView::ExclusiveMenu(int column, QPoint at) {
    TrackSwitchRules& rules = CurrentTrackEditorSettings().Rules;
    bool* setting = column == kColumnSolo     ? &rules.ExclusiveSolo
                    : column == kColumnLoop   ? &rules.ExclusiveLoop
                    : column == kColumnRecord ? &rules.ExclusiveRecord
                                              : nullptr;
    if (!setting) return;
    const int text = column == kColumnSolo   ? kTextExclusiveSolo
                     : column == kColumnLoop ? kTextExclusiveLoop
                                             : kTextExclusiveRecord;
    QMenu menu(this);
    QAction* item = menu.addAction(QString::fromStdString(std::string(LoadText(text))));
    item->setCheckable(true);
    item->setChecked(*setting);
    // Closing the menu without a choice returns null, and the setting stays as it was.
    if (menu.exec(mapToGlobal(at)) == item) *setting = !*setting;
}

void TrackEditorView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // The headers of R, S and L hold whether arming, solo and loop are exclusive.
        const QPoint at = event->position().toPoint();
        const TrackEditorHit hit = HitTrackEditor(Geometry(), at.x(), at.y());
        if (hit.Area == TrackEditorArea::ColumnHeader) ExclusiveMenu(hit.Column, at);
        return;
    }
    if (event->button() != Qt::LeftButton) return KindView::mousePressEvent(event);
    // Takes the keyboard focus, so the view's own keys work after a click.
    setFocus();
    const TrackEditorGeometry g = Geometry();
    const QPoint at = event->position().toPoint();
    const TrackEditorHit hit = HitTrackEditor(g, at.x(), at.y());
    // Kept for each kind of press, since both the move and the release handlers measure a drag
    // from here.
    dragStart_ = hit;
    switch (hit.Area) {
        case TrackEditorArea::ColumnHeader:
            ToggleForm(hit.Column);
            return;
        case TrackEditorArea::MarkerInsert:
            insertArmed_ = !insertArmed_;
            Invalidate(QRect(0, kHeaderRowHeight, kMarkerInsertWidth, kMarkerStripHeight));
            return;
        case TrackEditorArea::MarkerStrip:
            MarkerPressed(hit.Measure);
            return;
        case TrackEditorArea::Grid:
            drag_ = Drag::Selection;
            SelectMeasures(hit.Track, hit.Measure, hit.Track, hit.Measure);
            return;
        case TrackEditorArea::Cell: {
            // The track number starts a row drag instead of a click action; the move itself waits
            // for the release.
            if (hit.Column == kColumnTrack) {
                drag_ = Drag::TrackRow;
                setCursor(Qt::SizeVerCursor);
                return;
            }
            TrackClick click{
                hit.Track, hit.Column, (event->modifiers() & Qt::ShiftModifier) != 0, {}};
            // The slider value is filled in only when the column shows sliders; otherwise it keeps
            // its empty default.
            if (hit.Column == kColumnValue && g.Forms.ValueSlider)
                click.SliderValue = SliderValueAt(g, at.x());
            const TrackRows rows =
                TrackColumnAction(engine_, CurrentTrackEditorSettings(), questions_, click);
            // A new name concerns the other editors too, but they are drawn again only when the
            // action reports a changed row, so a cancelled name dialog costs nothing.
            if (hit.Column == kColumnName && rows.any()) {
                for (int kind : {kEventEditor, kPianoRoll, kGraphWindow, kNotationEditor})
                    InvalidateKind(kind, InvalidateHow::Client);
            }
            RedrawRows(rows);
            return;
        }
        default:
            return;
    }
}

void TrackEditorView::mouseMoveEvent(QMouseEvent* event) {
    // Track and marker drags change nothing until the release, so only a selection follows the
    // pointer.
    if (drag_ != Drag::Selection) return;
    const TrackEditorGeometry g = Geometry();
    const QPoint at = event->position().toPoint();
    // Positions above or below the rows are limited to valid tracks. With track 10 at the top, a
    // pointer three rows down is on track 13.
    const int track =
        std::clamp(g.FirstTrack + (at.y() - g.RowsTop()) / kTrackRowHeight, 0, kTrackCount - 1);
    const int measure = std::max(0, g.MeasureAt(at.x()));
    const Selection& s = CurrentSelection().EditSelection;
    const int t2 = track, m2 = measure;
    // While one cell is selected and the pointer is still in the starting cell, there is nothing
    // to change. Returning here avoids redrawing this view and the other editors for each small
    // movement.
    if ((t2 == s.T2 || t2 == s.T1) && (m2 == s.M2 || m2 == s.M1) && s.T1 == s.T2 && s.M1 == s.M2 &&
        t2 == dragStart_.Track && m2 == dragStart_.Measure)
        return;
    SelectMeasures(dragStart_.Track, dragStart_.Measure, t2, m2);
}

void TrackEditorView::mouseReleaseEvent(QMouseEvent* event) {
    // The drag is copied and cleared first, so the view is already back in its resting state when
    // the move below runs.
    const Drag drag = drag_;
    drag_ = Drag::None;
    unsetCursor();
    const TrackEditorGeometry g = Geometry();
    const QPoint at = event->position().toPoint();
    if (drag == Drag::TrackRow) {
        const int to =
            std::clamp(g.FirstTrack + (at.y() - g.RowsTop()) / kTrackRowHeight, 0, kTrackCount - 1);
        // Dropping a track on its own row does nothing, and a move that MoveTrack turns down
        // causes no redraw.
        if (to != dragStart_.Track && MoveTrack(dragStart_.Track, to)) {
            RedrawAll();
            for (int kind : {kEventEditor, kPianoRoll, kGraphWindow, kNotationEditor})
                InvalidateKind(kind, InvalidateHow::Client);
        }
    } else if (drag == Drag::Marker) {
        // The measure is limited to 0 and up, so the second argument is what tells the strip that
        // the marker was dropped left of the grid.
        markerStrip_.Release(std::max(0, g.MeasureAt(at.x())), at.x() < g.GridLeft());
    }
}

void TrackEditorView::mouseDoubleClickEvent(QMouseEvent* event) {
    const TrackEditorGeometry g = Geometry();
    const QPoint at = event->position().toPoint();
    const TrackEditorHit hit = HitTrackEditor(g, at.x(), at.y());
    // Outside the marker strip the second press of a double-click counts as an ordinary press. A
    // quick double-click on a form header therefore switches the form and switches it back.
    if (hit.Area != TrackEditorArea::MarkerStrip) return mousePressEvent(event);
    drag_ = Drag::None;
    unsetCursor();
    markerStrip_.DoubleClick(hit.Measure, false);
}

// Returning false keeps Qt from moving the focus, so both keys arrive in keyPressEvent.
bool TrackEditorView::focusNextPrevChild(bool) {
    return false;  // Tab and Shift+Tab jump between markers
}

void TrackEditorView::JumpToMarker(bool backward) {
    const int songEnd = SongMeasureCount();
    const int target =
        MarkerJumpMeasure(firstMeasure_, backward, songEnd, hbar_->maximum() >= songEnd);
    // The bar holds its value within its range. The direct call afterwards brings the view to the
    // target even when that lies past the bar's end, and does nothing if the bar has already moved
    // it there.
    hbar_->setValue(target);
    SetFirstMeasure(target);
    const TransportState& state = GetTransportState();
    // During playback only the view moves. When stopped, the song position goes along, provided
    // that the hook is set.
    if (state.Mode.load() == kModeStopped && Calls().LocateMeasure) Calls().LocateMeasure(target);
}

// True means that the key was used up; false lets keyPressEvent hand it to the base class.
bool TrackEditorView::TrackEditorKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers & Qt::ControlModifier;
    MeasureRuler& ruler = CurrentTrackEditorSettings().Ruler;
    const bool wide = CurrentTrackEditorSettings().Forms.WideTrackArea;
    switch (key) {
        case Qt::Key_T:
            if (ctrl) return false;
            ToggleForm(kColumnTrack);
            return true;
        case Qt::Key_N:
        case Qt::Key_P:
        case Qt::Key_C:
        case Qt::Key_V:
            // The column letters work only in the wide track area, and with Ctrl they are left to
            // others.
            if (ctrl || !wide) return false;
            ToggleForm(key == Qt::Key_N   ? kColumnName
                       : key == Qt::Key_P ? kColumnProgram
                       : key == Qt::Key_C ? kColumnController
                                          : kColumnValue);
            return true;
        case Qt::Key_Minus:
        case Qt::Key_Equal:
            ruler.FromOne = key == Qt::Key_Equal;
            RedrawAll();
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            JumpToMarker(key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier));
            return true;
        case Qt::Key_Backspace:
            // Clearing needs a selection and a stopped transport. The key counts as used either
            // way, so it doesn't reach another handler when nothing is cleared.
            if (CurrentSelection().HasSelection &&
                GetTransportState().Mode.load() == kModeStopped) {
                DispatchCommand(kClearCommand);
                RedrawAll();
            }
            return true;
        default:
            // The digit becomes the ruler step, so 7 numbers by sevens, and 0 stands for 10. The
            // keys 1 and 2 aren't taken and fall through to false.
            if (key >= Qt::Key_3 && key <= Qt::Key_9) {
                ruler.Step = key - Qt::Key_0;
            } else if (key == Qt::Key_0) {
                ruler.Step = 10;
            } else {
                return false;
            }
            RedrawAll();
            return true;
    }
}

void TrackEditorView::keyPressEvent(QKeyEvent* event) {
    // Transport keys come first, so a key with a transport meaning never reaches the view's own
    // table.
    if (TakeTransportKey(Kind(), event->key(), event->modifiers())) return;
    if (TrackEditorKey(event->key(), event->modifiers())) return;
    KindView::keyPressEvent(event);
}

}  // namespace velmora
