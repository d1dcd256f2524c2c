#pragma once
// The Notation Editor (kind 11): one track of the song on a grand staff under a measure ruler,
// drawn with the score drawing, its measures placed by the editors' time axis, scrolled by
// measure (by beat when a measure is wider than the window), and a readout of the position and
// pitch under the mouse.
#include <QString>

#include "editors/NotationEditorLayout.h"
#include "editors/TimeAxis.h"
#include "shell/KindView.h"

namespace velmora {

class NotationEditorView : public KindView {
    Q_OBJECT
public:
    explicit NotationEditorView(int kind);

    void PaintKind(QPainter& painter, const QRect& area) override;
    void Scroll(bool vertical, int code) override;

    NotationEditorPlace& Place() { return place_; }
    // Shows a track from its first measure on.
    void ShowTrack(int track);
    // The measures as the window shows them now.
    TimeAxis Axis() const;
    // The readout of the position under the mouse ("" outside the measures).
    const QString& Readout() const { return readout_; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void DrawToolbar(QPainter& painter);
    void DrawRuler(QPainter& painter, const TimeAxis& axis);
    void DrawStaves(QPainter& painter, const TimeAxis& axis);
    int LastMeasure() const;
    void Redraw();

    NotationEditorPlace place_;
    QString readout_;
};

}  // namespace velmora
