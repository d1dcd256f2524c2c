/*
 * Draws the MCI status log with a header of two buttons and three options, all painted by hand
 * except the scroll bars. The entries and options live in the shared status log; the view keeps
 * just the scroll bars and the entry count it last saw. SyncScrollBars fits the bars to the log
 * and runs before painting, on a resize, on a notification and after a command. Mouse clicks are
 * matched to the header by the same width functions that painting uses.
 */
#include "shell/MciLogWindow.h"

#include <QFileDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <array>

#include "media/MciStatusLog.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/DesktopQuestions.h"
#include "shell/Drawing.h"
#include "shell/ErrorBox.h"

namespace velmora {
namespace {

// The buttons start at 1 and are 19 high, so they end above the line drawn at 21; the entries
// start just below that line.
constexpr int kHeaderHeight = 21;
constexpr int kButtonHeight = 19;
constexpr int kLogStringsText = 695;
// The order must match OptionOf, since the same index picks the text and the flag.
constexpr std::array<int, 3> kOptionTexts = {kLogStringsText, kLogStringsText + 1,
                                             kLogStringsText + 2};
constexpr int kOptionWidth = 100;
constexpr int kSaveText = 693;
constexpr int kClearText = 694;
constexpr int kMostCharacters = 256;  // the horizontal scroll bar's range
constexpr int kCommandX = 3;
constexpr int kAnswerX = 12;

QString Label(int text) {
    // The text is painted or used as a title, where the mnemonic mark would show as a plain "&".
    return QString::fromStdString(std::string(LoadText(text))).remove('&');
}

// The two buttons are as wide as their texts; the options follow them.
int SaveButtonWidth() {
    return std::max(77, QFontMetrics(SmallFont()).horizontalAdvance(Label(kSaveText)) + 10);
}
int ClearButtonWidth() {
    return std::max(79, QFontMetrics(SmallFont()).horizontalAdvance(Label(kClearText)) + 10);
}
int OptionsX() {
    // With both buttons at their least width this is 1 + 77 + 79 + 4 = 161, so the options start
    // at 161, 261 and 361.
    return 1 + SaveButtonWidth() + ClearButtonWidth() + 4;
}

// Points into the shared log's options, so a click changes the very flag that painting reads. Any
// index but 0 and 1 gives LogSuccesses.
bool* OptionOf(int i) {
    MciLogOptions& o = TheMciStatusLog().Options;
    return i == 0 ? &o.LogStrings : i == 1 ? &o.LogErrors : &o.LogSuccesses;
}

QColor KindColour(MciLogKind kind) {
    switch (kind) {
        case MciLogKind::Error:
            return {128, 0, 0};
        case MciLogKind::Success:
            return {0, 128, 0};
        case MciLogKind::Return:
            return {0, 0, 128};
        case MciLogKind::Command:
            break;
    }
    return {0, 0, 0};
}

}  // namespace

MciLogView::MciLogView(int kind) : KindView(kind) {
    vertical_ = new QScrollBar(Qt::Vertical, this);
    vertical_->setObjectName("mciLogVertical");
    horizontal_ = new QScrollBar(Qt::Horizontal, this);
    horizontal_->setObjectName("mciLogHorizontal");
    horizontal_->setRange(0, kMostCharacters);
    for (QScrollBar* bar : {vertical_, horizontal_})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            Invalidate(rect());
            update();
        });
    SyncScrollBars();
}

int MciLogView::VisibleLines() const {
    const int lineHeight = QFontMetrics(SmallFont()).height();
    // At least one line, even in a window too low for any. Example: height 200, a bar of 17 and
    // lines of 13 leave 162 pixels, which is 12 whole lines.
    return std::max(1, (height() - kHeaderHeight - horizontal_->sizeHint().height()) / lineHeight);
}

int MciLogView::FirstEntryShown() const {
    return vertical_->value();
}

void MciLogView::SyncScrollBars() {
    const std::size_t count = TheMciStatusLog().Entries().size();
    const int most = std::max(0, static_cast<int>(count) - VisibleLines());
    // A new entry is followed into view while the list stands at its end.
    const bool atEnd = vertical_->value() >= vertical_->maximum();
    // This also runs while painting; without the block, a changed value would ask for another
    // repaint from there.
    const QSignalBlocker block(vertical_);
    vertical_->setRange(0, most);
    vertical_->setPageStep(VisibleLines());
    if (count != shownCount_ && atEnd) vertical_->setValue(most);
    shownCount_ = count;
    const int barWidth = vertical_->sizeHint().width();
    const int barHeight = horizontal_->sizeHint().height();
    vertical_->setGeometry(width() - barWidth, kHeaderHeight + 1, barWidth,
                           std::max(0, height() - kHeaderHeight - 1 - barHeight));
    horizontal_->setGeometry(0, height() - barHeight, std::max(0, width() - barWidth), barHeight);
}

void MciLogView::resizeEvent(QResizeEvent* event) {
    KindView::resizeEvent(event);
    SyncScrollBars();
}

void MciLogView::wheelEvent(QWheelEvent* event) {
    // A usual wheel step is 120, which makes three lines; turning the wheel up gives a positive
    // delta and moves toward older entries.
    vertical_->setValue(vertical_->value() - event->angleDelta().y() / 40);
}

long MciLogView::Notify(const Notification& notification) {
    SyncScrollBars();
    return KindView::Notify(notification);
}

void MciLogView::PaintKind(QPainter& p, const QRect&) {
    // Entries may have been added since the last call, and the first line drawn below depends on
    // the bar's value.
    SyncScrollBars();
    p.fillRect(rect(), WindowColour());
    p.setFont(SmallFont());
    ChildButton(p, QRect(1, 1, SaveButtonWidth(), kButtonHeight), Label(kSaveText));
    ChildButton(p, QRect(1 + SaveButtonWidth(), 1, ClearButtonWidth(), kButtonHeight),
                Label(kClearText));
    for (int i = 0; i < static_cast<int>(kOptionTexts.size()); ++i) {
        const int x = OptionsX() + i * kOptionWidth;
        p.setPen(WindowTextColour());
        p.drawRect(QRect(x, 5, 10, 10));
        if (*OptionOf(i)) {
            p.drawLine(x + 2, 10, x + 4, 13);
            p.drawLine(x + 4, 13, x + 8, 6);
        }
        p.drawText(x + 14, 15, Label(kOptionTexts[static_cast<std::size_t>(i)]));
    }
    p.setPen(WindowTextColour());
    p.drawLine(0, kHeaderHeight, width(), kHeaderHeight);
    const QFontMetrics fm(SmallFont());
    const std::vector<MciLogEntry>& entries = TheMciStatusLog().Entries();
    // The horizontal bar counts in widths of the letter x, not in pixels.
    const int shift = horizontal_->value() * fm.horizontalAdvance('x');
    // Keeps entries shifted left or only partly fitting from being drawn over the header and the
    // scroll bars.
    p.setClipRect(QRect(0, kHeaderHeight + 1, width() - vertical_->width(),
                        height() - kHeaderHeight - 1 - horizontal_->height()));
    const auto first = static_cast<std::size_t>(FirstEntryShown());
    for (std::size_t i = first; i < entries.size() && i < first + VisibleLines(); ++i) {
        const MciLogEntry& e = entries[i];
        p.setPen(KindColour(e.Kind));
        const int y = kHeaderHeight + 1 + static_cast<int>(i - first) * fm.height() + fm.ascent();
        // Commands start at 3 and the other kinds at 12, so answers appear indented under their
        // command.
        p.drawText((e.Kind == MciLogKind::Command ? kCommandX : kAnswerX) - shift, y,
                   QString::fromStdString(e.Text));
    }
    p.setClipping(false);
}

bool MciLogView::SaveLog(const QString& path) {
    if (TheMciStatusLog().Save(path.toStdString()) == FileError::None) return true;
    ShowMessageWith(kTextCannotWriteFile, path.toStdString());
    return false;
}

void MciLogView::Command(int id) {
    if (id == kMciLogClear) {
        TheMciStatusLog().Clear();
    } else if (id == kMciLogSave) {
        QFileDialog dialog(this, Label(kSaveText));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters(DialogFilters(LoadText(kTextLogFilters)));
        dialog.setDefaultSuffix("txt");
        // Cancelling saves nothing, and nothing needs redrawing.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        SaveLog(dialog.selectedFiles().front());
    } else {
        return;
    }
    SyncScrollBars();
    Invalidate(rect());
    update();
}

void MciLogView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (at.y() >= kHeaderHeight) return;
    // With the least button widths, x below 78 saves and 78 to 160 clears, the small gap before
    // the options included. From 161 on, each 100 pixels belong to one option, text and all: x =
    // 270 gives (270 - 161) / 100 = 1, which flips LogErrors. Beyond the third option a click does
    // nothing.
    if (at.x() < 1 + SaveButtonWidth()) {
        Command(kMciLogSave);
    } else if (at.x() < OptionsX()) {
        Command(kMciLogClear);
    } else if (const int i = (at.x() - OptionsX()) / kOptionWidth;
               i < static_cast<int>(kOptionTexts.size())) {
        *OptionOf(i) = !*OptionOf(i);
        Invalidate(rect());
        update();
    }
}

}  // namespace velmora
