/*
 * Shows one track's events as a list and lets the user select, hear, insert and edit them. Only
 * the rows that fit the window are held: Relist reads them from the track, starting at topIndex_,
 * on each refresh and paint. One line edit is moved from cell to cell; a finished field goes into
 * the pending row edit, and ApplyEdit writes that to the track when the user leaves the row. The
 * track and start measure are shared with the other editors, which are told to redraw after a
 * change.
 */
#include "shell/editors/EventEditorView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "commands/CommandTable.h"
#include "editors/EditContext.h"
#include "media/MixerChannels.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/Bitmaps.h"
#include "shell/Drawing.h"
#include "shell/EditDialogs.h"
#include "shell/ErrorBox.h"
#include "shell/PlayedInput.h"
#include "shell/ScrollKeys.h"
#include "shell/Windows.h"
#include "shell/editors/EditorToolbar.h"
#include "shell/editors/EventBitmaps.h"
#include "shell/editors/EventFilterDialog.h"
#include "song/Conductor.h"
#include "song/Measures.h"
#include "song/Pitch.h"
#include "song/SharedBlocks.h"
#include "song/Undo.h"
#include "tracks/TrackColumnAction.h"
#include "tracks/TrackEditorSettings.h"
#include "tracks/TrackEngine.h"
#include "tracks/TrackSettings.h"

namespace velmora {
namespace {

constexpr int kClearCommand = 214;
constexpr int kScrollBarWidth = 16;
// A press between these two x positions selects rows; further right it opens a cell.
constexpr int kTypeLeft = 3;
constexpr int kTypeRight = 26;

QString Text(int id) {
    const std::string_view t = LoadText(id);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

// The list's font: the small font, condensed, so that the columns hold their texts.
const QFont& ListFont() {
    static const QFont font = [] {
        QFont f = SmallFont();
        f.setStretch(QFont::Condensed);
        return f;
    }();
    return font;
}

QString Qs(const std::string& s) {
    return QString::fromStdString(s);
}

std::string NameOf(int track) {
    const TrackRecord& t = Track(track);
    return std::string(t.Name, strnlen(t.Name, sizeof t.Name));
}

int BeatClocksOf(int measure) {
    // A measure the conductor has no block for counts 240 clocks to the beat, and a stored count
    // below 1 is raised to 1.
    const MeasureBlock* b = ConductorMeasureAt(measure);
    return b != nullptr ? std::max<int>(1, ConductorData(b)->ClocksPerBeat) : 240;
}

}  // namespace

// The callbacks keep the owner's pointer, so they must not be used after that widget is gone.
// ShowText is not set here, which makes Relist fall back on ShowMessage.
EventEditorQuestions ProgramEventEditorQuestions(QWidget* owner) {
    EventEditorQuestions q;
    q.AskPosition = [owner](SongPosition offered) {
        return RunPasteAtDialog(owner, offered, kTextGotoEvent);
    };
    q.AskFilter = [owner](const EventFilter& now, bool only) {
        return AskEventFilter(owner, now, only);
    };
    const ToolbarQuestions shared = ProgramToolbarQuestions();
    q.AskTrack = shared.AskTrack;
    q.AskName = shared.AskName;
    return q;
}

EventEditorView::EventEditorView(int kind, TrackEngine& engine) : KindView(kind), engine_(engine) {
    AddEventBitmaps();
    setFocusPolicy(Qt::StrongFocus);
    HeaderButton(this, LoadText(kTextGoto), 1, 1, 41, 17, kEventGotoButton, true);
    HeaderButton(this, LoadText(kTextFilter), 41, 1, 34, 17, kEventFilterButton, true);
    trackButton_ = HeaderButton(this, "", 1, 17, 74, 17, kEventTrackButton, true);
    nameButton_ = HeaderButton(this, "", 74, 17, 179, 17, kEventNameButton, true);
    // The buttons must not take the keyboard focus: losing it would run focusOutEvent, which
    // writes the shared start measure, and the view's letter keys would stop working.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setFocusPolicy(Qt::NoFocus);
    vbar_ = new QScrollBar(Qt::Vertical, this);
    vbar_->setFocusPolicy(Qt::NoFocus);
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) {
        // Moves made by the user differ from topIndex_ and scroll the list; a value the list
        // already has is ignored.
        if (v != topIndex_) SetTop(v);
    });
    cell_ = new QLineEdit(this);
    cell_->setFont(ListFont());
    cell_->setMaxLength(kCellTextLimit);
    cell_->setFrame(true);
    cell_->hide();
    // Lets eventFilter see the cell's keys before the line edit acts on them.
    cell_->installEventFilter(this);
    // textEdited comes from typing and not from setText, so writing the capitals back does not
    // call this again. The cursor is put back because setText moves it to the end.
    connect(cell_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int at = cell_->cursorPosition();
        cell_->setText(upper);
        cell_->setCursorPosition(at);
    });
    questions_ = ProgramEventEditorQuestions(this);
    RewriteHeader();
}

int EventEditorView::CurrentTrack() const {
    // Held to a real track, since the result is used as an index.
    return std::clamp(SharedEditorPlace().Track, 0, kTrackCount - 1);
}

int EventEditorView::VisibleRows() const {
    // Counts whole rows only, and 0 when the window is too low for the list.
    return std::max(0, (height() - kEventListTop) / kEventRowHeight);
}

void EventEditorView::SetFilter(const EventFilter& filter) {
    filter_ = filter;
    // Row numbers count listed events, so under a new filter the old numbers would mark other
    // events.
    ClearRowSelection();
    Refresh();
}

void EventEditorView::Refresh() {
    Relist();
    RewriteHeader();
    Invalidate(rect());
    update();
}

void EventEditorView::Relist() {
    const int track = CurrentTrack();
    listedCount_ = CountListed(track, filter_);
    // Events may have gone since the last read: a top of 50 with 20 left becomes 19, and an empty
    // list gives 0.
    topIndex_ = std::clamp(topIndex_, 0, std::max(0, listedCount_ - 1));
    try {
        // If this throws, the assignment has not happened and rows_ still holds the old rows,
        // whose first index the handler goes back to.
        rows_ = listRows_(track, filter_, topIndex_, VisibleRows());
    } catch (const std::bad_alloc&) {
        // No memory for the rows: the list stays where it was.
        topIndex_ =
            rows_.empty() ? 0 : std::clamp(rows_.front().Index, 0, std::max(0, listedCount_ - 1));
        if (questions_.ShowText)
            questions_.ShowText(kTextNoMemoryForList);
        else
            ShowMessage(kTextNoMemoryForList);
    }
    {
        // Shrinking the range can change the bar's value by itself: a bar at 50 cut to 40 would
        // report 40 and scroll there, although topIndex_ may be 10.
        const QSignalBlocker quiet(vbar_);
        // The range ends at the last event's index, so that event can be scrolled up to the first
        // row.
        vbar_->setRange(0, std::max(0, listedCount_ - 1));
        vbar_->setPageStep(std::max(1, VisibleRows()));
        vbar_->setValue(topIndex_);
    }
}

void EventEditorView::SetTop(int index) {
    // The open cell is tied to a window row, so it is ended before the rows move. The new index is
    // stored afterwards, so it wins over any scrolling that ending the edit caused.
    if (edit_) EndCell(EndKey::Enter);
    topIndex_ = index;
    Refresh();
}

void EventEditorView::ShowAt(int measure, int clock) {
    SetTop(ListedIndexAt(CurrentTrack(), filter_, measure, clock));
}

// The time of the first shown row serves as the list's place: new events go there, Goto offers it,
// and a filter change comes back to it.
SongPosition EventEditorView::InsertPosition() const {
    if (!rows_.empty()) return {rows_.front().Measure, rows_.front().Time};
    // Past the last listed event: the start of the editors' measure.
    return {std::max(0, SharedEditorPlace().Start.Measure), 0};
}

void EventEditorView::RewriteHeader() {
    const int track = CurrentTrack();
    trackButton_->setText(Text(kTextTrack) + " = " + QString::number(track + 1));
    const std::string name = NameOf(track);
    nameButton_->setText(name.empty() ? Text(kTextNoTrackName) : Qs(name));
}

void EventEditorView::resizeEvent(QResizeEvent* event) {
    KindView::resizeEvent(event);
    vbar_->setGeometry(width() - kScrollBarWidth, kEventListTop, kScrollBarWidth,
                       std::max(0, height() - kEventListTop));
    // A new height changes how many rows fit, so they are read again.
    Refresh();
}

int EventEditorView::PaletteLeft() const {
    // After "Insert:", however wide the font makes it.
    return std::max(kEventPaletteLeft,
                    76 + QFontMetrics(ListFont()).horizontalAdvance(Text(kTextInsertLabel)) + 3);
}

void EventEditorView::PaintKind(QPainter& p, const QRect& area) {
    // The rows are read afresh for every paint: an undo or another window may have changed them.
    Relist();
    p.setFont(ListFont());
    // The header and titles are redrawn only when the damaged area reaches up to them; the rows
    // are redrawn each time.
    if (area.top() < kEventListTop + 1) {
        DrawHeader(p);
        DrawTitles(p);
    }
    p.fillRect(QRect(0, kEventListTop, width(), height() - kEventListTop), WindowColour());
    DrawRows(p);
}

void EventEditorView::DrawHeader(QPainter& p) {
    p.fillRect(QRect(0, 0, width(), kEventHeaderBottom), ButtonFaceColour());
    const QFontMetrics fm(ListFont());
    p.setPen(ButtonTextColour());
    p.drawText(76, 3 + fm.ascent(), Text(kTextInsertLabel));
    for (int i = 0; i < kEventTypeCount; ++i) {
        const int type = kFirstEventType + i;
        // mousePressEvent works out the pressed button from the same left edge, width and height,
        // so both must change together.
        const int x = PaletteLeft() + i * kPaletteButtonWidth;
        const Rect r{x, 1, x + kPaletteButtonWidth, 1 + kPaletteButtonHeight};
        RaisedButton(&p, r, QPoint(0, 0), EventPaletteBitmap(type), true);
        if (!filter_.Shows(type)) {
            // A type the filter hides inserts nothing: its button is greyed.
            QColor veil = ButtonFaceColour();
            // Translucent and one pixel inside the edges, so the picture and the button's border
            // still show through.
            veil.setAlpha(170);
            p.fillRect(QRect(x + 1, 2, kPaletteButtonWidth - 2, kPaletteButtonHeight - 2), veil);
        }
    }
    p.setPen(Qt::black);
    p.drawLine(0, kEventHeaderBottom, width(), kEventHeaderBottom);
}

void EventEditorView::DrawTitles(QPainter& p) {
    const int top = kEventHeaderBottom + 1;
    p.fillRect(QRect(0, top, width(), kEventListTop - top), ButtonFaceColour());
    p.setPen(ButtonTextColour());
    const int h = kEventListTop - top;
    p.drawText(QRect(0, top, 29, h), Qt::AlignCenter, Text(kTextEvent));
    p.drawText(QRect(31, top, 69, h), Qt::AlignCenter, Text(kTextMeasureLabel));
    p.drawText(QRect(100, top, 28, h), Qt::AlignCenter, Text(kTextChan));
    p.drawText(QRect(128, top, 152, h), Qt::AlignCenter, Text(kTextData));
    p.setPen(Qt::black);
    // DrawRows continues these column lines at the same x positions.
    for (int x : {29, 100, 128}) p.drawLine(x, top, x, kEventListTop);
    p.drawLine(0, kEventListTop, width(), kEventListTop);
}

void EventEditorView::DrawRows(QPainter& p) {
    const QFontMetrics fm(ListFont());
    const std::optional<std::pair<int, int>> selected = RowSelection();
    const int right = width() - kScrollBarWidth;
    const QColor grid(190, 190, 190);
    int y = kEventListTop;
    for (const EventRow& row : rows_) {
        const QRect line(0, y + 1, right, kEventRowHeight - 1);
        // Compared by list index and not by window row, so the highlight stays on its events while
        // the list scrolls.
        const bool isSelected =
            selected && row.Index >= selected->first && row.Index <= selected->second;
        if (isSelected) p.fillRect(line, palette().color(QPalette::Highlight));
        p.setPen(isSelected ? palette().color(QPalette::HighlightedText) : WindowTextColour());
        // Centres the text's full height in the row. With 14 pixels, an ascent of 9 and a descent
        // of 3, the baseline lies (14 + 9 - 3) / 2 = 10 down, and the text fills 1 to 13.
        const int base = y + 1 + (kEventRowHeight - 1 + fm.ascent() - fm.descent()) / 2;
        if (const QImage* b = FindBitmap(EventListBitmap(row.Type)))
            p.drawImage(kTypeLeft + 2, y + 2, *b);
        const EventRowTexts t = RowTexts(row);
        p.drawText(33, base, Qs(t.Position));
        p.drawText(QRect(100, y + 1, 28, kEventRowHeight - 1), Qt::AlignCenter, Qs(t.Channel));
        // A note has its own drawing because of the two velocity marks. Data fields start at
        // number 4, after those of the position and channel.
        if (row.Type == kEventTypeNote && t.Data.size() == 4) {
            p.drawText(FieldCell(4).Left + 2, base, Qs(t.Data[0]));
            if (const QImage* on = FindBitmap("bmOnVel"))
                p.drawImage(FieldCell(5).Left + 1, y + 2, *on);
            // The mark starts one pixel in and is 7 wide, so the number begins at 9 to clear it.
            p.drawText(FieldCell(5).Left + 9, base, Qs(t.Data[1]));
            if (const QImage* off = FindBitmap("bmOffVel"))
                p.drawImage(FieldCell(6).Left + 1, y + 2, *off);
            p.drawText(FieldCell(6).Left + 9, base, Qs(t.Data[2]));
            p.drawText(FieldCell(7).Left + 2, base, Qs(t.Data[3]));
        } else {
            for (std::size_t i = 0; i < t.Data.size(); ++i)
                p.drawText(FieldCell(4 + static_cast<int>(i)).Left + 2, base, Qs(t.Data[i]));
        }
        y += kEventRowHeight;
        p.setPen(grid);
        p.drawLine(0, y, right, y);
    }
    p.setPen(grid);
    for (int x : {29, 100, 128}) p.drawLine(x, kEventListTop, x, y);
    // Below the last row, a double line.
    p.setPen(Qt::black);
    p.drawLine(0, y, right, y);
    p.drawLine(0, y + 2, right, y + 2);
}

// Gives the row within the window, not the list index. The titles and the space below the last row
// give -1, so a result of 0 or more may index rows_.
int EventEditorView::RowAt(int y) const {
    if (y < kEventListTop) return -1;
    const int row = (y - kEventListTop) / kEventRowHeight;
    return row < static_cast<int>(rows_.size()) ? row : -1;
}

std::optional<std::pair<int, int>> EventEditorView::RowSelection() const {
    if (!anchor_) return std::nullopt;
    // The user may drag upward from the anchor, so the ends are put in order: anchor 9 and end 4
    // give 4 to 9.
    return std::make_pair(std::min(*anchor_, selectEnd_), std::max(*anchor_, selectEnd_));
}

void EventEditorView::ClearRowSelection() {
    if (!anchor_) return;
    anchor_.reset();
    Invalidate(rect());
    update();
}

void EventEditorView::ExtendRowSelection(int index) {
    selectEnd_ = std::clamp(index, 0, std::max(0, listedCount_ - 1));
    Invalidate(rect());
    update();
}

void EventEditorView::CommitRowSelection() {
    const std::optional<std::pair<int, int>> s = RowSelection();
    if (!s) return;
    const int track = CurrentTrack();
    // Both ends are read from the track again, because after scrolling they may lie outside the
    // rows held in rows_.
    const std::vector<EventRow> first = ListRows(track, filter_, s->first, 1);
    const std::vector<EventRow> last = ListRows(track, filter_, s->second, 1);
    // The list has become shorter than the selection, so nothing is selected.
    if (first.empty() || last.empty()) return;
    SelectRows(track, filter_, first[0], last[0]);
    FlushCompaction();
}

void EventEditorView::BecomeSelectionOwner() {
    SelectionState& s = CurrentSelection();
    s.SelectionOwner = kOwnerEventEditor;
    s.SelectionEvents = kSelectAllEvents;
    const EventFilter filter = filter_;
    // The test holds its own copy of the filter, so it needs nothing of this view and keeps the
    // filter as it was at this call until the next one.
    s.Test = [filter](const Selection&, int, const std::uint8_t* e) { return IsListed(filter, e); };
}

void EventEditorView::Activated() {
    BecomeSelectionOwner();
    // The list keeps its place when no other editor moved the shared measure since it left.
    if (SharedEditorPlace().StartMovedBy == Kind()) return;
    const AxisStart start = SharedEditorPlace().Start;
    // The shared start counts beats and the list clocks: beat 2 at 240 clocks a beat is clock 480.
    ShowAt(start.Measure, start.Beat * BeatClocksOf(start.Measure));
}

void EventEditorView::focusInEvent(QFocusEvent* event) {
    KindView::focusInEvent(event);
    if (event->reason() == Qt::OtherFocusReason) return;  // the cell handing the keys back
    // A click that brings the window forward does nothing else.
    swallowClick_ = event->reason() == Qt::MouseFocusReason;
    Activated();
}

void EventEditorView::focusOutEvent(QFocusEvent* event) {
    KindView::focusOutEvent(event);
    // Opening a cell moves the focus into it, which is not leaving the editor.
    if (edit_ || cell_->hasFocus()) return;
    // Hands the list's place to the other editors, marked with this window's kind, which Activated
    // compares to see whether another editor has moved it since.
    if (!rows_.empty()) MoveEditorStart(AxisStart{rows_.front().Measure, 0}, Kind());
}

void EventEditorView::hideEvent(QHideEvent* event) {
    KindView::hideEvent(event);
    if (edit_) StopEditing();
    // A hidden window may never get the button release that would end the sounding note.
    AuditionOff();
    ClearRowSelection();
}

long EventEditorView::Notify(const Notification& n) {
    switch (n.Message) {
        case kMsgPlayPosition: {
            // Following playback: the list shows the measure being played.
            const int m = static_cast<int>(n.LParam);
            // An open cell stops the following, and the list moves only when the measure differs
            // from that of its first row.
            if (!edit_ && (rows_.empty() || m != rows_.front().Measure)) {
                ShowAt(m, 0);
                MoveEditorStart(AxisStart{m, 0}, Kind());
            }
            return 1;
        }
        case kMsgSelectAll:
            if (SelectAllEvents(CurrentTrack(), filter_)) {
                anchor_ = 0;
                // Counted before Refresh reads the track again.
                selectEnd_ = std::max(0, listedCount_ - 1);
                Refresh();
            }
            return 1;
        case kMsgBecomeSelectionOwner:
            BecomeSelectionOwner();
            return 1;
        case kMsgMidiInput:
            // A note played on the keyboard names the pitch of the pitch field being edited.
            if (edit_ && IsPitchField(edit_->Row.Type, editField_) && PlayedChord().Count > 0) {
                // Takes the chord's first pitch. It is treated like typed text and reaches the
                // event only when the field and the row are ended.
                cell_->setText(Qs(FormatPitch(PlayedChord().Pitches[0])));
                cell_->selectAll();
            }
            return 1;
        default:
            return KindView::Notify(n);
    }
}

void EventEditorView::Command(int id) {
    const int track = CurrentTrack();
    switch (id) {
        case kEventGotoButton: {
            if (!questions_.AskPosition) return;
            const SongPosition at = InsertPosition();
            if (const std::optional<SongPosition> p = questions_.AskPosition(at))
                ShowAt(p->Measure, p->Clock);
            return;
        }
        case kEventFilterButton: {
            if (!questions_.AskFilter) return;
            if (const std::optional<EventFilter> f = questions_.AskFilter(filter_, CtrlDown())) {
                // The place is kept as a time, since the new filter numbers the rows differently.
                const SongPosition at = InsertPosition();
                filter_ = *f;
                ClearRowSelection();
                ShowAt(at.Measure, at.Clock);
            }
            return;
        }
        case kEventTrackButton: {
            if (!questions_.AskTrack) return;
            const std::optional<int> t = questions_.AskTrack(track);
            if (!t || *t < 0 || *t >= kTrackCount) return;
            // The edit is dropped, not applied, and before the track changes: ApplyEdit writes to
            // the current track, which would by then be another one.
            if (edit_) StopEditing();
            ClearRowSelection();
            ChooseEditorTrack(*t);
            topIndex_ = 0;
            Refresh();
            RedrawEditors();
            return;
        }
        case kEventNameButton: {
            if (!questions_.AskName) return;
            const std::optional<std::string> name = questions_.AskName(NameOf(track));
            if (!name) return;
            SetTrackName(track, *name);
            RewriteHeader();
            // These windows show the track's name as well.
            InvalidateKind(kPianoRoll, InvalidateHow::Headers);
            InvalidateKind(kTrackEditor, InvalidateHow::TrackMeasures);
            InvalidateKind(kTrackEditor, InvalidateHow::Client);
            InvalidateKind(kNotationEditor, InvalidateHow::Client);
            return;
        }
        default:
            KindView::Command(id);
    }
}

void EventEditorView::Scroll(bool vertical, int code) {
    if (!vertical) return;
    // A page is the window's rows less six, never less than one row.
    const int page = std::max(1, height() / kEventRowHeight - 6);
    int top = topIndex_;
    switch (code) {
        case kScrollLineUp:
            --top;
            break;
        case kScrollLineDown:
            ++top;
            break;
        case kScrollPageUp:
            top -= page;
            break;
        case kScrollPageDown:
            top += page;
            break;
        case kScrollTop:
            top = 0;
            break;
        case kScrollBottom:
            top = listedCount_ - 1;
            break;
        default:
            return;
    }
    // Also settles the empty list, where the bottom would be -1 and becomes 0.
    SetTop(std::clamp(top, 0, std::max(0, listedCount_ - 1)));
}

void EventEditorView::InsertFromPalette(int type) {
    // An event of a hidden type would not appear in the list for its cell to open, and nothing is
    // inserted during recording.
    if (!filter_.Shows(type) || GetTransportState().Mode.load() == kModeRecording) return;
    const SongPosition at = InsertPosition();
    if (!InsertEvent(CurrentTrack(), type, at.Measure, at.Clock)) {
        QApplication::beep();
        return;
    }
    // The new event stands before the events of its time: it is the first row.
    topIndex_ = ListedIndexAt(CurrentTrack(), filter_, at.Measure, at.Clock);
    Refresh();
    RedrawEditors();
    // Opens the position field of the new row, ready for typing.
    StartCellEdit(0, 0);
}

void EventEditorView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The flag is cleared by reading it, so just one press is dropped.
    if (std::exchange(swallowClick_, false)) return;
    if (edit_) {
        // A click outside the cell ends the edit as Enter does.
        EndCell(EndKey::Enter);
        return;
    }
    if (event->button() == Qt::RightButton) {
        Audition(RowAt(at.y()));
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    BecomeSelectionOwner();
    if (at.y() < kEventListTop) {
        ClearRowSelection();
        const int i = (at.x() - PaletteLeft()) / kPaletteButtonWidth;
        // The test against the left edge is needed because division rounds toward zero: a click 5
        // pixels left of the palette gives -5 / 24 = 0, the first button.
        if (at.x() >= PaletteLeft() && i < kEventTypeCount && at.y() >= 1 &&
            at.y() < 1 + kPaletteButtonHeight)
            InsertFromPalette(kFirstEventType + i);
        return;
    }
    const int row = RowAt(at.y());
    if (row < 0) {
        ClearRowSelection();
        return;
    }
    if (at.x() >= kTypeLeft && at.x() <= kTypeRight) {
        const int index = rows_[static_cast<std::size_t>(row)].Index;
        // Shift keeps the old anchor and stretches the selection to this row; without it, or with
        // no anchor yet, a new selection begins here.
        if (!(event->modifiers() & Qt::ShiftModifier) || !anchor_) anchor_ = index;
        selecting_ = true;
        ExtendRowSelection(index);
        return;
    }
    ClearRowSelection();
    // The number of fields depends on the event's type, so the same x may hit a field in one row
    // and nothing in another.
    const int field = FieldAt(at.x(), FieldCount(rows_[static_cast<std::size_t>(row)].Type));
    if (field >= 0) StartCellEdit(row, field);
}

void EventEditorView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // While a note sounds or the right button is held, dragging plays the notes passed over.
    if (auditionPitch_ >= 0 || (event->buttons() & Qt::RightButton)) {
        Audition(RowAt(at.y()));
        return;
    }
    if (!selecting_) return;
    if (at.y() < kEventListTop && topIndex_ > 0) {
        SetTop(topIndex_ - 1);  // above the list it scrolls back a row a step
        ExtendRowSelection(topIndex_);
    } else if (at.y() >= kEventListTop + VisibleRows() * kEventRowHeight && !rows_.empty()) {
        if (rows_.back().Index + 1 < listedCount_) SetTop(topIndex_ + 1);
        // SetTop has read the rows again, so this is the last row after scrolling.
        ExtendRowSelection(rows_.back().Index);
    } else if (const int row = RowAt(at.y()); row >= 0) {
        ExtendRowSelection(rows_[static_cast<std::size_t>(row)].Index);
    }
}

void EventEditorView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        AuditionOff();
        return;
    }
    if (event->button() == Qt::LeftButton && selecting_) {
        selecting_ = false;
        // While dragging, the selection is just the highlighted range; it becomes the song's
        // selection here.
        CommitRowSelection();
        InvalidateKind(kTrackEditor, InvalidateHow::Data);
    }
}

void EventEditorView::Audition(int row) {
    const int track = CurrentTrack();
    const TrackRecord& t = Track(track);
    // A track that drives a mixer line has no MIDI port to sound on.
    if (OnMixerLine(t)) return;
    if (row < 0 || rows_[static_cast<std::size_t>(row)].Type != kEventTypeNote) return;
    const EventRow& note = rows_[static_cast<std::size_t>(row)];
    // A track channel of 0 leaves the event its own channel, and another value replaces it:
    // channel 10 is sent as 9, giving the status 0x99.
    const auto status = static_cast<std::uint8_t>(
        kNoteOn | (t.Channel == 0 ? (note.Status & 0x0F) : ((t.Channel - 1) & 0x0F)));
    // The mouse is still on the same note, which goes on sounding and is not struck again.
    if (note.Data1 == auditionPitch_ && status == auditionStatus_) return;
    AuditionOff();
    setCursor(Qt::PointingHandCursor);
    // MIDI takes a note-on with velocity 0 as a note-off, so at least 1 is sent.
    const std::uint8_t on[3] = {status, note.Data1, std::max<std::uint8_t>(1, note.Data2)};
    // Remembered with the pitch and status, so the note is ended on the port it was started on,
    // even if the track's port changes meanwhile.
    auditionPort_ = t.Port & 1;
    engine_.Send(auditionPort_, on);
    auditionPitch_ = note.Data1;
    auditionStatus_ = status;
}

void EventEditorView::AuditionOff() {
    if (auditionPitch_ >= 0) {
        // Ends the note by its own note-on status with velocity 0.
        const std::uint8_t off[3] = {auditionStatus_, static_cast<std::uint8_t>(auditionPitch_), 0};
        engine_.Send(auditionPort_, off);
    }
    // -1 means that no note sounds, so calling this again sends nothing.
    auditionPitch_ = -1;
    unsetCursor();
}

void EventEditorView::TrackKey(int column) {
    TrackQuestions q;
    q.AskName = [this](int, const std::string& name) {
        // Without a name question the answer is the same as a cancelled one.
        return questions_.AskName ? questions_.AskName(name) : std::nullopt;
    };
    TrackColumnAction(engine_, CurrentTrackEditorSettings(), q, TrackClick{CurrentTrack(), column});
    RewriteHeader();
    InvalidateKind(kTrackEditor, InvalidateHow::Client);
}

void EventEditorView::keyPressEvent(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
        case Qt::Key_P:
        case Qt::Key_R:
        case Qt::Key_S:
        case Qt::Key_L:
            // These four need Shift without Ctrl. Keys that fail their test leave the switch and
            // go on to the base class.
            if (!shift || ctrl) break;
            TrackKey(event->key() == Qt::Key_P   ? kColumnPlay
                     : event->key() == Qt::Key_R ? kColumnRecord
                     : event->key() == Qt::Key_S ? kColumnSolo
                                                 : kColumnLoop);
            return;
        case Qt::Key_N:
            if (ctrl) break;
            TrackKey(kColumnName);
            return;
        case Qt::Key_F:
            if (ctrl) break;
            Command(kEventFilterButton);
            return;
        case Qt::Key_G:
            if (ctrl) break;
            Command(kEventGotoButton);
            return;
        case Qt::Key_T:
            if (ctrl) break;
            Command(kEventTrackButton);
            return;
        case Qt::Key_Backspace:
            // Clears the selection only while the transport is stopped; otherwise the key is taken
            // and does nothing.
            if (CurrentSelection().HasSelection &&
                GetTransportState().Mode.load() == kModeStopped) {
                DispatchCommand(kClearCommand);
                ClearRowSelection();
                Refresh();
            }
            return;
        default:
            break;
    }
    KindView::keyPressEvent(event);
}

void EventEditorView::StartCellEdit(int row, int field) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    FlushCompaction();
    edit_ = StartRowEdit(rows_[static_cast<std::size_t>(row)]);
    editRow_ = row;
    // Moving between rows keeps the field number, and the next event may have fewer fields: field
    // 7 on a row with six becomes 5, the last one.
    editField_ = std::clamp(field, 0, static_cast<int>(edit_->Fields.size()) - 1);
    PlaceCell();
}

void EventEditorView::PlaceCell() {
    const CellSpan span = FieldCell(editField_);
    const int wider = editField_ == 2 || editField_ == 4 ? 4 : 0;
    cell_->setGeometry(span.Left, kEventListTop + editRow_ * kEventRowHeight - 3,
                       span.Right - span.Left + wider, 18);
    // The text comes from the pending edit and not from the old cell, which is how a refused entry
    // gets replaced by the last good value.
    cell_->setText(Qs(CellText(edit_->Row.Type, editField_,
                               edit_->Fields[static_cast<std::size_t>(editField_)].Value)));
    cell_->selectAll();
    cell_->show();
    // By now edit_ is set, so the view's focusOutEvent knows the focus has only gone to the cell.
    cell_->setFocus(Qt::OtherFocusReason);
}

// Puts the typed text into the pending edit and leaves the track alone. False means there was no
// edit or the text was refused.
bool EventEditorView::EndField() {
    if (!edit_) return false;
    if (SetRowField(*edit_, editField_, cell_->text().toStdString())) return true;
    QApplication::beep();
    return false;
}

void EventEditorView::StopEditing() {
    edit_.reset();
    cell_->hide();
    // With this reason focusInEvent returns early, so the list does not jump to the shared start
    // after each edit.
    setFocus(Qt::OtherFocusReason);
}

// Writes the pending row to the track. True means the row still stands and the caller may go on to
// another; false means the editing has already been ended here.
bool EventEditorView::ApplyEdit() {
    if (!edit_ || !edit_->Changed) return true;
    const RowEditOutcome out = ApplyRowEdit(CurrentTrack(), *edit_);
    if (out.Failed) QApplication::beep();
    if (out.Applied) RedrawEditors();
    if (out.Moved) {
        StopEditing();
        // An event with a new time may have another index, so the list is moved to that time.
        ShowAt(out.Measure, out.Time);
        return false;
    }
    Refresh();
    if (out.Deleted || out.Failed) {
        StopEditing();
        return false;
    }
    return true;
}

void EventEditorView::EndCell(EndKey key) {
    if (!edit_) return;
    const int count = static_cast<int>(edit_->Fields.size());
    if (!EndField()) {
        // The old value stands in the cell again.
        PlaceCell();
        return;
    }
    switch (key) {
        case EndKey::Next:
            // Wraps around within the row: with 8 fields, 7 goes on to 0, and going back from 0
            // gives (0 + 7) % 8 = 7. Nothing is written to the track yet.
            editField_ = (editField_ + 1) % count;
            PlaceCell();
            return;
        case EndKey::Previous:
            editField_ = (editField_ + count - 1) % count;
            PlaceCell();
            return;
        case EndKey::Enter:
            // The result does not matter here, because the editing ends in either case.
            ApplyEdit();
            StopEditing();
            return;
        case EndKey::Down:
        case EndKey::Up: {
            const int field = editField_;
            // Field and index are read before ApplyEdit, which may end the edit and take edit_
            // away.
            const int index = edit_->Row.Index + (key == EndKey::Down ? 1 : -1);
            if (!ApplyEdit()) return;
            // Past either end of the list the change has been applied, and the cell opens again on
            // the same row.
            if (index < 0 || index >= listedCount_) {
                StartCellEdit(editRow_, field);
                return;
            }
            // The next or previous row, the list scrolled to keep it shown.
            if (index < topIndex_) SetTop(index);
            // Makes the target the last visible row: with 10 rows from 5, index 20 is past 14, so
            // the top becomes 11 and rows 11 to 20 show.
            if (VisibleRows() > 0 && index >= topIndex_ + VisibleRows())
                SetTop(index - VisibleRows() + 1);
            // StartCellEdit wants a window row, so the top index is taken off after any scrolling.
            StartCellEdit(index - topIndex_, field);
            return;
        }
    }
}

bool EventEditorView::eventFilter(QObject* watched, QEvent* event) {
    // Takes part only in key presses for the cell during an edit. Returning true keeps a key from
    // the line edit, and false lets it through.
    if (watched != cell_ || event->type() != QEvent::KeyPress || !edit_)
        return KindView::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    switch (key->key()) {
        // Shift+Tab may arrive as Tab with Shift or as Backtab, so both are handled.
        case Qt::Key_Tab:
            EndCell(shift ? EndKey::Previous : EndKey::Next);
            return true;
        case Qt::Key_Backtab:
            EndCell(EndKey::Previous);
            return true;
        // Left and Right change the field, so they do not move the cursor within the text.
        case Qt::Key_Right:
            EndCell(EndKey::Next);
            return true;
        case Qt::Key_Left:
            EndCell(EndKey::Previous);
            return true;
        case Qt::Key_Down:
            EndCell(EndKey::Down);
            return true;
        case Qt::Key_Up:
            EndCell(EndKey::Up);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            EndCell(EndKey::Enter);
            return true;
        case Qt::Key_Escape:
            // The typed value and the row's changes not yet applied are dropped.
            StopEditing();
            return true;
        // Let through before the character test below, which would judge them by their key text.
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            return false;
        default:
            break;
    }
    const QString text = key->text();
    // Keys that produce no character, such as Home or Shift alone, go to the line edit.
    if (text.isEmpty()) return false;
    // A character outside Latin-1 turns into 0 here, and CellTakes is asked about that.
    if (text.size() != 1 || !CellTakes(edit_->Row.Type, editField_, text.at(0).toLatin1())) {
        QApplication::beep();
        return true;
    }
    return false;
}

// Tells the other editors that the track's events have changed; this view is not among them, so
// callers refresh it themselves.
void EventEditorView::RedrawEditors() {
    InvalidateKind(kTrackEditor, InvalidateHow::Data);
    InvalidateKind(kPianoRoll, InvalidateHow::Data);
    InvalidateKind(kGraphWindow, InvalidateHow::Data);
    InvalidateKind(kNotationEditor, InvalidateHow::Data);
}

}  // namespace velmora
