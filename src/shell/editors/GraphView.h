#pragma once
// The graph window (kind 8): one kind of a track's data (pitch bend, channel or key pressure,
// modulation, a controller, program changes) or the song's tempo map as values against the
// editors' time axis, under a row of the tools and the Track, Channel and controller or key
// fields. The pencil draws one event per pixel column where it passes (a program change or a
// tempo per click), the eraser takes the graph's events out where it passes, the pointer selects
// with a rubber band. Events show as bars from the zero line or as crosses.
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>

#include "editors/EditContext.h"
#include "editors/GraphEdit.h"
#include "editors/SongAxis.h"
#include "shell/KindView.h"
#include "shell/editors/EditorMarkerStrip.h"
#include "shell/editors/EditorMeasureBar.h"
#include "shell/editors/EditorToolbar.h"

class QScrollBar;

namespace velmora {

class GraphView : public KindView {
    Q_OBJECT
public:
    explicit GraphView(int kind);

    void PaintKind(QPainter& painter, const QRect& area) override;
    void Scroll(bool vertical, int code) override;
    long Notify(const Notification& notification) override;
    // The window's caption changed: the kind chosen may have too.
    void RewriteHeader() override;

    GraphKind Shown() const { return shown_; }
    GraphTarget Target() const;
    EditorTool Tool() const { return tool_; }
    bool Crosses() const { return crosses_; }
    int Controller() const { return controller_; }
    int KeyNumber() const { return key_; }
    // The track and value dialogs (tests answer them); AskNumber is the controller number dialog
    // and AskKey the pitch dialog, which hands its pitch on when it is taken.
    ToolbarQuestions& Questions() { return questions_; }
    std::function<std::optional<int>(int current)>& AskNumber() { return askNumber_; }
    std::function<void(int current, std::function<void(int)> chosen)>& AskKey() { return askKey_; }
    std::function<void(int text)>& ShowText() { return showText_; }
    // The marker text question (ENTERMARKERTEXT unless a test answers).
    MarkerStripMouse::Question& MarkerQuestion() { return markerStrip_.MarkerQuestion(); }
    // The marker strip's area; empty while markers are hidden.
    QRect MarkerStripArea() const;

    TimeAxis Axis() const;
    // The measure ruler's top: below the control row, and below the marker strip while markers
    // are shown; the graph begins under the ruler.
    int RulerTop() const;
    int GraphTop() const;
    int GraphBottom() const;
    QScrollBar* MeasureScrollBar() const { return measureBar_.Bar(); }
    // The y of a row and the row under a y, as the window shows them now.
    int RowY(int row) const;
    int RowAt(int y) const;
    // Takes the kind the Windows menu chose (the scroll of the value axis follows it).
    void TakeShownKind();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    enum class Control { None, Eraser, Pencil, Pointer, Track, Channel, Number };
    enum class Drag { None, Path, Tempo, Band };

    QRect ControlRect(Control control) const;
    Control ControlAt(QPoint at) const;
    void PressControl(Control control);
    void DrawControls(QPainter& painter);
    void DrawValues(QPainter& painter, const TimeAxis& axis);
    bool MarkersShown() const;
    void DrawEvents(QPainter& painter, const TimeAxis& axis);
    void DrawTempoMap(QPainter& painter, const TimeAxis& axis);
    void DrawDrag(QPainter& painter);
    void Mark(QPainter& painter, int x, int y);
    void TempoColumn(QPoint at);
    void NameWindow();
    void WantScroll();
    void Edited();
    void Redraw();
    void Relayout();

    GraphKind shown_ = GraphKind::PitchBend;
    EditorTool tool_ = EditorTool::Pointer;
    bool crosses_ = false;
    int controller_ = 7;
    int key_ = 60;
    int playMeasure_ = -1;
    QScrollBar* vbar_;
    bool laidOutMarkers_ = false;  // whether the layout left room for the marker strip
    EditorMarkerStrip markerStrip_;
    ToolbarQuestions questions_;
    EditorMeasureBar measureBar_;
    std::function<std::optional<int>(int)> askNumber_;
    std::function<void(int, std::function<void(int)>)> askKey_;
    std::function<void(int)> showText_;
    Drag drag_ = Drag::None;
    QPoint from_;
    QPoint to_;
    GraphPath path_;
    int lastTempoColumn_ = -1;
    int wantedScroll_ = -1;
};

}  // namespace velmora
