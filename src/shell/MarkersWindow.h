#pragma once
// The Markers window (kind 7): a row of buttons over the list of the song's markers, one row of
// 14 pixels each with the position, time code, lock, kind and text, and a scroll bar. While the
// transport is stopped a press in the position or time code cell edits it in place (Tab moves to
// the next field, Enter applies, Escape cancels), in the lock or kind cell flips it, and a double
// click in the text cell edits the text. A press and drag in the text column chooses a range of
// markers (Ctrl adds one marker to the choice); two or more give the song's selection their time
// range. The buttons act on the chosen markers, or on all.
#include <vector>

#include "shell/KindView.h"

class QLineEdit;
class QScrollBar;
class QTimer;

namespace velmora {

inline constexpr int kMarkersLockAll = 1000;
inline constexpr int kMarkersUnlockAll = 1001;
inline constexpr int kMarkersSmpteStart = 1002;
inline constexpr int kMarkersAddText = 1003;
inline constexpr int kMarkersDelete = 1004;
inline constexpr int kMarkersSendMci = 1005;
inline constexpr int kMarkersAddMci = 8000;

class MarkersView : public KindView {
    Q_OBJECT
public:
    explicit MarkersView(int kind);
    void PaintKind(QPainter& painter, const QRect& area) override;
    void Command(int id) override;
    const std::vector<int>& Chosen() const { return chosen_; }
    long Notify(const Notification& notification) override;

    enum class Cell { None, Position, Smpte, Lock, Kind, Text };
    // Starts editing a cell of a marker as a press there would; the editor, or null.
    QLineEdit* EditCell(int index, Cell cell);
    QLineEdit* CellEditor() const { return editor_; }
    // Enter in the editor: applies what was typed; false while editing goes on.
    bool ApplyEdit();
    void CancelEdit();
    bool Flashing() const { return flashing_; }
    void ScrollTo(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int VisibleRows() const;
    int RowAt(int y) const;  // the marker index under y (may lie past the list)
    Cell CellAt(int x) const;
    QRect CellRect(int index, Cell cell) const;
    void Changed();  // the list changed: the windows that show markers are drawn again
    void ChooseRange(int index);
    void SyncScrollBar();
    void DragScroll();

    std::vector<int> chosen_;
    int top_ = 0;      // the first marker shown
    int anchor_ = -1;  // where a press and drag began
    QScrollBar* scroll_;
    QLineEdit* editor_ = nullptr;
    int editIndex_ = -1;
    Cell editCell_ = Cell::None;
    bool flashing_ = false;
    QTimer* dragTimer_;
    int dragStep_ = 0;  // -1 above the list, 1 below it
};

}  // namespace velmora
