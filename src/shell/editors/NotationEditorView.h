#pragma once
// The Notation Editor (kind 11): one track of the song on a grand staff under a measure ruler,
// drawn with the score drawing, its measures placed by the editors' time axis, scrolled by
// measure (by beat when a measure is wider than the window), the toolbar of the graphic editors
// above, and a readout of the position and pitch under the mouse. The pencil enters notes, the
// eraser takes them out, the pointer selects, drags notes and opens the note dialog, the
// accidental toggles respell; the right button sounds the pitch under the mouse.
#include <QString>
#include <memory>

#include "editors/Audition.h"
#include "editors/EditContext.h"
#include "editors/NotationEdit.h"
#include "editors/NotationEditorLayout.h"
#include "editors/NotationSetup.h"
#include "editors/ShownScore.h"
#include "editors/StaffPitch.h"
#include "editors/StepEntry.h"
#include "editors/StepValues.h"
#include "editors/TimeAxis.h"
#include "notation/Score.h"
#include "notation/draw/ScoreDrawing.h"
#include "shell/KindView.h"
#include "shell/editors/EditorMarkerStrip.h"
#include "shell/editors/EditorMeasureBar.h"
#include "shell/editors/EditorToolbar.h"

class QScrollBar;

namespace velmora {

class NotationEditorView : public KindView {
    Q_OBJECT
public:
    explicit NotationEditorView(int kind);

    void PaintKind(QPainter& painter, const QRect& area) override;
    // Below the toolbar, the score is built anew for the next picture.
    void Invalidate(const QRect& rect) override;
    void Scroll(bool vertical, int code) override;
    // Opening shows the current track from the transport's measure.
    void OpenKind() override;
    // Select All (1026) selects the whole track.
    long Notify(const Notification& notification) override;

    NotationEditorPlace& Place() { return place_; }
    EditorTools& Tools() { return tools_; }
    const EditorToolbar& Toolbar() const { return toolbar_; }
    // The toolbar's dialogs (tests answer them).
    ToolbarQuestions& Questions() { return questions_; }
    // Where the grand staff lies in the window.
    GrandStaffPlace Staves() const;
    // Shows a track from its first measure on.
    void ShowTrack(int track);
    // The measures as the window shows them now.
    TimeAxis Axis() const;
    // The song note whose head is drawn under a point of the window, found from its first piece.
    TrackNote NoteAt(QPoint at) const;
    // The x of a shown position as the score's columns place it (nothing when not shown).
    std::optional<int> ScoreXOf(AxisPoint point) const;
    // The readout of the position under the mouse ("" outside the measures).
    const QString& Readout() const { return readout_; }
    // Where auditioned notes go (the engine's ports in the program).
    void SetAuditionSender(ShortSender send);
    // The note dialog for a note; the program's opens EDIT_NOTE.
    std::function<void(const TrackNote& note)> EditNote;

    // Where step entry writes with the keyboard tool.
    AxisPoint StepPosition() const { return step_.Position(); }
    // A chord played on the MIDI keyboard with the keyboard tool (message 1027): a remote key's
    // command, or the chord entered at the step position.
    void TakeStepChord(const StepChord& chord);
    // The remote keys of the keyboard setup (none unless the program gives them).
    std::function<StepRemoteKeys()> RemoteKeys;

    // NW_SETUP's values and applying them (the split point is the track's).
    NotationSetupValues SetupValues() const;
    void ApplySetup(const NotationSetupValues& values);
    // The y of the measure ruler's top (below the marker strip while markers are shown).
    int RulerTop() const;
    // The horizontal scroll bar: the song's measures, a page the measures shown, the thumb at the
    // first shown measure.
    QScrollBar* MeasureScrollBar() const { return measureBar_.Bar(); }
    // The measure whose span the ruler shows inverted while playback is followed (-1 none).
    int PlayMeasure() const { return playMeasure_; }

    // The song changed: this window and the others that show the track are drawn again.
    void SongChanged();
    // This window changed song measures first ... last of its track: only they are built and
    // drawn again here.
    void SongChanged(int first, int last);
    // The measures the window built for its last picture or hit test (all shown ones, or the
    // few an edit touched).
    int MeasuresLastBuilt() const { return shown_.MeasuresBuilt(); }
    // The marker text question (ENTERMARKERTEXT unless a test answers).
    MarkerStripMouse::Question& MarkerQuestion() { return markerStrip_.MarkerQuestion(); }
    // The marker strip's area; empty while markers are hidden.
    QRect MarkerStripArea() const;

    // The metre and key of song measure n (the last measure's past the end).
    static AxisMeter MeterOf(int measure);
    static int KeyOf(int measure);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // E eraser, P pencil, A pointer, K keyboard, D dot; 1-7 the step values whole ...
    // sixty-fourth.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A press of a mouse button held until its release.
    struct Drag {
        enum class Kind { None, Select, RulerSelect, Pencil, Move, Audition };
        Kind What = Kind::None;
        QPoint From;
        QPoint At;
        AxisPoint Start;      // where it began in the measures
        int StartPitch = 60;  // the pitch there
        bool Extend = false;  // Shift: the selection grows from its old start
        // Moving a note: the note's place, its form and the unit its time snaps to.
        int NoteMeasure = 0;
        int NoteTime = 0;
        int NotePitch = 0;
        int NoteLength = 0;
        int Unit = 0;
        bool Lock = false;  // Shift: the first movement fixes the direction
        int Direction = 0;  // 1 horizontal (the pitch stays), 2 vertical (the time stays)
    };

    void DrawToolbar(QPainter& painter);
    void DrawRuler(QPainter& painter, const TimeAxis& axis);
    // everything: the whole window is drawn again (the score is built anew).
    void DrawStaves(QPainter& painter, const TimeAxis& axis, bool everything);
    // Before an edit: the shown score is made current, so that afterwards only what the edit
    // touched needs building.
    void BringScoreUpToDate();
    // The score of the shown measures, placed as the window shows them; null without the music
    // font or measures. It is built again when the song changed since it was built (only the
    // measures this window's own edit touched, when that was the only change) or when
    // everything is drawn again.
    const ScoreList* ShownScoreNow(const TimeAxis& axis, bool everything) const;
    ScoreView ShownView() const;
    // What shows over the picture: the selection and a note being dragged.
    void DrawOverlay(QPainter& painter);
    void DrawMarkerStrip(QPainter& painter, const TimeAxis& axis);
    void DrawGrid(QPainter& painter, const TimeAxis& axis);
    bool MarkersShown() const;
    // The play position moved (1025): the shown measures follow it, its span is highlighted.
    long FollowPlayback();
    int LastMeasure() const;
    void Redraw();
    // Shows the tool, value or accidental as the cursor.
    void ShowToolCursor();
    void PressToolbar(ToolbarControl control, bool shift);
    // The measure point and pitch under a window point; false outside the measures.
    bool PlaceAt(QPoint at, AxisPoint& point, int& pitch) const;
    void BeginAudition();
    void PressInScore(QMouseEvent* event);
    void EndMove(QPoint at);
    void EndSelect(QPoint at);
    void SelectRange(AxisPoint from, AxisPoint to, int p1, int p2);
    // The window's own keys; false for a key it does not take.
    bool EditorKey(int key, Qt::KeyboardModifiers modifiers);
    void JumpToMarker(bool backward);
    void StepRest();
    void StepBackOnce();
    // The window follows the step position when it leaves the shown measures.
    void FollowStepPosition();

    NotationEditorPlace place_;
    EditorTools tools_;
    EditorToolbar toolbar_;
    ToolbarQuestions questions_;
    QString readout_;
    Drag drag_;
    EditorMarkerStrip markerStrip_;
    StepEntry step_;
    int playMeasure_ = -1;
    int drawnMoves_ = -1;  // the shared place's moves when the window was last drawn
    std::unique_ptr<Audition> audition_;
    EditorMeasureBar measureBar_;
    mutable ShownScore shown_;
    mutable unsigned builtAt_ = 0;  // the song's change count the shown score was built at
    // The measures this window's own edits touched since the score was built, and the song's
    // change count after the last of them.
    bool rebuildAll_ = true;  // something other than this window's edit asked for a picture
    mutable int touchedFirst_ = -1;
    mutable int touchedLast_ = -1;
    unsigned ownChange_ = 0;
};

}  // namespace velmora
