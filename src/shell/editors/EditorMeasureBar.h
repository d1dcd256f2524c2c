#pragma once
// The horizontal scroll bar of the graphic editors (Notation Editor, Piano Roll, graphs): it
// shows the editors' shared first measure against the song's measures, a page being the measures
// shown less the one the edge cuts. Its arrows and page clicks go through the window's own
// horizontal scroll, the thumb sets the first measure from its first beat, and the other
// graphic editors are redrawn at the new place.
#include <QRect>
#include <functional>

class QScrollBar;
class QWidget;

namespace velmora {

class EditorMeasureBar {
public:
    // `scroll` is the window's horizontal scroll by scroll code, `redraw` draws it again.
    EditorMeasureBar(QWidget* window, int kind, std::function<void(int code)> scroll,
                     std::function<void()> redraw);

    QScrollBar* Bar() const { return bar_; }
    // The height the bar takes at the window's bottom.
    [[nodiscard]] int Height() const;
    void Place(const QRect& area);
    // Range, page and thumb for a window showing `shown` measures from the shared first one.
    void Sync(int shown);

private:
    void Act(int action);

    int kind_;
    std::function<void(int)> scroll_;
    std::function<void()> redraw_;
    QScrollBar* bar_;
};

}  // namespace velmora
