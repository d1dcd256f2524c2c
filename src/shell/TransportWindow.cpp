#include "shell/TransportWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <cstdio>

#include "resources/StringTable.h"
#include "shell/Bitmaps.h"
#include "shell/Drawing.h"
#include "shell/TransportBitmaps.h"
#include "shell/Windows.h"
#include "song/Smpte.h"
#include "song/TimeBase.h"

namespace velmora {

namespace {

constexpr int kTextMeasureLabel = 676;
constexpr int kTextBeatLabel = 591;
constexpr int kTextClockLabel = 801;
constexpr int kTextTimeLabel = 615;
constexpr int kTextThru = 616;
constexpr int kTextInternal = 617;
constexpr int kTextSyncLine = 621;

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

const char* const kBitmaps[kTransportControls] = {
    "bmStop", "bmPlay", "bmRecord", "bmPause", "bmRewind", "bmFF", "bmPunch", "bmKey",
    nullptr,  "bmAuto", "bmCount", "bmClick", nullptr, nullptr, nullptr, nullptr, nullptr};

// Messages 1027 from the MIDI transport keys: 0 Play, 1 Stop, 2 Record, 3 Rewind,
// 4 Fast forward, 5 Pause.
constexpr int kMidiKeyCommands[6] = {kTransportPlay,   kTransportStop,        kTransportRecord,
                                     kTransportRewind, kTransportFastForward, kTransportPause};

TransportCommandCall& CommandCall() {
    static TransportCommandCall call;
    return call;
}

std::function<TransportFlags()>& FlagsSource() {
    static std::function<TransportFlags()> source;
    return source;
}

QString Qs(const std::string& s) { return QString::fromStdString(s); }
QString Qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

QRect ToQRect(const Rect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

bool IsCounter(int control) {
    return control >= kTransportMeasureField && control <= kTransportTimeCounter;
}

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

const Rect& TransportControlRect(int control) {
    static const Rect none{};
    return control >= 0 && control < kTransportControls ? kRects[control] : none;
}

int TransportControlAt(int x, int y) {
    for (int c = 0; c < kTransportControls; ++c) {
        if (c == kTransportTimeCounter) continue;  // the time counter takes no clicks
        const Rect& r = kRects[c];
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return c;
    }
    return -1;
}

std::string TimeCounterText(std::uint32_t smpte, bool running, int framesPerSecond,
                            bool timeCodeSync) {
    SmpteTime t = UnpackSmpte(smpte);
    if (running) t.Frames = t.Frames * framesPerSecond / 10;
    if (timeCodeSync) t.Frames &= ~1;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", t.Hours, t.Minutes, t.Seconds,
                  t.Frames);
    return text;
}

TransportLook LookOfTransport(const TransportState& transport, const SetupBlock& setup,
                              const TransportFlags& flags) {
    TransportLook look;
    const int mode = transport.Mode.load();
    const bool running = flags.EngineRunning;
    const bool heldForKey = running && flags.KeyStart && flags.RecordArmed;
    const int clock = running && flags.KeyStart ? 0 : transport.BeatClock.load();
    const std::string mbc =
        FormatMbc(transport.Measure.load() + 1, transport.Beat.load() + 1, clock);
    look.Measure = Field(mbc, 0);
    look.Beat = Field(mbc, 1);
    look.Clock = Field(mbc, 2);
    look.Time = TimeCounterText(transport.Smpte.load(), running, SmpteFramesPerSecond(setup),
                                setup.SyncSource >= 2);

    const int port = transport.ThruPort.load();
    std::string thru(LoadText(kTextThru));
    thru += port == 1 ? 'B' : 'A';
    thru += transport.ThruMask.load() == 0xF0 ? std::to_string(transport.ThruChannel.load() + 1)
                                              : std::string("-");
    look.Thru = thru;
    const int source = setup.SyncSource > 2 ? 2 : setup.SyncSource;
    look.Sync = std::string(LoadText(kTextInternal + source)) + std::string(LoadText(kTextSyncLine));

    look.PlayBitmap = running ? (mode >= kModeRecording ? "bmPlayRec" : "bmPlaying") : "bmPlay";
    look.RecordBitmap = flags.RecordArmed ? "bmRecordOn" : "bmRecord";
    look.Pressed[kTransportPlay] = running && !heldForKey;
    look.Pressed[kTransportRecord] = running && mode >= kModeRecording && !heldForKey;
    look.Pressed[kTransportPause] = flags.Paused;
    look.Pressed[kTransportPunch] = flags.PunchMode;
    look.Pressed[kTransportKeyStart] = flags.KeyStart && flags.KeyStartLit;
    look.Pressed[kTransportThru] = transport.ThruOn.load() != 0;
    look.Pressed[kTransportAutoReturn] = flags.AutoReturn;
    look.Pressed[kTransportCountIn] = flags.CountIn;
    look.Pressed[kTransportClick] = transport.ClickOn.load() != 0;
    return look;
}

RepeatPace NextRepeat(RepeatPace pace) {
    pace.SinceAcceleration += pace.Wait;
    if (pace.SinceAcceleration >= pace.Interval) {
        pace.SinceAcceleration = 0;
        if (pace.Wait > 1) --pace.Wait;
        if (pace.Interval > 5) pace.Interval = std::max(5, pace.Interval - 5);
    }
    return pace;
}

void SetTransportCommandCall(TransportCommandCall call) { CommandCall() = std::move(call); }

void SetTransportFlagsSource(std::function<TransportFlags()> source) {
    FlagsSource() = std::move(source);
}

TransportView::TransportView(int kind, TransportState& transport, const SetupBlock& setup)
    : KindView(kind), transport_(transport), setup_(setup), repeat_(new QTimer(this)) {
    AddTransportBitmaps();
    repeat_->setSingleShot(true);
    connect(repeat_, &QTimer::timeout, this, &TransportView::RepeatStep);
}

TransportLook TransportView::Look() const {
    TransportFlags flags;
    if (FlagsSource()) {
        flags = FlagsSource()();
    } else {
        flags.EngineRunning = transport_.Mode.load() != kModeStopped;
    }
    TransportLook look = LookOfTransport(transport_, setup_, flags);
    if (held_ >= 0) {
        const QPoint at = mapFromGlobal(QCursor::pos());
        look.Pressed[held_] = TransportControlAt(at.x(), at.y()) == held_;
    }
    return look;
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
    const int labels[3] = {kTextMeasureLabel, kTextBeatLabel, kTextClockLabel};
    for (int i = 0; i < 3; ++i) {
        const Rect& r = kRects[kTransportMeasureField + i];
        painter.drawText(QRect(r.Left - 4, 0, r.Width() + 8, r.Top), Qt::AlignCenter,
                         Qs(LoadText(labels[i])));
    }
    const Rect& t = kRects[kTransportTimeCounter];
    painter.drawText(QRect(t.Left, t.Top - 2, t.Width(), 12), Qt::AlignCenter,
                     Qs(LoadText(kTextTimeLabel)));
}

void TransportView::DrawControl(QPainter& painter, const TransportLook& look, int control) {
    const Rect& r = kRects[control];
    const bool pressed = look.Pressed[control];
    if (IsCounter(control)) {
        const std::string* text = control == kTransportMeasureField ? &look.Measure
                                  : control == kTransportBeatField  ? &look.Beat
                                  : control == kTransportClockField ? &look.Clock
                                                                    : &look.Time;
        QRect box = ToQRect(r);
        if (control == kTransportTimeCounter) box = QRect(r.Left + 8, r.Top + 11, r.Width() - 16, 15);
        painter.save();
        painter.fillRect(box, WindowColour());
        painter.setPen(ButtonShadowColour());
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        QFont counter("DejaVu Sans Mono");
        counter.setPixelSize(12);
        painter.setFont(counter);
        painter.setPen(WindowTextColour());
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
    drawn_ = look;
}

void TransportView::Refresh() {
    const TransportLook look = Look();
    if (look == drawn_) return;
    WindowRecord* saved = CurrentDrawWindow();
    QPainter* dc = SelectDrawWindow(&ProgramWindows().Record(Kind()));
    if (dc) {
        for (int c = 0; c < kTransportControls; ++c) {
            const bool counterChanged =
                (c == kTransportMeasureField && look.Measure != drawn_.Measure) ||
                (c == kTransportBeatField && look.Beat != drawn_.Beat) ||
                (c == kTransportClockField && look.Clock != drawn_.Clock) ||
                (c == kTransportTimeCounter && look.Time != drawn_.Time);
            const bool faceChanged =
                look.Pressed[c] != drawn_.Pressed[c] ||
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

long TransportView::Notify(const Notification& n) {
    if (n.Message == kMsgMidiInput && n.WParam < 6) {
        Run(kMidiKeyCommands[n.WParam], false);
        return 1;
    }
    return 0;
}

void TransportView::Run(int command, bool fast) {
    if (CommandCall()) CommandCall()(command, fast);
    Refresh();
}

void TransportView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int c = TransportControlAt(event->position().toPoint().x(),
                                     event->position().toPoint().y());
    if (c < 0) return;
    if (c == kTransportRewind || c == kTransportFastForward) {
        // One step at once, then repeating while held.
        held_ = c;
        pace_ = RepeatPace{};
        Run(c, false);
        repeat_->start(pace_.Wait);
        return;
    }
    Run(c, false);
}

void TransportView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int c = TransportControlAt(event->position().toPoint().x(),
                                     event->position().toPoint().y());
    if (c >= 0) Run(c, true);
}

void TransportView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || held_ < 0) return;
    repeat_->stop();
    held_ = -1;
    Refresh();
}

void TransportView::RepeatStep() {
    if (held_ < 0) return;
    const QPoint at = mapFromGlobal(QCursor::pos());
    if (TransportControlAt(at.x(), at.y()) == held_) {
        Run(held_, false);
    } else {
        Refresh();  // shown released while the pointer is outside
    }
    pace_ = NextRepeat(pace_);
    repeat_->start(pace_.Wait);
}

}  // namespace velmora
