#pragma once
// The client area of a window of kinds 1-11. Each view keeps a picture of its client area that
// persists between paints: the kind's routines draw into it during painting and also outside
// painting (through the drawing routines of Drawing.h), and the screen shows the picture. Areas
// marked invalid are drawn again by PaintKind at the next paint; everything else is only shown.
#include <QImage>
#include <QRegion>
#include <QWidget>

#include "shell/WindowRegistry.h"

class QPainter;

namespace velmora {

class KindView : public QWidget {
    Q_OBJECT
public:
    explicit KindView(int kind, QWidget* parent = nullptr);
    ~KindView() override;

    int Kind() const { return kind_; }

    // The kind's routine for the program's notifications (1025-1033); 0 when not handled.
    virtual long Notify(const Notification& notification);
    // Draws the invalid parts; area is their bounding rectangle. The default draws the header
    // (the caption) and leaves the data area empty.
    virtual void PaintKind(QPainter& painter, const QRect& area);
    // Rewrites the header texts at once (InvalidateHow::Headers).
    virtual void RewriteHeader();
    // Opens the window (ShowKind while the kind's record is open). The default shows it.
    virtual void OpenKind();
    // The area InvalidateHow::TrackMeasures repaints; the default is the data area.
    virtual QRect MeasureArea() const;
    // A header button or control command of the window.
    virtual void Command(int id);
    // A scroll key turned into a scroll message (code as the scroll bars send it).
    virtual void Scroll(bool vertical, int code);

    // The persistent picture of the client area.
    QImage& Picture() { return picture_; }
    // Marks part of the picture to be drawn again at the next paint (a kind may note what it
    // must build anew for it).
    virtual void Invalidate(const QRect& rect);
    void Validate();
    const QRegion& InvalidRegion() const { return invalid_; }

    // The painter of a paint in progress, or the one fetched by SelectDrawWindow; null if none.
    QPainter* PaintDC() const { return paintDC_; }
    void SetPaintDC(QPainter* painter) { paintDC_ = painter; }

    // The height of the header above the data area.
    static int HeaderHeight();
    // The part of the client area that shows song data (DataRect, or all below the header).
    QRect DataArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void DrawCaptionHeader(QPainter& painter);

private:
    int kind_;
    QImage picture_;
    QRegion invalid_;
    QPainter* paintDC_ = nullptr;
};

}  // namespace velmora
