#pragma once
// The Piano Roll (kind 3): the notes of one track as bars on the 128 pitch rows against the
// editors' time axis, the keyboard strip at the left and the toolbar the graphic editors share
// (with articulation and the marker button). Time is never snapped. The pencil enters a note,
// moves one from its left half or stretches one from its right half; the pointer drags a note,
// opens the note dialog with a double click, or selects with a rubber band; the eraser takes a
// note out. Dragging on the keyboard strip from one key to another drags every note of the first
// key's pitch there (with Shift copies them).
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

#include "editors/Audition.h"
#include "editors/EditContext.h"
#include "editors/PianoRollEdit.h"
#include "editors/SongAxis.h"
#include "editors/StepEntry.h"
#include "shell/KindView.h"
#include "shell/editors/EditorMarkerStrip.h"
#include "shell/editors/EditorMeasureBar.h"
#include "shell/editors/EditorToolbar.h"
#include "tracks/DialogChecks.h"

class QScrollBar;

namespace velmora {

class PianoRollView : public KindView {
    Q_OBJECT
public:
    explicit PianoRollView(int kind);

    void PaintKind(QPainter& painter, const QRect& area) override;
    void Scroll(bool vertical, int code) override;
    long Notify(const Notification& notification) override;

    EditorTools& Tools() { return tools_; }
    ToolbarQuestions& Questions() { return questions_; }
    // The note dialog (tests answer it): the note's values and what to do with the new ones.
    using NoteDialog =
        std::function<void(const NoteValues&, std::function<void(const NoteValues&)> apply)>;
    NoteDialog& AskNote() { return askNote_; }
    // Where the keys sounded on the keyboard strip go (the program's MIDI output).
    void SetAuditionSender(ShortSender send);
    // The step position of the keyboard tool.
    AxisPoint StepPosition() const { return step_.Position(); }
    // A message box by text number (tests count them).
    std::function<void(int text)>& ShowText() { return showText_; }

    // Shows a track from its first measure on, its notes in view.
    void ShowTrack(int track);
    TimeAxis Axis() const;
    // The measure ruler's top: below the toolbar, and below the marker strip while markers are
    // shown; the pitch rows begin under the ruler.
    int RulerTop() const;
    int GridTop() const;
    // The pitch rows end above the measure scroll bar.
    int GridBottom() const;
    QScrollBar* MeasureScrollBar() const { return measureBar_.Bar(); }
    int RowScroll() const { return rowScroll_; }
    void SetRowScroll(int scroll);
    // The y of a pitch row's top as the window shows it now.
    int RowY(int pitch) const;
    const QString& Readout() const { return readout_; }
    // Where the readout is written: in the toolbar, or when the toolbar is full at the right end
    // of the measure ruler.
    QRect ReadoutArea() const;
    // The marker text question (ENTERMARKERTEXT unless a test answers).
    MarkerStripMouse::Question& MarkerQuestion() { return markerStrip_.MarkerQuestion(); }
    // The marker strip's area; empty while markers are hidden.
    QRect MarkerStripArea() const;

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
    enum class Drag { None, Move, Stretch, Keys, Band, Audition };
    struct DragState {
        Drag What = Drag::None;
        QPoint From;
        QPoint To;
        // The note dragged: where it starts, its pitch, length and bytes.
        int Measure = 0;
        NoteSpec Spec;
        int Length = 0;
        std::int64_t Start = 0;  // its first clock in the song
        std::int64_t Grab = 0;   // the song clock the button went down at
        int Direction = 0;       // with Shift: 1 time only, 2 pitch only
        int FirstKey = -1;
        int Key = -1;
    };

    int GridRight() const;
    QRect GridArea() const;
    std::optional<AxisPoint> PointAt(QPoint at) const;
    std::optional<std::int64_t> SongClockAt(QPoint at) const;
    int PitchAt(int y) const;
    void DrawKeyboard(QPainter& painter);
    void DrawGrid(QPainter& painter, const TimeAxis& axis);
    void DrawNotes(QPainter& painter, const TimeAxis& axis);
    void DrawDrag(QPainter& painter, const TimeAxis& axis);
    bool MarkersShown() const;
    void BeginAudition();
    void PressToolbar(ToolbarControl control, bool shift);
    void StartNoteDrag(const TrackNote& note, Drag what, QPoint at);
    void FinishNoteDrag();
    void FinishKeyDrag(bool shift);
    void FinishBand();
    void OpenNoteDialog(const TrackNote& note);
    void TakeStepChord(const StepChord& chord);
    void UpdateReadout(QPoint at);
    void Edited();
    void Redraw();
    void Relayout();
    void CentreOnTrack();

    EditorTools tools_;
    EditorToolbar toolbar_;
    ToolbarQuestions questions_;
    EditorMeasureBar measureBar_;
    NoteDialog askNote_;
    std::function<void(int)> showText_;
    QScrollBar* vbar_;
    bool laidOutMarkers_ = false;  // whether the layout left room for the marker strip
    int rowScroll_ = kPianoFirstScrollRow;
    int playMeasure_ = -1;
    bool centred_ = false;  // the rows were brought to the track's notes
    DragState drag_;
    EditorMarkerStrip markerStrip_;
    std::unique_ptr<Audition> audition_;
    StepEntry step_;
    QString readout_;
};

}  // namespace velmora
