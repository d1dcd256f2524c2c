/*
 * Edits the current song's text in a plain text field and writes accepted changes back to the song
 * in its stored form. A change first records where text was inserted, then runs FieldChanged,
 * which trims what exceeds the limit, stores the rest and marks the song modified. ShowSongText
 * goes the other way, with showing_ set so that filling the field is not taken for an edit. The
 * view's own menu and keys both end in Command.
 */
#include "shell/NotepadWindow.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

#include "files/CurrentSong.h"
#include "files/NotepadReports.h"
#include "files/NotepadText.h"
#include "files/SongSlots.h"
#include "files/TextEncoding.h"
#include "resources/CommandIds.h"
#include "resources/Menus.h"
#include "shell/Drawing.h"
#include "shell/MainWindow.h"
#include "shell/MenuBar.h"
#include "shell/Windows.h"
#include "song/SongState.h"

namespace velmora {

namespace {

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// Texts from songs made elsewhere may be in Latin-1 rather than UTF-8.
QString TextOfSong(const std::string& stored) {
    const std::string shown = NotepadTextForWindow(stored);
    const auto size = static_cast<qsizetype>(shown.size());
    return IsUtf8(shown) ? QString::fromUtf8(shown.data(), size)
                         : QString::fromLatin1(shown.data(), size);
}

}  // namespace

NotepadView::NotepadView(int kind) : KindView(kind) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menu_ = new QMenuBar(this);
    menu_->setObjectName("NotepadMenu");
    for (const MenuDropDown& dropDown : NotepadMenu()) {
        QMenu* m = menu_->addMenu(Q(dropDown.Title));
        for (const MenuEntry& entry : dropDown.Entries) {
            if (entry.Id == kMenuSeparator) {
                m->addSeparator();
                continue;
            }
            QAction* action = m->addAction(Q(entry.Text));
            action->setObjectName(QString("command%1").arg(entry.Id));
            const int id = entry.Id;
            connect(action, &QAction::triggered, this, [this, id] { Command(id); });
        }
    }
    layout->setMenuBar(menu_);
    field_ = new QPlainTextEdit(this);
    field_->setObjectName("NotepadText");
    field_->setFont(QFont("DejaVu Sans Mono", 9));
    field_->setFrameShape(QFrame::NoFrame);
    field_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Files dropped on the field open as songs instead of being written into the text.
    field_->setAcceptDrops(false);
    layout->addWidget(field_);
    setAcceptDrops(true);
    setFocusProxy(field_);
    for (const Accelerator& a : NotepadAccelerators()) {
        auto* shortcut = new QShortcut(AcceleratorKeys(a), this);
        // The keys work only while the focus is in this view or its children, so the same keys
        // keep their other meanings elsewhere in the program.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        const int id = a.Command;
        connect(shortcut, &QShortcut::activated, this, [this, id] { Command(id); });
    }
    // Qt sends contentsChange before textChanged, so FieldChanged finds the place and length of
    // the change that called it.
    connect(field_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) {
                insertedAt_ = position;
                inserted_ = added;
            });
    connect(field_, &QPlainTextEdit::textChanged, this, [this] { FieldChanged(); });
    ShowSongText();
}

void NotepadView::ShowSongText() {
    showing_ = true;
    field_->setPlainText(TextOfSong(CurrentNotepadText()));
    showing_ = false;
}

void NotepadView::FieldChanged() {
    // Filling the field and trimming it both raise textChanged. Without this guard, showing a song
    // would mark it modified and trimming would enter this method again.
    if (showing_) return;
    QString text = field_->toPlainText();
    // The limit counts bytes in stored form, which can differ from the number of characters in the
    // field.
    const std::size_t stored = NotepadStoredSize(text.toStdString());
    if (stored > kNotepadBufferSize - 1) {
        // The song keeps at most 8,159 bytes: what would not fit is taken off the change just
        // made, so nothing already written is lost.
        QApplication::beep();
        std::size_t excess = stored - (kNotepadBufferSize - 1);
        // Qt may count the document's closing paragraph mark among the added characters, so the
        // end is held to the length of the text.
        int end = std::min<int>(insertedAt_ + inserted_, static_cast<int>(text.size()));
        // With nothing inserted there is no insertion to shorten, and the cut is made at the end
        // of the text.
        if (end <= insertedAt_) end = static_cast<int>(text.size());
        int from = end;
        // Walks back from the end of the insertion until enough bytes are gathered. At 8,165
        // stored bytes the excess is 6, which takes six characters of one byte each.
        while (from > 0 && excess > 0) {
            --from;
            const std::size_t size = NotepadStoredSize(text.mid(from, 1).toStdString());
            // The excess is unsigned: a character of 2 bytes against an excess of 1 must give 0,
            // not wrap round to a huge number and eat the whole text.
            excess -= std::min(excess, size);
        }
        showing_ = true;
        QTextCursor cursor(field_->document());
        cursor.setPosition(from);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        field_->setTextCursor(cursor);
        showing_ = false;
        // Read again after the cut, or the untrimmed text would be stored below.
        text = field_->toPlainText();
    }
    CurrentNotepadText() = NotepadTextForSong(text.toStdString());
    MarkChanged();
}

void NotepadView::MarkChanged() {
    MarkSongModified();
    RefreshMainWindowTitle();
}

void NotepadView::Insert(const std::string& report) {
    // The report replaces a selection or goes in at the cursor. It raises textChanged like typing
    // does, so FieldChanged applies the size limit and stores it.
    field_->insertPlainText(TextOfSong(report));
}

void NotepadView::Command(int id) {
    switch (id) {
        case kCmdTrackInfo:
            Insert(CurrentTrackInfoReport());
            break;
        case kCmdMarkerInfo:
            Insert(CurrentMarkerInfoReport());
            break;
        case kCmdNotepadUndo:
            field_->undo();
            break;
        case kCmdNotepadCut:
            field_->cut();
            break;
        case kCmdNotepadCopy:
            field_->copy();
            break;
        case kCmdNotepadPaste:
            field_->paste();
            break;
        case kCmdNotepadClear:
        case kCmdDeleteMeasure:  // the Delete key
            field_->textCursor().removeSelectedText();
            break;
        default:
            // Unknown commands leave here, before the song is marked as changed.
            return;
    }
    // Each of the Notepad's commands counts as a change of the song, even where the text stayed.
    MarkChanged();
}

void NotepadView::OpenKind() {
    KindView::OpenKind();
    field_->setFocus();
}

void NotepadView::PaintKind(QPainter& painter, const QRect&) {
    painter.fillRect(rect(), WindowColour());
}

void NotepadView::focusInEvent(QFocusEvent* event) {
    KindView::focusInEvent(event);
    field_->setFocus();
}

void NotepadView::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted, so dragged plain text is refused.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void NotepadView::dropEvent(QDropEvent* event) {
    OpenDroppedSongs(event);
}

NotepadView* TheNotepad() {
    // Gives null when the window has no view or its view is of another class, so callers test the
    // result.
    return qobject_cast<NotepadView*>(KindViewOf(kNotepadWindow));
}

void ConnectNotepad() {
    // The view is looked up each time the hook runs instead of being captured, so the hook holds
    // no pointer to a view that has since been closed.
    SongHooksOfList().ShowNotepadText = [] {
        if (NotepadView* notepad = TheNotepad()) notepad->ShowSongText();
    };
}

}  // namespace velmora
