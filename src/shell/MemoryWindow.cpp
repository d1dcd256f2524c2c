/*
 * Paints the memory figures as text lines with a bar below them. Each repaint asks the supplied
 * function once and feeds that one result to both the lines and the bar, so the two agree.
 * Positions are worked out anew from the small font's height and the current width, with nothing
 * stored between repaints.
 */
#include "shell/MemoryWindow.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "shell/Drawing.h"

namespace velmora {

namespace {
constexpr int kMargin = 4;
constexpr int kBarHeight = 10;
}  // namespace

MemoryView::MemoryView(int kind, std::function<MemoryFigures()> figures)
    : KindView(kind), figures_(std::move(figures)) {}

int MemoryView::LineHeight() const {
    return QFontMetrics(SmallFont()).height();
}

QRect MemoryView::BarRect() const {
    const int top = 2 + kMemoryWindowLines * LineHeight() + kMargin;
    return QRect(kMargin, top, std::max(0, width() - 2 * kMargin), kBarHeight);
}

void MemoryView::PaintKind(QPainter& painter, const QRect&) {
    const MemoryFigures f = figures_ ? figures_() : MemoryFigures{};
    painter.fillRect(rect(), WindowColour());
    painter.setFont(SmallFont());
    painter.setPen(WindowTextColour());
    const QFontMetrics fm(SmallFont());
    for (int line = 0; line < kMemoryWindowLines; ++line) {
        const std::string text = MemoryWindowFittedLine(f, line);
        painter.drawText(kMargin, 2 + line * LineHeight() + fm.ascent(),
                         QString::fromStdString(text));
    }
    const QRect bar = BarRect();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    const double share = std::clamp(f.freeShare, 0.0, 1.0);
    // The frame takes one pixel at each side, so the fill spans the width minus 2: a bar 102
    // pixels wide at a share of 0.25 fills 25.
    const int filled = static_cast<int>(std::lround(share * (bar.width() - 2)));
    painter.fillRect(QRect(bar.left() + 1, bar.top() + 1, filled, bar.height() - 2), Qt::gray);
}

}  // namespace velmora
