/*
 * Base widget for the program's window kinds, drawing through an off-screen picture. Invalidate
 * collects the areas that are out of date and asks Qt for a paint; paintEvent has PaintKind redraw
 * just those areas in the picture and then copies the picture to the screen. A window that was
 * merely uncovered is thus restored without redrawing its content. Title, data area and maximized
 * state come from the window's record in the registry, which is looked up by kind.
 */
#include "shell/KindView.h"

#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "shell/Drawing.h"
#include "shell/ScrollKeys.h"
#include "shell/ShellCalls.h"
#include "shell/Windows.h"

namespace velmora {

KindView::KindView(int kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    // Qt then leaves the background unerased, which avoids flicker but obliges paintEvent to cover
    // the whole exposed area; copying the picture does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

KindView::~KindView() {
    ReleaseDrawWindow(this);
}

long KindView::Notify(const Notification&) {
    return 0;
}

int KindView::HeaderHeight() {
    return QFontMetrics(SmallFont()).height() + 6;
}

// The record's rectangle counts once it has a width and height. Until then the area is what lies
// below the header: a 400 by 300 widget with a 20 pixel header gives 0, 20, 400, 280. A widget
// lower than its header gets height 0, not a negative one.
QRect KindView::DataArea() const {
    const WindowRecord& r = ProgramWindows().Record(kind_);
    if (r.DataRect.Width() > 0 && r.DataRect.Height() > 0)
        return QRect(r.DataRect.Left, r.DataRect.Top, r.DataRect.Width(), r.DataRect.Height());
    return QRect(0, HeaderHeight(), width(), std::max(0, height() - HeaderHeight()));
}

QRect KindView::MeasureArea() const {
    return DataArea();
}

void KindView::Command(int) {}

void KindView::Scroll(bool, int) {}

// Transport keys come first, so they work in whichever kind has the focus, then scroll keys. What
// remains goes to QWidget, which ignores it and so lets the parent have it.
void KindView::keyPressEvent(QKeyEvent* event) {
    if (TakeTransportKey(kind_, event->key(), event->modifiers())) return;
    if (std::optional<ScrollKey> key = ScrollKeyOf(event->key())) {
        const ScrollMessage m = ScrollForKey(kind_, *key, event->modifiers() & Qt::ControlModifier);
        Scroll(m.Vertical, m.Code);
        return;
    }
    QWidget::keyPressEvent(event);
}

void KindView::DrawCaptionHeader(QPainter& painter) {
    const QRect header(0, 0, width(), HeaderHeight());
    painter.fillRect(header, ButtonFaceColour());
    painter.setPen(ButtonShadowColour());
    painter.drawLine(0, header.bottom(), width(), header.bottom());
    painter.setFont(SmallFont());
    painter.setPen(ButtonTextColour());
    painter.drawText(header.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromStdString(ProgramWindows().Record(kind_).Title));
}

void KindView::PaintKind(QPainter& painter, const QRect&) {
    painter.fillRect(rect(), WindowColour());
    DrawCaptionHeader(painter);
}

void KindView::RewriteHeader() {
    if (picture_.isNull()) return;
    {
        // The inner block ends the painter before the screen update is requested. Plain update is
        // used instead of Invalidate, so the new header is copied to the screen without running
        // PaintKind.
        QPainter painter(&picture_);
        DrawCaptionHeader(painter);
    }
    update(0, 0, width(), HeaderHeight());
}

void KindView::OpenKind() {
    QWidget* frame = KindWidget(kind_);
    if (!frame) return;
    if (ProgramWindows().Record(kind_).Maximized)
        frame->showMaximized();
    else
        frame->show();
    frame->raise();
}

// Clipped to the widget first; a rectangle wholly outside it causes no paint at all.
void KindView::Invalidate(const QRect& rect) {
    const QRect r = rect.intersected(this->rect());
    if (r.isEmpty()) return;
    invalid_ += r;
    update(r);
}

void KindView::Validate() {
    invalid_ = QRegion();
}

void KindView::resizeEvent(QResizeEvent* event) {
    // At least one pixel each way, because a QImage without area is null and cannot be painted on.
    const QSize size = event->size().expandedTo(QSize(1, 1));
    if (picture_.size() != size) {
        // Must come before the picture is replaced, as a painter still open on the old image would
        // be left without its target.
        ReleaseDrawWindow(this);
        QImage grown(size, QImage::Format_RGB32);
        grown.fill(WindowColour());
        if (!picture_.isNull()) {
            QPainter copy(&grown);
            copy.drawImage(0, 0, picture_);
        }
        picture_ = std::move(grown);
        // The kind's layout depends on the size: everything is drawn again.
        invalid_ = QRegion(picture_.rect());
    }
    QWidget::resizeEvent(event);
}

void KindView::paintEvent(QPaintEvent* event) {
    // A painter fetched for drawing outside painting is given back before the paint.
    ReleaseDrawWindow(this);
    if (picture_.isNull()) {
        picture_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        picture_.fill(WindowColour());
        invalid_ = QRegion(picture_.rect());
    }
    if (!invalid_.isEmpty()) {
        const QRegion area = invalid_;
        // Cleared before painting, so an area that PaintKind itself invalidates is kept for the
        // next paint instead of being lost.
        invalid_ = QRegion();
        QPainter painter(&picture_);
        painter.setClipRegion(area);
        paintDC_ = &painter;
        // The current draw window is shared state. It is put back afterwards, so drawing that was
        // under way for another window carries on there.
        WindowRecord* saved = CurrentDrawWindow();
        SelectDrawWindow(&ProgramWindows().Record(kind_));
        PaintKind(painter, area.boundingRect());
        SelectDrawWindow(saved);
        // The painter dies at the end of this block, so the pointer to it must not outlive it.
        paintDC_ = nullptr;
    }
    QPainter screen(this);
    screen.drawImage(event->rect(), picture_, event->rect());
}

}  // namespace velmora
