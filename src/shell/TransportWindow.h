#pragma once
// The Transport window (kind 4): the tape buttons, the position and time counters, the thru and
// sync switches, at fixed places in a client area 394 by 66 pixels. The window draws what the
// transport commands (engine/transport/Transport.h) say and hands them its clicks and keys.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/transport/Transport.h"
#include "shell/KindView.h"
#include "shell/WindowRegistry.h"
#include "song/TimeBase.h"

class QTimer;

namespace velmora {

// The controls' client rectangles.
const Rect& TransportControlRect(int control);
// The control under a client point, or -1 (the time counter takes no clicks).
int TransportControlAt(int x, int y);

// Everything the window draws, so that a refresh redraws only what changed.
struct TransportLook {
    std::string Measure, Beat, Clock, Time, Thru, Sync;
    std::string PlayBitmap, RecordBitmap;
    std::array<bool, kTransportControls> Pressed{};
    int EditField = -1;  // the counter field being typed into, shown highlighted
    bool operator==(const TransportLook&) const = default;
};

// Where the labels over the measure, beat and clock counters go: each centred over its counter,
// pushed right as far as it takes to keep gap pixels from the one before, and all pulled back
// left if the last would pass right. Gives each label's left edge.
struct LabelSpan {
    int Centre;
    int Width;
};
std::vector<int> LayOutCounterLabels(const std::vector<LabelSpan>& labels, int gap, int right);

// pressed: the button presses the transport commands reported (Stop, Play, Record and the
// others they press and release); held: a control held down with the mouse (-1 none).
TransportLook LookOfTransport(const Transport& transport, const TransportState& state,
                              const std::array<bool, kTransportControls>& pressed);

// The Record button during a punch take: blinking before the punch-in point, lit between the
// punch points, dark after punch-out.
enum class RecordLight { Blinking, Lit, Dark };
// position: where the play position is now (measure and clock within it).
RecordLight PunchRecordLight(SongPosition position, const TransportState& state);
// The blinking buttons change at most every 100 ms.
inline constexpr int kBlinkMs = 100;
constexpr bool BlinkPhaseLit(std::int64_t nowMs) {
    return (nowMs / kBlinkMs) % 2 == 0;
}

// How Rewind and Fast forward repeat while held: one step every Wait ms; whenever Interval ms
// have passed since the last acceleration the wait drops by 1 ms and the interval by 5 ms
// (down to 5 ms).
struct RepeatPace {
    int Wait = 20;
    int Interval = 100;
    int SinceAcceleration = 0;
};
RepeatPace NextRepeat(RepeatPace pace);

// The keys of the transport (every key of the Transport and main windows; Enter, Space and the
// period keys from every window). True when the transport took the key.
bool TransportWindowKey(Transport& transport, int qtKey);

class TransportView : public KindView {
    Q_OBJECT
public:
    TransportView(int kind, Transport& transport, TransportState& state);
    void PaintKind(QPainter& painter, const QRect& area) override;
    long Notify(const Notification& notification) override;
    // The Transport has no header: its caption (the song's title) shows on the frame alone.
    void RewriteHeader() override {}
    // Redraws the controls and counters whose look changed (idle work, transport commands).
    void Refresh();
    // A button press or release reported by the transport commands.
    void Press(int control, bool pressed);
    // Blinks Key start while the start waits for the chord, and Record during a punch take.
    void Blink(std::int64_t nowMs);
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
    void Step(int control);

    Transport& transport_;
    TransportState& state_;
    std::array<bool, kTransportControls> pressed_{};
    bool keyStartLit_ = true;
    std::optional<bool> recordLit_;  // set while a punch take decides the Record button
    TransportLook drawn_;
    int held_ = -1;  // the Rewind or Fast forward control held down
    bool heldInside_ = false;
    RepeatPace pace_;
    QTimer* repeat_;
};

}  // namespace velmora
