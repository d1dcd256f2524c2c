#pragma once
// The Track Editor (window kind 1): the track rows with their switches and settings, the grid of
// measures that hold data, the measure ruler and the marker strip, drawn over QPainter with the
// layout of TrackEditorLayout. Clicks go to TrackColumnAction, drags over the grid make the
// selection in whole measures, a drag of a track number moves the track, and the marker strip
// adds, renames, moves and deletes markers.
#include <QPoint>
#include <map>
#include <optional>

#include "shell/KindView.h"
#include "shell/tracks/MarkerStripMouse.h"
#include "tracks/LiveValueRefresh.h"
#include "tracks/TrackColumnAction.h"
#include "tracks/TrackEditorLayout.h"

class QScrollBar;

namespace velmora {

class TrackEditorView : public KindView {
    Q_OBJECT
public:
    TrackEditorView(int kind, TrackEngine& engine);

    long Notify(const Notification& notification) override;
    void PaintKind(QPainter& painter, const QRect& area) override;
    void Scroll(bool vertical, int code) override;
    void Command(int id) override;

    // The questions a click asks (the program's dialogs; tests put their own answers here).
    TrackQuestions& Questions() { return questions_; }
    // The marker text question (ENTERMARKERTEXT unless a test answers).
    MarkerStripMouse::Question& MarkerQuestion() { return markerStrip_.MarkerQuestion(); }
    TrackEditorGeometry Geometry() const;
    QScrollBar* VerticalBar() const { return vbar_; }
    QScrollBar* HorizontalBar() const { return hbar_; }
    // Redraws the Val cells whose values the engine changed while playing.
    void RefreshLiveValues();
    // The value the Val cell of a track shows now (-1 none).
    int ShownValue(int track) const;
    // Redraws the rows that changed (and the whole window when they are many).
    void RedrawRows(const TrackRows& rows);
    void SetFirstMeasure(int measure);
    void SetFirstTrack(int track);
    bool MarkerInsertArmed() const { return insertArmed_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    enum class Drag { None, Selection, TrackRow, Marker };
    void Relayout();
    void RedrawAll();
    bool TrackEditorKey(int key, Qt::KeyboardModifiers modifiers);
    void ToggleForm(int column);
    void SelectMeasures(int t1, int m1, int t2, int m2);
    void DrawHeader(QPainter& p, const TrackEditorGeometry& g);
    void DrawMarkerStrip(QPainter& p, const TrackEditorGeometry& g);
    void DrawRow(QPainter& p, const TrackEditorGeometry& g, int track);
    void DrawGridRow(QPainter& p, const TrackEditorGeometry& g, int track);
    void DrawPlayPosition(QPainter& p, const TrackEditorGeometry& g);
    void TakePlayPosition();
    void WatchTransport();
    void ExclusiveMenu(int column, QPoint at);
    std::string ProgramNameOf(const TrackRecord& track);
    void MarkerPressed(int measure);
    void JumpToMarker(bool backward);

    TrackEngine& engine_;
    TrackQuestions questions_;
    MarkerStripMouse markerStrip_;
    QScrollBar* vbar_;
    QScrollBar* hbar_;
    int firstTrack_ = 0;
    int firstMeasure_ = 0;
    bool insertArmed_ = false;
    Drag drag_ = Drag::None;
    TrackEditorHit dragStart_;
    bool playing_ = false;
    int playMeasure_ = 0;
    int playClock_ = 0;
    ShownValues shown_{};
    std::map<int, std::string> programNames_;  // by device and program, for one paint
};

}  // namespace velmora
