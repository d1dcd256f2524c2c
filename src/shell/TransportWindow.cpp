/*
 * Draws the transport panel and turns clicks, held buttons, keys and MIDI transport messages into
 * calls on Transport. LookOfTransport gathers what the panel should show into a TransportLook, and
 * the view's Look lays the mouse-hold and blinking states over it. PaintKind draws a look in full,
 * while Refresh compares a new one with drawn_, the look last painted, and redraws only the
 * controls that differ. The control number ties it together: it indexes the rectangles, the bitmap
 * names and the pressed flags.
 */
#include "shell/TransportWindow.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <cstdio>
#include <limits>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/Bitmaps.h"
#include "shell/Drawing.h"
#include "shell/TransportBitmaps.h"
#include "shell/Windows.h"
#include "song/SharedBlocks.h"
#include "song/Smpte.h"
#include "song/TimeBase.h"

namespace velmora {

namespace {

// Indexed by control number, so the rows must stay in the order of the control ids. The same
// rectangles serve for drawing and for finding the control under the mouse.
const std::array<Rect, kTransportControls> kRects = {{
    {174, 33, 218, 62},  // Stop
    {174, 2, 218, 30},   // Play
    {224, 33, 268, 62},  // Record
    {124, 33, 168, 62},  // Pause
    {124, 2, 168, 30},   // Rewind
    {224, 2, 268, 30},   // Fast forward
    {278, 2, 311, 30},   // Punch
    {318, 2, 351, 30},   // Key start
    {358, 2, 391, 30},   // Thru
    {318, 33, 351, 62},  // Auto return
    {278, 33, 311, 47},  // Count-in
    {278, 47, 311, 62},  // Click
    {10, 13, 55, 29},    // Measure counter
    {55, 13, 75, 29},    // Beat counter
    {75, 13, 103, 29},   // Clock counter
    {2, 36, 118, 62},    // Time counter
    {358, 33, 391, 62},  // Sync
}};

// The null entries are the controls drawn as text: Thru, the counters and Sync. DrawControl
// returns before it reads a name for them, which it must, as a string_view cannot be built from
// null.
const char* const kBitmaps[kTransportControls] = {
    "bmStop", "bmPlay",  "bmRecord", "bmPause", "bmRewind", "bmFF",  "bmPunch", "bmKey", nullptr,
    "bmAuto", "bmCount", "bmClick",  nullptr,   nullptr,    nullptr, nullptr,   nullptr};

// Messages 1027 from the MIDI transport keys: 0 Play, 1 Stop, 2 Record, 3 Rewind,
// 4 Fast forward, 5 Pause.
constexpr int kMidiKeyCommands[6] = {kTransportPlay,   kTransportStop,        kTransportRecord,
                                     kTransportRewind, kTransportFastForward, kTransportPause};

QString Qs(const std::string& s) {
    return QString::fromStdString(s);
}
QString Qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

QRect ToQRect(const Rect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// Relies on the four counter ids being consecutive, from measure to time.
bool IsCounter(int control) {
    return control >= kTransportMeasureCounter && control <= kTransportTimeCounter;
}

// Returns the colon-separated part with the given index, counted from 0. For "12:3:045" and index
// 2 the start moves to 3 and then to 5; no colon follows, so the rest, "045", is returned. A part
// that isn't there gives an empty string.
std::string Field(const std::string& mbc, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = mbc.find(':', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    const std::size_t end = mbc.find(':', start);
    return mbc.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

// A number out of range gets a static default rectangle, so the returned reference stays valid.
const Rect& TransportControlRect(int control) {
    static const Rect none{};
    return control >= 0 && control < kTransportControls ? kRects[control] : none;
}

// Returns the control under the point, or -1. Right and bottom edges are exclusive, so touching
// rectangles don't compete: (280, 47) is below Count-in, which ends at 47, and falls in Click,
// which starts there.
int TransportControlAt(int x, int y) {
    for (int c = 0; c < kTransportControls; ++c) {
        if (c == kTransportTimeCounter) continue;  // the time counter takes no clicks
        const Rect& r = kRects[c];
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return c;
    }
    return -1;
}

TransportLook LookOfTransport(const Transport& transport, const TransportState& state,
                              const std::array<bool, kTransportControls>& pressed) {
    TransportLook look;
    const std::string mbc = transport.PositionText();
    look.Measure = Field(mbc, 0);
    look.Beat = Field(mbc, 1);
    look.Clock = Field(mbc, 2);
    look.Time = transport.TimeText();
    // A counter field being typed into shows the value typed so far.
    look.EditField = transport.EditField();
    // The value is padded with zeros to the field's width: a typed 7 shows as "0007" in the
    // measure, "07" in the beat and "007" in the clock. If no field is being edited, the text is
    // made but not used.
    char typed[16];
    std::snprintf(typed, sizeof typed, "%0*d",
                  look.EditField == kTransportMeasureCounter ? 4
                  : look.EditField == kTransportBeatCounter  ? 2
                                                             : 3,
                  transport.EditValue());
    if (look.EditField == kTransportMeasureCounter) look.Measure = typed;
    if (look.EditField == kTransportBeatCounter) look.Beat = typed;
    if (look.EditField == kTransportClockCounter) look.Clock = typed;
    look.Thru = transport.ThruText();
    look.Sync = transport.SyncText();
    // Any mode numbered from kModeRecording upwards counts as recording, so the order of the mode
    // values matters here.
    const bool recording = state.Mode.load() >= kModeRecording;
    const bool running = transport.EngineRunning();
    look.PlayBitmap = running ? (recording ? "bmPlayRec" : "bmPlaying") : "bmPlay";
    // Record is armed while the start waits for the key-start chord.
    look.RecordBitmap = recording && transport.KeyStartWaiting() ? "bmRecordOn" : "bmRecord";
    // Starts from the caller's flags, which Stop, Play, Record, Rewind and Fast forward keep. The
    // switches below take their state from the transport instead, and Key start shows pressed for
    // either reason.
    look.Pressed = pressed;
    look.Pressed[kTransportPause] = transport.Paused();
    look.Pressed[kTransportPunch] = transport.PunchMode();
    look.Pressed[kTransportKeyStart] = pressed[kTransportKeyStart] || transport.KeyStart();
    look.Pressed[kTransportThru] = state.ThruOn.load() != 0;
    look.Pressed[kTransportAutoReturn] = transport.AutoReturn();
    look.Pressed[kTransportCountIn] = transport.CountIn();
    look.Pressed[kTransportClick] = state.ClickOn.load() != 0;
    // The counters and Sync have no lasting pressed state, so whatever the caller passed for them
    // is dropped.
    for (int c = kTransportMeasureCounter; c < kTransportControls; ++c)
        if (c != kTransportThru) look.Pressed[c] = false;
    return look;
}

// Blinks before the punch-in point, is lit from it up to but not including the punch-out point,
// and is dark from there on. With punch-in at measure 2 and punch-out at measure 4, both at clock
// 0, measure 1 blinks, measures 2 and 3 are lit and measure 4 is dark.
RecordLight PunchRecordLight(SongPosition position, const TransportState& state) {
    // Packs a position into one number that sorts by measure first: measure 3 clock 0 gives
    // 196608, above measure 2 clock 100 with 131172. This holds while the clock stays within 0 to
    // 65535.
    const auto at = [](int measure, int clock) { return (std::int64_t{measure} << 16) | clock; };
    const std::int64_t now = at(position.Measure, position.Clock);
    const std::int64_t in = at(state.PunchInMeasure.load(), state.PunchInClock.load());
    const std::int64_t out = at(state.PunchOutMeasure.load(), state.PunchOutClock.load());
    if (now < in) return RecordLight::Blinking;
    if (now < out) return RecordLight::Lit;
    return RecordLight::Dark;
}

// Speeds up a held button. The waits add up until they reach Interval; then the sum restarts at 0,
// Wait drops by 1 but not below 1, and Interval by 5 but not below 5. From Wait 10 and Interval
// 12, the first call only adds 10; the second reaches 20 and gives Wait 9 and Interval 7; the
// third gives Wait 8 and Interval 5.
RepeatPace NextRepeat(RepeatPace pace) {
    pace.SinceAcceleration += pace.Wait;
    if (pace.SinceAcceleration >= pace.Interval) {
        pace.SinceAcceleration = 0;
        if (pace.Wait > 1) --pace.Wait;
        if (pace.Interval > 5) pace.Interval = std::max(5, pace.Interval - 5);
    }
    return pace;
}

// Centres the labels, pushes each one right until it clears its left neighbour by the gap, then
// moves the whole row left by whatever sticks out past the right limit. With centres 32, 65 and
// 89, widths 40, 26 and 34, gap 4 and limit 118, the lefts become 12, 56 and 86. The last label
// ends at 120, so the row moves by 2 to 10, 54 and 84. Labels must come in order from left to
// right; nothing limits the row on the left.
std::vector<int> LayOutCounterLabels(const std::vector<LabelSpan>& labels, int gap, int right) {
    std::vector<int> lefts;
    int next = std::numeric_limits<int>::min();
    for (const LabelSpan& label : labels) {
        int left = label.Centre - label.Width / 2;
        if (!lefts.empty()) left = std::max(left, next);
        lefts.push_back(left);
        next = left + label.Width + gap;
    }
    if (!lefts.empty()) {
        const int over = lefts.back() + labels.back().Width - right;
        if (over > 0) {
            for (int& left : lefts) left -= over;
        }
    }
    return lefts;
}

// Returns whether the key was used. During a counter edit, digits and editing keys go to the
// counter first; others, such as Space, still fall through to their transport meaning. Enter and
// the period therefore depend on the edit: Enter goes to the counter as '\r' or else to the
// transport, and the period goes to the counter as '.' or else begins an edit.
bool TransportWindowKey(Transport& transport, int qtKey) {
    using Key = Transport::Key;
    const bool editing = transport.EditField() >= 0;
    if (editing) {
        char c = 0;
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            c = static_cast<char>('0' + qtKey - Qt::Key_0);
        if (qtKey == Qt::Key_Backspace) c = '\b';
        if (qtKey == Qt::Key_Plus) c = '+';
        if (qtKey == Qt::Key_Minus) c = '-';
        if (qtKey == Qt::Key_Period) c = '.';
        if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) c = '\r';
        if (c != 0) {
            transport.CounterKey(c);
            return true;
        }
    }
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            transport.TransportKey(Key::Enter);
            return true;
        case Qt::Key_Space:
            transport.TransportKey(Key::Space);
            return true;
        case Qt::Key_Home:
            transport.TransportKey(Key::Home);
            return true;
        case Qt::Key_End:
            transport.TransportKey(Key::End);
            return true;
        case Qt::Key_Left:
            transport.TransportKey(Key::Left);
            return true;
        case Qt::Key_Down:
            transport.TransportKey(Key::Down);
            return true;
        case Qt::Key_Up:
            transport.TransportKey(Key::Up);
            return true;
        case Qt::Key_Right:
            transport.TransportKey(Key::Right);
            return true;
        case Qt::Key_Period:
            // The period keys step through the counter fields, starting at the measure.
            transport.BeginCounterEdit(kTransportMeasureCounter);
            return true;
        default:
            return false;
    }
}

TransportView::TransportView(int kind, Transport& transport, TransportState& state)
    : KindView(kind), transport_(transport), state_(state), repeat_(new QTimer(this)) {
    AddTransportBitmaps();
    // Single shot, because each step starts it again with a new, possibly shorter wait.
    repeat_->setSingleShot(true);
    connect(repeat_, &QTimer::timeout, this, &TransportView::RepeatStep);
}

// Later lines win over earlier ones. A held button shows pressed only while the pointer is on it,
// and an empty recordLit_ leaves Record as LookOfTransport set it.
TransportLook TransportView::Look() const {
    TransportLook look = LookOfTransport(transport_, state_, pressed_);
    if (held_ >= 0) look.Pressed[held_] = heldInside_;
    if (transport_.KeyStartWaiting()) look.Pressed[kTransportKeyStart] = keyStartLit_;
    if (recordLit_) look.Pressed[kTransportRecord] = *recordLit_;
    return look;
}

// Works out the blinking lights for the given time. It has to be called repeatedly for them to
// blink; Refresh then repaints only what changed phase.
void TransportView::Blink(std::int64_t nowMs) {
    const bool phase = BlinkPhaseLit(nowMs);
    keyStartLit_ = !transport_.KeyStartWaiting() || phase;
    if (transport_.EngineRunning() && state_.Mode.load() == kModePunchRecording) {
        SongConductor conductor(Conductor());
        // The state's measure and beat are raised by 1 to match MbcTime's numbering. If no
        // position belongs to that time, the start of the current measure is used, so the light
        // still has something to go by.
        const std::optional<SongPosition> now = PositionOfMbc(
            conductor,
            MbcTime{state_.Measure.load() + 1, state_.Beat.load() + 1, state_.BeatClock.load()});
        switch (PunchRecordLight(now.value_or(SongPosition{state_.Measure.load(), 0}), state_)) {
            case RecordLight::Blinking:
                recordLit_ = phase;
                break;
            case RecordLight::Lit:
                recordLit_ = true;
                break;
            case RecordLight::Dark:
                recordLit_ = false;
                break;
        }
    } else {
        // Outside punch recording the override is removed, otherwise the last light would stay on
        // the button.
        recordLit_.reset();
    }
    Refresh();
}

// The flag stays until a call with false clears it. Numbers outside the control range are ignored.
void TransportView::Press(int control, bool pressed) {
    if (control < 0 || control >= kTransportControls) return;
    pressed_[control] = pressed;
    Refresh();
}

void TransportView::DrawFrame(QPainter& painter) {
    painter.fillRect(rect(), ButtonFaceColour());
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(120, 0, 120, 66);
    painter.drawLine(272, 0, 272, 66);
    painter.drawLine(0, 32, 120, 32);
    QFont labelFont = SmallFont();
    labelFont.setPixelSize(9);
    painter.setFont(labelFont);
    painter.setPen(ButtonTextColour());
    // The labels would touch ("Measure BeatClock") centred over the narrow beat and clock
    // counters: they keep a gap between them.
    const int labels[3] = {kTextMeasureLabel, kTextBeatLabel, kTextClockLabel};
    // Measured with the same font that the painter uses, so the widths match the drawn text.
    const QFontMetrics metrics(labelFont);
    std::vector<LabelSpan> spans;
    for (int i = 0; i < 3; ++i) {
        const Rect& r = kRects[kTransportMeasureCounter + i];
        spans.push_back(
            {(r.Left + r.Right) / 2, metrics.horizontalAdvance(Qs(LoadText(labels[i])))});
    }
    // The limit of 118 keeps the last label clear of the vertical line at 120.
    const std::vector<int> lefts = LayOutCounterLabels(spans, 4, 118);
    for (int i = 0; i < 3; ++i) {
        const int top = kRects[kTransportMeasureCounter + i].Top;
        painter.drawText(QRect(lefts[static_cast<std::size_t>(i)], 0,
                               spans[static_cast<std::size_t>(i)].Width + 1, top),
                         Qt::AlignLeft | Qt::AlignVCenter, Qs(LoadText(labels[i])));
    }
    const Rect& t = kRects[kTransportTimeCounter];
    painter.drawText(QRect(t.Left, t.Top - 2, t.Width(), 12), Qt::AlignCenter,
                     Qs(LoadText(kTextTimeLabel)));
}

// Draws one control in one of three ways: a counter as a text box, Thru and Sync as text buttons,
// and the rest as buttons with a centred bitmap.
void TransportView::DrawControl(QPainter& painter, const TransportLook& look, int control) {
    const Rect& r = kRects[control];
    const bool pressed = look.Pressed[control];
    if (IsCounter(control)) {
        const std::string* text = control == kTransportMeasureCounter ? &look.Measure
                                  : control == kTransportBeatCounter  ? &look.Beat
                                  : control == kTransportClockCounter ? &look.Clock
                                                                      : &look.Time;
        QRect box = ToQRect(r);
        // The time box takes only the lower part of its rectangle, from y 47 to 62, leaving room
        // for the label that DrawFrame puts above it.
        if (control == kTransportTimeCounter)
            box = QRect(r.Left + 8, r.Top + 11, r.Width() - 16, 15);
        const bool editing = control == look.EditField;
        const QPalette palette = QApplication::palette();
        // Save and restore keep the counter's font and pen from carrying over to whatever is drawn
        // next.
        painter.save();
        painter.fillRect(box, editing ? palette.color(QPalette::Highlight) : WindowColour());
        painter.setPen(ButtonShadowColour());
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        QFont counter("DejaVu Sans Mono");
        counter.setPixelSize(12);
        painter.setFont(counter);
        painter.setPen(editing ? palette.color(QPalette::HighlightedText) : WindowTextColour());
        painter.drawText(box, Qt::AlignCenter, Qs(*text));
        painter.restore();
        return;
    }
    if (control == kTransportThru || control == kTransportSync) {
        const std::string& text = control == kTransportThru ? look.Thru : look.Sync;
        if (pressed)
            PressedTextButton(&painter, r, 0, 0, text, true, true);
        else
            TextButton(&painter, r, 0, 0, text, true, true);
        return;
    }
    std::string_view name = kBitmaps[control];
    if (control == kTransportPlay) name = look.PlayBitmap;
    if (control == kTransportRecord) name = look.RecordBitmap;
    const QImage* image = FindBitmap(name);
    const int bw = image ? image->width() : 0, bh = image ? image->height() : 0;
    // Centres the picture: Stop's button is 44 by 29 and its bitmap 16 by 16, so it sits at (14,
    // 6). The pressed face moves it by one pixel each way. A bitmap that isn't found counts as
    // size 0.
    const int x = (r.Width() - bw) / 2, y = (r.Height() - bh) / 2;
    if (pressed)
        PressedButton(&painter, r, x + 1, y + 1, name, false, true);
    else
        RaisedButton(&painter, r, QPoint(x, y), name, true);
}

void TransportView::PaintKind(QPainter& painter, const QRect&) {
    const TransportLook look = Look();
    DrawFrame(painter);
    for (int c = 0; c < kTransportControls; ++c) DrawControl(painter, look, c);
    // Records what is now on screen, which the next Refresh compares against.
    drawn_ = look;
}

// Paints directly into the window, outside a paint event. If there is no painter to draw with,
// drawn_ stays as it was, so the differences are still there for a later call. The draw window
// that was selected before is put back at the end, since the caller may be in the middle of using
// it.
void TransportView::Refresh() {
    const TransportLook look = Look();
    if (look == drawn_) return;
    WindowRecord* saved = CurrentDrawWindow();
    QPainter* dc = SelectDrawWindow(&ProgramWindows().Record(Kind()));
    if (dc) {
        for (int c = 0; c < kTransportControls; ++c) {
            const bool counterChanged =
                (c == kTransportMeasureCounter && look.Measure != drawn_.Measure) ||
                (c == kTransportBeatCounter && look.Beat != drawn_.Beat) ||
                (c == kTransportClockCounter && look.Clock != drawn_.Clock) ||
                (c == kTransportTimeCounter && look.Time != drawn_.Time);
            // Comparing the edit field for each control redraws both sides of a move: going from
            // measure to beat, the measure loses its highlight and the beat gains it.
            const bool faceChanged =
                look.Pressed[c] != drawn_.Pressed[c] ||
                ((c == look.EditField) != (c == drawn_.EditField)) ||
                (c == kTransportPlay && look.PlayBitmap != drawn_.PlayBitmap) ||
                (c == kTransportRecord && look.RecordBitmap != drawn_.RecordBitmap) ||
                (c == kTransportThru && look.Thru != drawn_.Thru) ||
                (c == kTransportSync && look.Sync != drawn_.Sync);
            if (counterChanged || faceChanged) DrawControl(*dc, look, c);
        }
        drawn_ = look;
    }
    SelectDrawWindow(saved);
}

// Returns 1 for a MIDI transport key code below 6, which it passes on, and 0 for anything else.
long TransportView::Notify(const Notification& n) {
    if (n.Message == kMsgMidiInput && n.WParam < 6) {
        transport_.MidiKey(n.WParam, false);
        Refresh();
        return 1;
    }
    return 0;
}

void TransportView::Step(int control) {
    if (control == kTransportFastForward && transport_.EngineRunning())
        transport_.FastForwardStep();  // plays fast instead of moving
    else
        transport_.TransportCommand(control, false);
}

// Rewind and Fast forward start a hold that lasts until the release; the other controls act once,
// on the press. A point on no control, or on the time counter, does nothing.
void TransportView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const int c = TransportControlAt(at.x(), at.y());
    if (c < 0) return;
    if (c == kTransportRewind || c == kTransportFastForward) {
        // One step at once, then repeating while held.
        held_ = c;
        heldInside_ = true;
        pace_ = RepeatPace{};
        Step(c);
        Refresh();
        repeat_->start(pace_.Wait);
        return;
    }
    transport_.TransportCommand(c, false);
    Refresh();
}

// Qt sends this in place of the second press, so the first click has already run the command with
// false. No hold starts here, even on Rewind, and the release that follows finds held_ negative
// and returns.
void TransportView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const int c = TransportControlAt(at.x(), at.y());
    if (c < 0) return;
    transport_.TransportCommand(c, true);
    Refresh();
}

// Ends a hold. The timer stops first so that no further step follows, and held_ is cleared before
// Refresh, or Look would go on showing the button by the hold.
void TransportView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || held_ < 0) return;
    repeat_->stop();
    if (held_ == kTransportFastForward && transport_.EngineRunning())
        transport_.FastForwardRelease();
    held_ = -1;
    // The position moved: the transport recomputes it and the counters follow.
    transport_.Relocate(false);
    Refresh();
}

// Runs for as long as the button is held. With the pointer outside, the step is skipped but the
// timer and the speeding-up go on, so moving back resumes at the faster pace.
void TransportView::RepeatStep() {
    if (held_ < 0) return;
    const QPoint at = mapFromGlobal(QCursor::pos());
    heldInside_ = TransportControlAt(at.x(), at.y()) == held_;
    if (heldInside_) Step(held_);
    Refresh();  // shown released while the pointer is outside
    pace_ = NextRepeat(pace_);
    repeat_->start(pace_.Wait);
}

}  // namespace velmora
