#pragma once
// The Memory window (kind 6): five lines of memory figures in kilobytes and a bar showing the
// free share.
#include <functional>

#include "shell/KindView.h"
#include "song/MemoryFigures.h"

namespace velmora {

class MemoryView : public KindView {
    Q_OBJECT
public:
    explicit MemoryView(int kind, std::function<MemoryFigures()> figures = CurrentMemoryFigures);
    void PaintKind(QPainter& painter, const QRect& area) override;
    // Where the bar is drawn: across the client width, 4 pixels in, below the lines.
    QRect BarRect() const;

private:
    int LineHeight() const;
    std::function<MemoryFigures()> figures_;
};

}  // namespace velmora
