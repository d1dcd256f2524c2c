#pragma once
// The Markers window (kind 7): a row of buttons over the list of the song's markers, one row of
// 14 pixels each with the position, time code, lock, kind and text. A click chooses a row
// (Ctrl adds to the choice); the buttons act on the chosen markers, or on all.
#include <vector>

#include "shell/KindView.h"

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

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    int VisibleRows() const;
    std::vector<int> chosen_;
    int top_ = 0;  // the first marker shown
};

// The MCI Status Log (kind 10): the Save to File and Clear buttons and the three log options
// over the entries, commands in black, errors red, successes green, return texts blue.
class MciLogView : public KindView {
    Q_OBJECT
public:
    explicit MciLogView(int kind);
    void PaintKind(QPainter& painter, const QRect& area) override;
    void Command(int id) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

inline constexpr int kMciLogSave = 9000;
inline constexpr int kMciLogClear = 9001;

}  // namespace velmora
