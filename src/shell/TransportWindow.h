#pragma once
// The Transport window (kind 4): the tape buttons, the position and time counters, the thru and
// sync switches, at fixed places in a client area 394 by 66 pixels. The window only shows the
// transport and passes clicks on; what a command does belongs to the transport commands,
// reached through the routine set with SetTransportCommandCall.
#include <array>
#include <functional>
#include <string>

#include "engine/SharedBlocks.h"
#include "shell/KindView.h"
#include "shell/WindowRegistry.h"

class QTimer;

namespace velmora {

// Control and command numbers.
inline constexpr int kTransportStop = 0;
inline constexpr int kTransportPlay = 1;
inline constexpr int kTransportRecord = 2;
inline constexpr int kTransportPause = 3;
inline constexpr int kTransportRewind = 4;
inline constexpr int kTransportFastForward = 5;
inline constexpr int kTransportPunch = 6;
inline constexpr int kTransportKeyStart = 7;
inline constexpr int kTransportThru = 8;
inline constexpr int kTransportAutoReturn = 9;
inline constexpr int kTransportCountIn = 10;
inline constexpr int kTransportClick = 11;
inline constexpr int kTransportMeasureField = 12;
inline constexpr int kTransportBeatField = 13;
inline constexpr int kTransportClockField = 14;
inline constexpr int kTransportTimeCounter = 15;
inline constexpr int kTransportSync = 16;
inline constexpr int kTransportControls = 17;

// The controls' client rectangles.
const Rect& TransportControlRect(int control);
// The control under a client point, or -1.
int TransportControlAt(int x, int y);

// The program's side of the transport, as the window shows it.
struct TransportFlags {
    bool EngineRunning = false;
    bool Paused = false;
    bool PunchMode = false;
    bool KeyStart = false;
    bool AutoReturn = false;
    bool CountIn = false;
    bool RecordArmed = false;     // Record pressed and the start held back
    bool KeyStartLit = true;      // the blinking phase of Key start while it waits
};

// Everything the window draws, so that a refresh redraws only what changed.
struct TransportLook {
    std::string Measure, Beat, Clock, Time, Thru, Sync;
    std::string PlayBitmap, RecordBitmap;
    std::array<bool, kTransportControls> Pressed{};
    bool operator==(const TransportLook&) const = default;
};

TransportLook LookOfTransport(const TransportState& transport, const SetupBlock& setup,
                              const TransportFlags& flags);
// "%02d:%02d:%02d:%02d" of the time code; while running the frame byte holds tenths of a
// second, shown as frames; with time-code sync the lowest bit of the frames is cleared.
std::string TimeCounterText(std::uint32_t smpte, bool running, int framesPerSecond,
                            bool timeCodeSync);

// How Rewind and Fast forward repeat while held: one step every Wait ms; whenever Interval ms
// have passed since the last acceleration the wait drops by 1 ms and the interval by 5 ms
// (down to 5 ms).
struct RepeatPace {
    int Wait = 20;
    int Interval = 100;
    int SinceAcceleration = 0;
};
RepeatPace NextRepeat(RepeatPace pace);

// The transport commands: command number (the control's) and whether it was a double click
// (or a fast step). Until set, clicks do nothing.
using TransportCommandCall = std::function<void(int command, bool fast)>;
void SetTransportCommandCall(TransportCommandCall call);
// Where the window reads the program's side of the transport; until set, from the mode only.
void SetTransportFlagsSource(std::function<TransportFlags()> source);

class TransportView : public KindView {
    Q_OBJECT
public:
    TransportView(int kind, TransportState& transport, const SetupBlock& setup);
    void PaintKind(QPainter& painter, const QRect& area) override;
    long Notify(const Notification& notification) override;
    // Redraws the controls and counters whose look changed (idle work).
    void Refresh();
    const TransportLook& Drawn() const { return drawn_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TransportLook Look() const;
    void DrawControl(QPainter& painter, const TransportLook& look, int control);
    void DrawFrame(QPainter& painter);
    void RepeatStep();
    void Run(int command, bool fast);

    TransportState& transport_;
    const SetupBlock& setup_;
    TransportLook drawn_;
    int held_ = -1;  // the Rewind or Fast forward control held down
    RepeatPace pace_;
    QTimer* repeat_;
};

}  // namespace velmora
