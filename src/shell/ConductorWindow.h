#pragma once
// The Conductor window (kind 5): the meter and tempo at the play position and the song's tempo
// offset, in a client area of fixed places: the offset line "Offset Tempo = " and the effective
// tempo, the offset scroll bar (-100 to 100) under it, the meter button (opens Change Conductor
// while the engine is stopped) and the tempo button (the offset back to 0 after 333 ms, also
// while playing). The offset's rules are files/TempoOffset.h.
#include <string>

#include "engine/transport/Transport.h"
#include "files/TempoOffset.h"
#include "shell/KindView.h"
#include "shell/WindowRegistry.h"

class QScrollBar;
class QTimer;

namespace velmora {

// The controls' client rectangles.
inline constexpr Rect kOffsetLineRect{6, 1, 159, 12};
inline constexpr Rect kOffsetBarRect{6, 16, 159, 33};
inline constexpr Rect kMeterButtonRect{6, 37, 77, 62};
inline constexpr Rect kTempoButtonRect{90, 37, 159, 62};
inline constexpr int kTempoResetMs = 333;

// The scroll bar's action (a QAbstractSlider action) as the offset's rules name it.
OffsetScroll OffsetScrollOf(int sliderAction);

class ConductorView : public KindView {
    Q_OBJECT
public:
    ConductorView(int kind, Transport& transport);
    void PaintKind(QPainter& painter, const QRect& area) override;
    // The conductor's window shows no header: its caption is on the frame.
    void RewriteHeader() override {}
    // Repaints when the tempo, beat or meter at the play position changed (idle work); the
    // paint hands the engine the offset for the new tempo.
    void Refresh();
    // Works the offset out again and redraws the offset line and the scroll bar.
    void RefreshOffset();
    QScrollBar* OffsetBar() const { return bar_; }
    // A press at a client point, as the mouse gives it.
    void PressAt(int x, int y);
    bool ResetPending() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Scrolled(int action);
    void DrawOffsetLine(QPainter& painter);
    void DrawMeterButton(QPainter& painter);
    void DrawTempoButton(QPainter& painter);
    void Repaint();

    Transport& transport_;
    QScrollBar* bar_;
    QTimer* reset_;
    ConductorAtPosition shown_;
    std::string effective_;
    bool meterPressed_ = false;
    bool tempoPressed_ = false;
};

// ApplyTempoOffset, then the offset line of the Conductor window when it is shown (after a song
// was loaded, made, closed or switched to, after Change Conductor, when fast forward is let go).
void RefreshTempoOffset();

}  // namespace velmora
