/*
 * Shows the tempo, the meter and the tempo offset at the play position, and turns clicks and
 * scrolling into changes. The song's offset is kept outside the view: a change goes through
 * SetSongTempoOffset and then RefreshOffset, which applies it, stores the text to show in
 * effective_ and brings the bar into line. PaintKind records what it drew in shown_, so that
 * Refresh repaints only when the conductor data differ from that. A press on the tempo button
 * resets the offset after a delay, run by a timer.
 */
#include "shell/ConductorWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/Drawing.h"
#include "shell/Windows.h"
#include "song/NoteValues.h"
#include "transform/dialogs/ConductorDialog.h"

namespace velmora {

namespace {

QRect ToQRect(const Rect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// The right and bottom edges are outside, so a point on an edge shared by two rectangles belongs
// to one of them only.
bool Inside(const Rect& r, int x, int y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// The note value shown for a beat: looked up from the shortest value up, the first entry
// standing for the whole measure and taken when nothing else matches.
int NoteValueOfBeat(int clocksPerBeat) {
    for (int i = kLastNoteValue; i >= kFirstNoteValue; --i)
        if (NoteValueClocks(i) == clocksPerBeat) return i;
    return 0;
}

// A note of value index i (0: the whole measure, drawn as a whole note) with its head centred
// at (x, y): open heads for whole and half notes, a stem from the half note down, flags from the
// eighth, a dot for the dotted values.
void DrawNoteValue(QPainter& painter, int index, int x, int y) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(ButtonTextColour(), 1.2));
    // Odd indices are the dotted form of the plain value that follows them: index 5 gives plain 6,
    // a quarter note with a dot.
    const bool dotted = index % 2 == 1;
    const int plain = index + (dotted ? 1 : 0);  // 0 measure, 2 whole, 4 half, 6 quarter ...
    const bool open = plain <= 4;
    const QRectF head(x - 3.5, y - 2.5, 7, 5);
    painter.setBrush(open ? Qt::NoBrush : QBrush(ButtonTextColour()));
    painter.drawEllipse(head);
    if (plain >= 4) {
        const double stemX = x + 3.2;
        painter.drawLine(QPointF(stemX, y), QPointF(stemX, y - 13));
        // Every plain value is two indices on from the last: an eighth, 8, gets one flag and a
        // sixteenth, 10, gets two. A half note would come to -1, hence the lower limit of 0.
        const int flags = std::max(0, (plain - 6) / 2);
        for (int f = 0; f < flags; ++f) {
            const double top = y - 13 + 3 * f;
            painter.drawLine(QPointF(stemX, top), QPointF(stemX + 4, top + 4));
        }
    }
    if (dotted) {
        painter.setBrush(ButtonTextColour());
        painter.drawEllipse(QPointF(x + 7, y), 1.2, 1.2);
    }
    painter.restore();
}

// Digits of a meter number: one digit at x 35, two at 30 and 40 (the tens only when not 0).
void DrawMeterNumber(QPainter& painter, int value, int top) {
    QFont font = SmallFont();
    font.setBold(true);
    font.setPixelSize(11);
    painter.setFont(font);
    // The clamp keeps the text to one or two digits, which the indexing below relies on: 120 is
    // drawn as 99, and a negative number as a single 0.
    const QString text = QString::number(std::clamp(value, 0, 99));
    auto digit = [&](QChar c, int x) {
        painter.drawText(QRect(x - 1, top, 8, 10), Qt::AlignCenter, QString(c));
    };
    if (value >= 10) {
        digit(text[0], 30);
        digit(text[1], 40);
    } else {
        digit(text[0], 35);
    }
}

}  // namespace

OffsetScroll OffsetScrollOf(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return OffsetScroll::LineLeft;
        case QAbstractSlider::SliderSingleStepAdd:
            return OffsetScroll::LineRight;
        case QAbstractSlider::SliderPageStepSub:
            return OffsetScroll::PageLeft;
        case QAbstractSlider::SliderPageStepAdd:
            return OffsetScroll::PageRight;
        case QAbstractSlider::SliderMove:
            return OffsetScroll::Thumb;
        case QAbstractSlider::SliderToMinimum:
            return OffsetScroll::LeftEnd;
        case QAbstractSlider::SliderToMaximum:
            return OffsetScroll::RightEnd;
        default:
            return OffsetScroll::Other;
    }
}

ConductorView::ConductorView(int kind, Transport& transport)
    : KindView(kind), transport_(transport) {
    bar_ = new QScrollBar(Qt::Horizontal, this);
    bar_->setObjectName("offset");
    bar_->setRange(kMinTempoOffset, kMaxTempoOffset);
    bar_->setPageStep(10);
    bar_->setGeometry(ToQRect(kOffsetBarRect));
    bar_->setValue(SongTempoOffset());
    // actionTriggered comes from actions on the bar and not from setValue(), so RefreshOffset can
    // move the bar without ending up in Scrolled again.
    connect(bar_, &QScrollBar::actionTriggered, this, &ConductorView::Scrolled);
    reset_ = new QTimer(this);
    reset_->setSingleShot(true);
    reset_->setInterval(kTempoResetMs);
    connect(reset_, &QTimer::timeout, this, [this] {
        SetSongTempoOffset(0);
        tempoPressed_ = false;
        RefreshOffset();
        Repaint();
    });
    effective_ = ApplyTempoOffset();
}

// True from a press on the tempo button until the timer has run out and the offset is back at 0.
bool ConductorView::ResetPending() const {
    return reset_->isActive();
}

void ConductorView::Scrolled(int action) {
    const int before = SongTempoOffset();
    const int after = ScrolledTempoOffset(before, OffsetScrollOf(action), bar_->sliderPosition());
    // The bar has already moved its slider by its own step when this runs. Writing the position
    // back, even when the offset is unchanged, makes the bar settle on the computed offset.
    bar_->setSliderPosition(after);
    if (after == before) return;
    SetSongTempoOffset(after);
    RefreshOffset();
}

void ConductorView::RefreshOffset() {
    effective_ = ApplyTempoOffset();
    // Needed when the offset was changed by something other than the bar, such as the reset timer.
    if (bar_->value() != SongTempoOffset()) bar_->setValue(SongTempoOffset());
    Invalidate(ToQRect(kOffsetLineRect));
    update(ToQRect(kOffsetLineRect));
}

void ConductorView::Repaint() {
    Invalidate(rect());
    update();
}

void ConductorView::Refresh() {
    if (ConductorAtPlayPosition() != shown_) Repaint();
}

void ConductorView::PaintKind(QPainter& painter, const QRect&) {
    effective_ = ApplyTempoOffset();
    // Must be set before the two buttons are drawn, as both take their numbers from shown_.
    shown_ = ConductorAtPlayPosition();
    painter.fillRect(rect(), WindowColour());
    DrawTempoButton(painter);
    DrawOffsetLine(painter);
    if (bar_->value() != SongTempoOffset()) bar_->setValue(SongTempoOffset());
    DrawMeterButton(painter);
}

void ConductorView::DrawOffsetLine(QPainter& painter) {
    const QRect line = ToQRect(kOffsetLineRect);
    painter.fillRect(line, WindowColour());
    painter.setFont(SmallFont());
    painter.setPen(WindowTextColour());
    const std::string text = std::string(LoadText(kTextOffsetTempo)) + effective_;
    painter.drawText(line, Qt::AlignCenter, QString::fromStdString(text));
}

void ConductorView::DrawTempoButton(QPainter& painter) {
    if (tempoPressed_)
        PressedTextButton(&painter, kTempoButtonRect, 0, 0, "", true, true);
    else
        TextButton(&painter, kTempoButtonRect, 0, 0, "", true, true);
    // The label moves one pixel right and down with the pressed button; the meter button does the
    // same by translating the painter.
    const int shift = tempoPressed_ ? 1 : 0;
    DrawNoteValue(painter, NoteValueOfBeat(shown_.ClocksPerBeat), 101 + shift, 53 + shift);
    painter.setFont(SmallFont());
    painter.setPen(ButtonTextColour());
    const QFontMetrics fm(SmallFont());
    painter.drawText(110 + shift, 43 + shift + fm.ascent(), "=");
    painter.drawText(122 + shift, 43 + shift + fm.ascent(), QString::number(shown_.ShownTempo));
}

void ConductorView::DrawMeterButton(QPainter& painter) {
    if (meterPressed_)
        PressedTextButton(&painter, kMeterButtonRect, 0, 0, "", true, true);
    else
        TextButton(&painter, kMeterButtonRect, 0, 0, "", true, true);
    painter.save();
    if (meterPressed_) painter.translate(1, 1);
    painter.setPen(ButtonTextColour());
    // Five staff lines at y 39, 44, 49, 54 and 59. The meter digits are 10 high and start at 39
    // and 49, so each number fills one half of the staff.
    for (int y = 39; y <= 59; y += 5) painter.drawLine(19, y, 59, y);
    painter.fillRect(QRect(19, 39, 4, 21), ButtonTextColour());
    painter.drawLine(25, 39, 25, 59);
    DrawMeterNumber(painter, shown_.MeterTop, 39);
    DrawMeterNumber(painter, shown_.MeterBottom, 49);
    painter.restore();
}

void ConductorView::PressAt(int x, int y) {
    // The meter cannot be edited while the engine runs. Such a press falls through to the tests
    // below and, unless it also hits the tempo button, just brings the window to the front.
    if (Inside(kMeterButtonRect, x, y) && !transport_.EngineRunning()) {
        meterPressed_ = true;
        // Qt's repaint() does not wait for the event loop, so the pressed look is asked for before
        // the modal dialog opens.
        repaint();
        {
            ConductorDialog dialog(KindWidget(kMainWindow));
            dialog.exec();
        }
        meterPressed_ = false;
        effective_ = ApplyTempoOffset();
        Repaint();
        return;
    }
    if (Inside(kTempoButtonRect, x, y)) {
        tempoPressed_ = true;
        Repaint();
        // The offset is not touched yet; the timer's handler sets it to 0 and releases the button.
        // Pressing again before that restarts the full delay.
        reset_->start();
        return;
    }
    BringKindToFront(ProgramWindows().Record(Kind()));
}

void ConductorView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        KindView::mousePressEvent(event);
        return;
    }
    PressAt(event->position().toPoint().x(), event->position().toPoint().y());
}

void RefreshTempoOffset() {
    auto* view = qobject_cast<ConductorView*>(KindViewOf(kConductorWindow));
    if (view == nullptr) {
        // With no conductor window there is nothing to redraw, but the offset still has to be
        // applied to the tempo.
        ApplyTempoOffset();
        return;
    }
    view->RefreshOffset();
}

}  // namespace velmora
