#pragma once
// The Notation Editor (kind 11): one track of the song on a grand staff under a measure ruler,
// drawn with the score drawing, its measures placed by the editors' time axis, scrolled by
// measure (by beat when a measure is wider than the window), and a readout of the position and
// pitch under the mouse.
#include <QString>

#include "editors/EditContext.h"
#include "editors/NotationEdit.h"
#include "editors/NotationEditorLayout.h"
#include "editors/StaffPitch.h"
#include "editors/StepValues.h"
#include "editors/TimeAxis.h"
#include "shell/KindView.h"
#include "shell/editors/EditorToolbar.h"

namespace velmora {

class NotationEditorView : public KindView {
    Q_OBJECT
public:
    explicit NotationEditorView(int kind);

    void PaintKind(QPainter& painter, const QRect& area) override;
    void Scroll(bool vertical, int code) override;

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
    // The readout of the position under the mouse ("" outside the measures).
    const QString& Readout() const { return readout_; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    // Pencil: enters a note of the step value at the snapped clock and the pitch under the
    // mouse; eraser: erases the note under it.
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // E eraser, P pencil, A pointer, K keyboard; 1-7 the step values whole ... sixty-fourth.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DrawToolbar(QPainter& painter);
    void DrawRuler(QPainter& painter, const TimeAxis& axis);
    void DrawStaves(QPainter& painter, const TimeAxis& axis);
    int LastMeasure() const;
    TrackNote NoteUnder(AxisPoint point, int y) const;
    void Redraw();
    // Shows the tool, value or accidental as the cursor.
    void ShowToolCursor();
    void PressToolbar(ToolbarControl control, bool shift);

    NotationEditorPlace place_;
    EditorTools tools_;
    EditorToolbar toolbar_;
    ToolbarQuestions questions_;
    QString readout_;
};

}  // namespace velmora
