#pragma once
// The Event Editor (window kind 2): the events of the current track one per row under a header
// with Goto, Filter, the track's number and name and the palette that inserts events. A click
// on a row's cell edits the field in place (Tab, arrows, Enter, Escape as the list's keys), the
// type column selects rows for the Edit commands, the right button auditions notes. The rows,
// fields and changes are the Qt-free EventList, EventFields and EventEdit.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editors/EventEdit.h"
#include "editors/EventFields.h"
#include "editors/EventList.h"
#include "shell/KindView.h"
#include "song/TimeBase.h"

class QLineEdit;
class QPushButton;
class QScrollBar;

namespace velmora {

class TrackEngine;

// The header buttons' commands.
inline constexpr int kEventGotoButton = 1000;
inline constexpr int kEventFilterButton = 1001;
inline constexpr int kEventTrackButton = 1002;
inline constexpr int kEventNameButton = 1003;

// Layout of the window (client pixels).
inline constexpr int kEventHeaderBottom = 33;
inline constexpr int kEventListTop = 46;
inline constexpr int kEventRowHeight = 12;
inline constexpr int kEventPaletteLeft = 108;

// The dialogs the window opens; tests answer them directly.
struct EventEditorQuestions {
    std::function<std::optional<SongPosition>(SongPosition offered)> AskPosition;  // "Goto Event:"
    std::function<std::optional<EventFilter>(const EventFilter& now, bool only)> AskFilter;
    std::function<std::optional<int>(int track)> AskTrack;  // 0-63
    std::function<std::optional<std::string>(const std::string& name)> AskName;
    // A message box by text number; empty: the program's message box.
    std::function<void(int text)> ShowText;
};

class EventEditorView : public KindView {
    Q_OBJECT
public:
    EventEditorView(int kind, TrackEngine& engine);

    long Notify(const Notification& notification) override;
    void PaintKind(QPainter& painter, const QRect& area) override;
    void RewriteHeader() override;
    void Command(int id) override;
    void Scroll(bool vertical, int code) override;

    EventEditorQuestions& Questions() { return questions_; }
    int CurrentTrack() const;
    const EventFilter& Filter() const { return filter_; }
    void SetFilter(const EventFilter& filter);
    int TopIndex() const { return topIndex_; }
    int ListedCount() const { return listedCount_; }
    int VisibleRows() const;
    const std::vector<EventRow>& Rows() const { return rows_; }
    // The list from the first listed event at or after (measure, clock).
    void ShowAt(int measure, int clock);
    // The position new events go to: the first row's, or the start of the list's measure.
    SongPosition InsertPosition() const;
    // The cell being edited: row among the shown ones and field; -1 when none.
    int EditRow() const { return edit_ ? editRow_ : -1; }
    int EditField() const { return edit_ ? editField_ : -1; }
    QLineEdit* Cell() const { return cell_; }
    // What lists the rows (ListRows; tests put one in that runs out of memory).
    using RowLister = std::function<std::vector<EventRow>(int track, const EventFilter& filter,
                                                          int first, int count)>;
    RowLister& ListerOfRows() { return listRows_; }
    QScrollBar* VerticalBar() const { return vbar_; }
    QPushButton* TrackButton() const { return trackButton_; }
    QPushButton* NameButton() const { return nameButton_; }
    // The left of the palette's first button.
    int PaletteLeft() const;
    // The rows selected (listed indices, first <= last), if any.
    std::optional<std::pair<int, int>> RowSelection() const;
    // Re-reads the track and redraws the window.
    void Refresh();
    // Takes the window over as the selection owner (as the activation does).
    void BecomeSelectionOwner();
    // What the activation does: the list goes to the editors' shared measure and beat.
    void Activated();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Closing the window ends an edit and clears the row selection.
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class EndKey { Next, Previous, Down, Up, Enter };
    void Relist();
    void DrawHeader(QPainter& p);
    void DrawTitles(QPainter& p);
    void DrawRows(QPainter& p);
    int RowAt(int y) const;  // among the shown rows, -1 outside them
    void InsertFromPalette(int type);
    void StartCellEdit(int row, int field);
    void PlaceCell();
    bool EndField();  // false: the text was refused (a beep, the old value)
    void EndCell(EndKey key);
    void StopEditing();
    bool ApplyEdit();  // false when the edit moved or removed the event, or failed
    void ClearRowSelection();
    void ExtendRowSelection(int index);
    void CommitRowSelection();
    void Audition(int row);
    void AuditionOff();
    void TrackKey(int column);
    void RedrawEditors();
    void SetTop(int index);

    TrackEngine& engine_;
    EventEditorQuestions questions_;
    RowLister listRows_ = ListRows;
    EventFilter filter_;
    int topIndex_ = 0;
    int listedCount_ = 0;
    std::vector<EventRow> rows_;
    std::optional<RowEdit> edit_;
    int editRow_ = 0;
    int editField_ = 0;
    std::optional<int> anchor_;  // the row selection: from anchor_ to selectEnd_
    int selectEnd_ = 0;
    bool selecting_ = false;
    bool swallowClick_ = false;
    int auditionPitch_ = -1;
    std::uint8_t auditionStatus_ = 0;
    int auditionPort_ = 0;
    QLineEdit* cell_;
    QScrollBar* vbar_;
    QPushButton* trackButton_;
    QPushButton* nameButton_;
};

// The program's dialogs as the window's questions.
EventEditorQuestions ProgramEventEditorQuestions(QWidget* owner);

}  // namespace velmora
