/*
 * Shows the song's markers as a scrolling list and edits them in place. Mouse positions become a
 * row index and a cell, and from there a press edits, flips or chooses. The view keeps only
 * indices (top_, chosen_, anchor_, editIndex_) and fetches the marker records anew when needed, so
 * a change of the list must go through SyncScrollBar, and a deletion or move also drops the
 * choice. One line editor at most exists at a time: EditCell makes it, ApplyEdit reads it,
 * CancelEdit removes it. Changed then repaints this view and the other windows that show markers.
 */
#include "shell/MarkersWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cstring>

#include "commands/CommandTable.h"
#include "media/MarkerRows.h"
#include "media/SendMci.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/Drawing.h"
#include "shell/ErrorBox.h"
#include "shell/MciEditDialog.h"
#include "shell/ShellCalls.h"
#include "shell/Windows.h"
#include "song/Markers.h"
#include "song/RedrawSink.h"
#include "song/SharedBlocks.h"

namespace velmora {
namespace {

constexpr int kRowHeight = 14;
constexpr int kFirstRow = 38;
constexpr int kFlashMs = 160;      // a refused time flashes its cell
constexpr int kDragScrollMs = 40;  // a drag past the list scrolls one row this often

struct MarkerButton {
    int id;
    int text;
    int x;
    int width;
};
// Position and width are in pixels along the top row. A text of 0 marks the button whose label
// PaintKind builds from the song's SMPTE start instead of the string table.
constexpr std::array<MarkerButton, 7> kMarkerButtons = {{
    {kMarkersLockAll, 669, 1, 62},
    {kMarkersUnlockAll, 670, 62, 62},
    {kMarkersSmpteStart, 0, 123, 87},
    {kMarkersDelete, 594, 209, 62},
    {kMarkersAddText, 671, 270, 62},
    {kMarkersAddMci, 672, 331, 62},
    {kMarkersSendMci, 673, 392, 80},
}};

// The & marks a menu-style shortcut letter in the text and would otherwise be drawn as a
// character.
QString Label(int text) {
    QString label = QString::fromStdString(std::string(LoadText(text)));
    return label.remove('&');
}

// Leaves the painter with a black pen and no brush, so the caller has to set its own pen again.
// The arc's angles are in sixteenths of a degree: 180 * 16 is the half circle of the shackle.
void DrawLock(QPainter& p, int x, int y) {
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRect(x + 2, y + 1, 6, 7), 0, 180 * 16);
    p.fillRect(QRect(x + 1, y + 5, 9, 7), Qt::darkYellow);
    p.drawRect(QRect(x + 1, y + 5, 8, 6));
}

}  // namespace

MarkersView::MarkersView(int kind) : KindView(kind) {
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setObjectName("markersScroll");
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        // A value that top_ already holds needs no repaint.
        if (value == top_) return;
        top_ = value;
        Invalidate(rect());
        update();
    });
    dragTimer_ = new QTimer(this);
    dragTimer_->setInterval(kDragScrollMs);
    connect(dragTimer_, &QTimer::timeout, this, [this] { DragScroll(); });
    // The hook looks the view up at each call instead of capturing this, so it answers false when
    // the window has no view.
    Calls().EditingMarkerCell = [] {
        auto* view = qobject_cast<MarkersView*>(KindViewOf(kMarkersWindow));
        return view != nullptr && view->CellEditor() != nullptr;
    };
    SyncScrollBar();
}

// A height of 175 gives (175 - 35) / 14 = 10 rows; a very low window gives 0, not a negative
// count.
int MarkersView::VisibleRows() const {
    return std::max(0, (height() - 35) / kRowHeight);
}

// With top_ at 20, y = 38 gives marker 20 and y = 66 gives 22. Callers first rule out y above
// kFirstRow, where the division would round towards zero and give the wrong row.
int MarkersView::RowAt(int y) const {
    return top_ + (y - kFirstRow) / kRowHeight;
}

// The limits are the column lines that PaintKind draws at 76, 148, 182 and 216; a press on a line
// belongs to the cell on its right.
MarkersView::Cell MarkersView::CellAt(int x) const {
    if (x < 76) return Cell::Position;
    if (x < 148) return Cell::Smpte;
    if (x < 182) return Cell::Lock;
    if (x < 216) return Cell::Kind;
    return Cell::Text;
}

// The row is counted from top_, so the rectangle holds only until the next scroll. Lock and kind
// cells are never edited in place and give an empty rectangle.
QRect MarkersView::CellRect(int index, Cell cell) const {
    const int y = kFirstRow + (index - top_) * kRowHeight;
    const int right = width() - scroll_->width();
    switch (cell) {
        case Cell::Position:
            return QRect(1, y, 75, kRowHeight);
        case Cell::Smpte:
            return QRect(77, y, 71, kRowHeight);
        case Cell::Text:
            return QRect(217, y, std::max(40, right - 217), kRowHeight);
        default:
            return {};
    }
}

// Brings top_, the bar's range and its geometry into line with the marker count and the height.
// With 100 markers and 10 rows the last top_ is 90; if the list shrinks to 50, a top_ of 90 is
// pulled back to 40.
void MarkersView::SyncScrollBar() {
    const int rows = VisibleRows();
    const int most = std::max(0, MarkerCount() - rows);
    top_ = std::clamp(top_, 0, most);
    // Setting the range or value would emit valueChanged and enter the scroll handler. With
    // signals blocked nothing is repainted here, so callers that move the list must invalidate it
    // themselves.
    const QSignalBlocker block(scroll_);
    scroll_->setRange(0, most);
    scroll_->setPageStep(std::max(1, rows));
    scroll_->setValue(top_);
    scroll_->setGeometry(width() - scroll_->sizeHint().width(), 37, scroll_->sizeHint().width(),
                         std::max(0, height() - 37));
}

// A row already in view stays where it is. Otherwise it becomes the bottom row: index 25 with 10
// rows gives top_ = 16, and index 5 gives 0. The repaint is left to the caller.
void MarkersView::ScrollTo(int index) {
    if (index < top_ || index >= top_ + VisibleRows())
        top_ = std::max(0, index - VisibleRows() + 1);
    SyncScrollBar();
}

void MarkersView::resizeEvent(QResizeEvent* event) {
    KindView::resizeEvent(event);
    SyncScrollBar();
}

// Closing the window ends an edit without applying it.
void MarkersView::hideEvent(QHideEvent* event) {
    CancelEdit();
    KindView::hideEvent(event);
}

void MarkersView::wheelEvent(QWheelEvent* event) {
    // A usual wheel notch is 120 units, so it moves three rows. Turning away from the user is
    // positive and must lower the value; the bar keeps the result within its range.
    scroll_->setValue(scroll_->value() - event->angleDelta().y() / 40);
}

long MarkersView::Notify(const Notification& notification) {
    // A notification may follow a change of the marker count, so the scroll position is corrected
    // before the base class handles it.
    SyncScrollBar();
    return KindView::Notify(notification);
}

// Draws the whole client area whatever part is invalid, which is why the callers invalidate all of
// rect(). The scroll position is corrected first, so that the rows start at a valid index.
void MarkersView::PaintKind(QPainter& p, const QRect&) {
    SyncScrollBar();
    p.fillRect(rect(), WindowColour());
    p.setFont(SmallFont());
    for (const MarkerButton& b : kMarkerButtons) {
        // The SMPTE start is wrapped in a temporary marker record so that it is formatted exactly
        // like the time codes in the list.
        const QString text = b.text != 0 ? Label(b.text)
                                         : QString::fromStdString(MarkerSmpteText(
                                               MarkerRecord{.Smpte = GetSetupBlock().SmpteStart}));
        ChildButton(p, QRect(b.x, 1, b.width - 1, 19), text);
    }
    p.setPen(WindowTextColour());
    p.drawLine(0, 21, width(), 21);
    p.drawLine(0, 36, width(), 36);
    for (int x : {76, 148, 182, 216}) p.drawLine(x, 21, x, height());
    const QFontMetrics fm(SmallFont());
    for (int row = 0; row < VisibleRows(); ++row) {
        const int index = top_ + row;
        const MarkerRecord* m = MarkerAt(index);
        // No marker at this index means the list has ended and the remaining rows stay blank.
        if (m == nullptr) break;
        const int y = kFirstRow + row * kRowHeight;
        const bool chosen = std::find(chosen_.begin(), chosen_.end(), index) != chosen_.end();
        if (chosen) p.fillRect(QRect(0, y, width(), kRowHeight), QColor(0, 0, 128));
        p.setPen(chosen ? Qt::white : WindowTextColour());
        const int base = y + fm.ascent();
        p.drawText(6, base, QString::fromStdString(MarkerPositionText(*m)));
        p.drawText(82, base, QString::fromStdString(MarkerSmpteText(*m)));
        if (m->Locked) DrawLock(p, 158, y);
        // DrawLock may have changed the pen, so the row's text colour is set again.
        p.setPen(chosen ? Qt::white : WindowTextColour());
        p.drawText(186, base, QString::fromStdString(std::string(MarkerKindText(*m))));
        // The text is a fixed array that may be filled to its last byte without a terminator, so
        // its length is bounded by the array's size.
        p.drawText(
            222, base,
            QString::fromLatin1(m->Text, static_cast<int>(strnlen(m->Text, sizeof m->Text))));
        // The fill of a chosen row has covered the column lines, so they are drawn again across
        // the row.
        for (int x : {76, 148, 182, 216}) p.drawLine(x, y, x, y + kRowHeight);
    }
    // The cell being edited is framed; a refused time flashes it.
    if (editor_ != nullptr && editCell_ != Cell::Text) {
        const QRect cell = CellRect(editIndex_, editCell_);
        if (flashing_) p.fillRect(cell, Qt::black);
        p.setPen(QPen(WindowTextColour(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
    }
}

// To be called after an edit of the markers. It corrects the scroll position first, as the list
// may have become shorter, then repaints this view and the four other windows.
void MarkersView::Changed() {
    SyncScrollBar();
    Invalidate(rect());
    update();
    for (const int kind : {kTrackEditor, kPianoRoll, kGraphWindow, kNotationEditor})
        RedrawKind(kind);
}

void MarkersView::Command(int id) {
    switch (id) {
        case kMarkersLockAll:
        case kMarkersUnlockAll:
            LockMarkers(chosen_, id == kMarkersLockAll);
            break;
        case kMarkersDelete:
            DeleteMarkers(chosen_);
            // The indices named the deleted markers; kept, they would point at whichever markers
            // moved up into their places.
            chosen_.clear();
            break;
        case kMarkersAddText:
            // A negative index means that no marker was added, and the choice then stays as it
            // was.
            if (const int index = AddTextMarker(chosen_); index >= 0) {
                chosen_ = {index};
                ScrollTo(index);
            }
            break;
        case kMarkersAddMci: {
            const SongPosition at = NewMarkerPosition(chosen_);
            const int added = OpenMciEditor(this, at);
            if (added >= 0) {
                chosen_ = {added};
                ScrollTo(added);
            }
            break;
        }
        case kMarkersSendMci:
            for (int index : chosen_)
                if (const MarkerRecord* m = MarkerAt(index); m && m->Kind == kMciMarker)
                    SendMciCommand(TheMciInterpreter(), TheMciStatusLog(),
                                   std::string_view(m->Text, strnlen(m->Text, sizeof m->Text)));
            InvalidateKind(kMciLogWindow, InvalidateHow::Client);
            Invalidate(rect());
            update();
            // Sending changes no marker, so Changed and its repaint of the editor windows are
            // passed over.
            return;
        case kMarkersSmpteStart:
            // The SMPTE start belongs to MIDI Setup, which opens while the transport stands.
            if (GetTransportState().Mode.load() == kModeStopped) DispatchCommand(kCmdMidiSetup);
            Invalidate(rect());
            update();
            return;
        default:
            return;
    }
    Changed();
}

// An edit already open is dropped without being applied, so a caller that wants to keep it must
// call ApplyEdit first. Returns null for an index past the list and for the lock and kind cells.
QLineEdit* MarkersView::EditCell(int index, Cell cell) {
    CancelEdit();
    const MarkerRecord* m = MarkerAt(index);
    if (m == nullptr || (cell != Cell::Position && cell != Cell::Smpte && cell != Cell::Text))
        return nullptr;
    // Must come before CellRect below, because the cell's place depends on top_.
    ScrollTo(index);
    editIndex_ = index;
    editCell_ = cell;
    editor_ = new QLineEdit(this);
    editor_->setObjectName("markerCellEditor");
    editor_->setFont(SmallFont());
    // The text field has its own frame; for the other two cells PaintKind draws one, which the
    // refused-time flash can fill.
    editor_->setFrame(cell == Cell::Text);
    if (cell == Cell::Position) {
        editor_->setInputMask("9999:99:999");
        editor_->setText(QString::fromStdString(MarkerPositionText(*m)));
    } else if (cell == Cell::Smpte) {
        editor_->setInputMask("99:99:99:99");
        editor_->setText(QString::fromStdString(MarkerSmpteText(*m)));
    } else {
        // One byte of the marker's array is kept back for the terminator.
        editor_->setMaxLength(static_cast<int>(sizeof m->Text) - 1);
        editor_->setText(
            QString::fromLatin1(m->Text, static_cast<int>(strnlen(m->Text, sizeof m->Text))));
    }
    const QRect r = CellRect(index, cell);
    // The masked fields are set inside the cell so that the painted frame stays visible around
    // them; the text field grows by two pixels above and below to make room for its own frame.
    editor_->setGeometry(cell == Cell::Text ? r.adjusted(0, -2, 0, 2) : r.adjusted(2, 1, -2, -1));
    editor_->installEventFilter(this);
    editor_->show();
    editor_->setFocus();
    if (cell == Cell::Text)
        editor_->selectAll();
    else
        editor_->setSelection(0, 4);
    Invalidate(rect());
    update();
    return editor_;
}

// Returns true when no edit is left open, also when there was none. A refused position or time
// returns false and keeps the editor with what was typed.
bool MarkersView::ApplyEdit() {
    if (editor_ == nullptr) return true;
    const std::string text = editor_->text().toStdString();
    if (editCell_ == Cell::Text) {
        // The index must be used before CancelEdit, which resets it to -1.
        SetMarkerText(editIndex_, text);
        CancelEdit();
        Changed();
        return true;
    }
    const MarkerCellEdit result = editCell_ == Cell::Position
                                      ? ApplyMarkerPosition(editIndex_, text)
                                      : ApplyMarkerSmpte(editIndex_, text);
    switch (result) {
        case MarkerCellEdit::Moved:
            CancelEdit();
            // A moved marker may change the order of the list, and the chosen indices might then
            // name other markers.
            chosen_.clear();
            Changed();
            return true;
        case MarkerCellEdit::BeyondMaximum:
            ShowMessage(kTextBeyondMaxMeasures);
            break;
        case MarkerCellEdit::BeforeStart:
            QApplication::beep();
            flashing_ = true;
            Invalidate(rect());
            update();
            // The view is the timer's context, so the callback is dropped if the view is destroyed
            // within the 160 ms.
            QTimer::singleShot(kFlashMs, this, [this] {
                flashing_ = false;
                Invalidate(rect());
                update();
            });
            break;
        case MarkerCellEdit::Unreadable:
            QApplication::beep();
            break;
    }
    if (editor_) editor_->setFocus();
    return false;
}

void MarkersView::CancelEdit() {
    if (editor_ == nullptr) return;
    QLineEdit* editor = editor_;
    // The member is cleared before the editor is hidden, because hiding it takes the focus away
    // and the focus handler must no longer see an open edit.
    editor_ = nullptr;
    editIndex_ = -1;
    editCell_ = Cell::None;
    editor->removeEventFilter(this);
    editor->hide();
    // Enter and Escape arrive here from inside the editor's own event handling, so deleting it at
    // once would destroy an object still in use.
    editor->deleteLater();
    Invalidate(rect());
    update();
}

bool MarkersView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != editor_) return KindView::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                ApplyEdit();
                return true;
            case Qt::Key_Escape:
                CancelEdit();
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab: {
                // Text has no fields to step through, but Tab is still consumed so that the focus
                // does not leave the editor.
                if (editCell_ == Cell::Text) return true;
                // Tab moves to the next field (measure, beat, clock; or hours to frames).
                const QString text = editor_->text();
                // With "0012:03:045" and the cursor at 4, the next colon is at 4 and "03" is
                // selected, which puts the cursor at 7. The next Tab selects "045", and one more
                // finds no colon, so start becomes 0 and the first field is selected again.
                // Backtab takes the same way forward.
                int from = editor_->cursorPosition();
                int next = text.indexOf(':', from);
                if (next < 0) next = -1;
                const int start = next + 1;
                int end = text.indexOf(':', start);
                if (end < 0) end = static_cast<int>(text.size());
                editor_->setSelection(start, end - start);
                return true;
            }
            default:
                break;
        }
    }
    // Only the text field ends on losing the focus. The call is queued so that it runs after the
    // focus change is over; if a press has already closed the edit, ApplyEdit finds no editor and
    // does nothing.
    if (event->type() == QEvent::FocusOut && editCell_ == Cell::Text) {
        // A click outside the text field ends it, keeping what was typed.
        QMetaObject::invokeMethod(
            this, [this] { ApplyEdit(); }, Qt::QueuedConnection);
    }
    return KindView::eventFilter(watched, event);
}

// Replaces the choice by all rows between the anchor and index, in rising order: anchor 5 and
// index 2 give 2, 3, 4, 5. Without an anchor or with an empty list nothing changes.
void MarkersView::ChooseRange(int index) {
    index = std::clamp(index, 0, std::max(0, MarkerCount() - 1));
    if (anchor_ < 0 || MarkerAt(index) == nullptr) return;
    chosen_.clear();
    for (int i = std::min(anchor_, index); i <= std::max(anchor_, index); ++i) chosen_.push_back(i);
    // A single marker spans no time, so the song's selection is left alone until the range has
    // two.
    if (chosen_.size() >= 2) SelectMarkerRange(chosen_.front(), chosen_.back());
    Invalidate(rect());
    update();
}

// Runs at each tick of the drag timer. The list moves one row and the range is then stretched to
// the row at that edge; ChooseRange clamps the index when the list is shorter than the window.
void MarkersView::DragScroll() {
    if (dragStep_ == 0) return;
    const int most = std::max(0, MarkerCount() - VisibleRows());
    top_ = std::clamp(top_ + dragStep_, 0, most);
    SyncScrollBar();
    ChooseRange(dragStep_ < 0 ? top_ : top_ + VisibleRows() - 1);
}

void MarkersView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // An open edit is settled before the press is looked up, as applying it repaints and may
    // rescroll the list. A press outside keeps typed text but drops an unfinished position or
    // time.
    if (editor_ != nullptr && !editor_->geometry().contains(at)) {
        if (editCell_ == Cell::Text)
            ApplyEdit();
        else
            CancelEdit();
    }
    if (at.y() < 21) {
        for (const MarkerButton& b : kMarkerButtons)
            if (at.x() >= b.x && at.x() < b.x + b.width) Command(b.id);
        return;
    }
    if (at.y() < kFirstRow) return;
    const int index = RowAt(at.y());
    if (MarkerAt(index) == nullptr) {
        // A press below the last marker chooses none, so that the buttons act on all.
        chosen_.clear();
        Invalidate(rect());
        update();
        return;
    }
    // The cells edit or flip only while the transport stands. While it runs, a press in these
    // columns falls through and chooses the marker, as in the text column.
    const bool stopped = GetTransportState().Mode.load() == kModeStopped;
    const Cell cell = CellAt(at.x());
    if (stopped && (cell == Cell::Position || cell == Cell::Smpte)) {
        EditCell(index, cell);
        return;
    }
    if (stopped && (cell == Cell::Lock || cell == Cell::Kind)) {
        if (cell == Cell::Lock)
            FlipMarkerLock(index);
        else
            FlipMarkerKind(index);
        Changed();
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        const auto found = std::find(chosen_.begin(), chosen_.end(), index);
        if (found == chosen_.end())
            chosen_.push_back(index);
        else
            chosen_.erase(found);
        // Markers may be added in any order, so the choice is sorted to keep it in list order, as
        // ChooseRange does. Without an anchor, moving the mouse afterwards cannot replace the
        // choice by a range.
        std::sort(chosen_.begin(), chosen_.end());
        anchor_ = -1;
    } else {
        chosen_ = {index};
        anchor_ = index;
    }
    Invalidate(rect());
    update();
}

void MarkersView::mouseMoveEvent(QMouseEvent* event) {
    if (anchor_ < 0 || !(event->buttons() & Qt::LeftButton)) return;
    const int y = event->position().toPoint().y();
    // With 10 rows the list spans y 38 to 177: above it the step is -1, from 178 on it is 1.
    // Outside, the timer does the choosing, so the list goes on scrolling while the mouse is held
    // still.
    dragStep_ = y < kFirstRow ? -1 : y >= kFirstRow + VisibleRows() * kRowHeight ? 1 : 0;
    if (dragStep_ != 0) {
        if (!dragTimer_->isActive()) dragTimer_->start();
        return;
    }
    dragTimer_->stop();
    ChooseRange(RowAt(y));
}

// Clearing the anchor ends the drag; the choice itself stays.
void MarkersView::mouseReleaseEvent(QMouseEvent*) {
    dragTimer_->stop();
    dragStep_ = 0;
    anchor_ = -1;
}

void MarkersView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (at.y() < kFirstRow || GetTransportState().Mode.load() != kModeStopped) return;
    const int index = RowAt(at.y());
    // The position and time cells already open on a single press, so the double click serves the
    // text cell alone.
    if (CellAt(at.x()) == Cell::Text && MarkerAt(index) != nullptr) EditCell(index, Cell::Text);
}

}  // namespace velmora
