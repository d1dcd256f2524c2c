#pragma once
// The MCI Status Log (kind 10): the Save to File and Clear buttons and the three log options
// over the entries, commands in black, errors red, successes green, return texts blue. The
// vertical scroll bar moves by entries and follows the newest one while it stands at the end;
// the horizontal one moves by characters (0 to 256).
#include "shell/KindView.h"

class QScrollBar;

namespace velmora {

inline constexpr int kMciLogSave = 9000;
inline constexpr int kMciLogClear = 9001;

class MciLogView : public KindView {
    Q_OBJECT
public:
    explicit MciLogView(int kind);
    void PaintKind(QPainter& painter, const QRect& area) override;
    void Command(int id) override;
    long Notify(const Notification& notification) override;
    // Writes the log to a file (atomically, CR CR LF after every entry); message 144 when it
    // can't be written. The file dialog of Save to File ends here.
    bool SaveLog(const QString& path);
    [[nodiscard]] int FirstEntryShown() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    [[nodiscard]] int VisibleLines() const;
    void SyncScrollBars();

    QScrollBar* vertical_;
    QScrollBar* horizontal_;
    std::size_t shownCount_ = 0;  // entries when the scroll bars were last set
};

}  // namespace velmora
