#include "shell/MarkersWindow.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cstring>

#include "media/MarkerRows.h"
#include "media/SendMci.h"
#include "resources/StringTable.h"
#include "shell/Drawing.h"
#include "song/Markers.h"
#include "song/SharedBlocks.h"

namespace velmora {
namespace {

constexpr int kRowHeight = 14;
constexpr int kFirstRow = 38;

struct MarkerButton {
    int id;
    int text;
    int x;
    int width;
};
constexpr std::array<MarkerButton, 7> kMarkerButtons = {{
    {kMarkersLockAll, 669, 1, 62},
    {kMarkersUnlockAll, 670, 62, 62},
    {kMarkersSmpteStart, 0, 123, 87},
    {kMarkersDelete, 594, 209, 62},
    {kMarkersAddText, 671, 270, 62},
    {kMarkersAddMci, 672, 331, 62},
    {kMarkersSendMci, 673, 392, 80},
}};

QString Label(int text) {
    QString label = QString::fromStdString(std::string(LoadText(text)));
    return label.remove('&');
}

void DrawButton(QPainter& p, const QRect& r, const QString& text) {
    p.fillRect(r, ButtonFaceColour());
    p.setPen(ButtonHighlightColour());
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(ButtonShadowColour());
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(ButtonTextColour());
    p.drawText(r, Qt::AlignCenter, text);
}

void DrawLock(QPainter& p, int x, int y) {
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRect(x + 2, y + 1, 6, 7), 0, 180 * 16);
    p.fillRect(QRect(x + 1, y + 5, 9, 7), Qt::darkYellow);
    p.drawRect(QRect(x + 1, y + 5, 8, 6));
}

}  // namespace

MarkersView::MarkersView(int kind) : KindView(kind) {}

int MarkersView::VisibleRows() const {
    return std::max(0, (height() - 35) / kRowHeight);
}

void MarkersView::PaintKind(QPainter& p, const QRect&) {
    p.fillRect(rect(), WindowColour());
    p.setFont(SmallFont());
    for (const MarkerButton& b : kMarkerButtons) {
        const QString text = b.text != 0 ? Label(b.text)
                                         : QString::fromStdString(MarkerSmpteText(
                                               MarkerRecord{.Smpte = GetSetupBlock().SmpteStart}));
        DrawButton(p, QRect(b.x, 1, b.width - 1, 19), text);
    }
    p.setPen(WindowTextColour());
    p.drawLine(0, 21, width(), 21);
    p.drawLine(0, 36, width(), 36);
    for (int x : {76, 148, 182, 216}) p.drawLine(x, 21, x, height());
    const QFontMetrics fm(SmallFont());
    for (int row = 0; row < VisibleRows(); ++row) {
        const int index = top_ + row;
        const MarkerRecord* m = MarkerAt(index);
        if (m == nullptr) break;
        const int y = kFirstRow + row * kRowHeight;
        const bool chosen = std::find(chosen_.begin(), chosen_.end(), index) != chosen_.end();
        if (chosen) p.fillRect(QRect(0, y, width(), kRowHeight), QColor(0, 0, 128));
        p.setPen(chosen ? Qt::white : WindowTextColour());
        const int base = y + fm.ascent();
        p.drawText(6, base, QString::fromStdString(MarkerPositionText(*m)));
        p.drawText(82, base, QString::fromStdString(MarkerSmpteText(*m)));
        if (m->Locked) DrawLock(p, 158, y);
        p.setPen(chosen ? Qt::white : WindowTextColour());
        p.drawText(186, base, QString::fromStdString(std::string(MarkerKindText(*m))));
        p.drawText(
            222, base,
            QString::fromLatin1(m->Text, static_cast<int>(strnlen(m->Text, sizeof m->Text))));
        for (int x : {76, 148, 182, 216}) p.drawLine(x, y, x, y + kRowHeight);
    }
}

void MarkersView::Command(int id) {
    switch (id) {
        case kMarkersLockAll:
        case kMarkersUnlockAll:
            LockMarkers(chosen_, id == kMarkersLockAll);
            break;
        case kMarkersDelete:
            DeleteMarkers(chosen_);
            chosen_.clear();
            break;
        case kMarkersAddText:
            if (const int index = AddTextMarker(chosen_); index >= 0) {
                chosen_ = {index};
                if (index < top_ || index >= top_ + VisibleRows())
                    top_ = std::max(0, index - VisibleRows() + 1);
            }
            break;
        case kMarkersSendMci:
            for (int index : chosen_)
                if (const MarkerRecord* m = MarkerAt(index); m && m->Kind == kMciMarker)
                    SendMciCommand(TheMciInterpreter(), TheMciStatusLog(),
                                   std::string_view(m->Text, strnlen(m->Text, sizeof m->Text)));
            break;
        default:
            return;
    }
    Invalidate(rect());
    update();
}

void MarkersView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (at.y() < 21) {
        for (const MarkerButton& b : kMarkerButtons)
            if (at.x() >= b.x && at.x() < b.x + b.width) Command(b.id);
        return;
    }
    if (at.y() < kFirstRow) return;
    const int index = top_ + (at.y() - kFirstRow) / kRowHeight;
    if (MarkerAt(index) == nullptr) return;
    if (event->modifiers() & Qt::ControlModifier) {
        const auto found = std::find(chosen_.begin(), chosen_.end(), index);
        if (found == chosen_.end())
            chosen_.push_back(index);
        else
            chosen_.erase(found);
    } else {
        chosen_ = {index};
    }
    Invalidate(rect());
    update();
}

// ---- MCI Status Log -----------------------------------------------------------------------------

namespace {

constexpr std::array<int, 3> kOptionTexts = {695, 696, 697};
constexpr int kOptionWidth = 100;

// The two buttons are as wide as their texts; the options follow them.
int SaveButtonWidth() {
    return std::max(77, QFontMetrics(SmallFont()).horizontalAdvance(Label(693)) + 10);
}
int ClearButtonWidth() {
    return std::max(79, QFontMetrics(SmallFont()).horizontalAdvance(Label(694)) + 10);
}
int OptionsX() {
    return 1 + SaveButtonWidth() + ClearButtonWidth() + 4;
}

bool* OptionOf(int i) {
    MciLogOptions& o = TheMciStatusLog().Options;
    return i == 0 ? &o.LogStrings : i == 1 ? &o.LogErrors : &o.LogSuccesses;
}

}  // namespace

MciLogView::MciLogView(int kind) : KindView(kind) {}

void MciLogView::PaintKind(QPainter& p, const QRect&) {
    p.fillRect(rect(), WindowColour());
    p.setFont(SmallFont());
    DrawButton(p, QRect(1, 1, SaveButtonWidth(), 19), Label(693));
    DrawButton(p, QRect(1 + SaveButtonWidth(), 1, ClearButtonWidth(), 19), Label(694));
    for (int i = 0; i < 3; ++i) {
        const int x = OptionsX() + i * kOptionWidth;
        p.setPen(WindowTextColour());
        p.drawRect(QRect(x, 5, 10, 10));
        if (*OptionOf(i)) {
            p.drawLine(x + 2, 10, x + 4, 13);
            p.drawLine(x + 4, 13, x + 8, 6);
        }
        p.drawText(x + 14, 15, Label(kOptionTexts[i]));
    }
    p.setPen(WindowTextColour());
    p.drawLine(0, 21, width(), 21);
    const QFontMetrics fm(SmallFont());
    const std::vector<MciLogEntry>& entries = TheMciStatusLog().Entries();
    const int lines = std::max(1, (height() - 22) / fm.height());
    const std::size_t first = entries.size() > static_cast<std::size_t>(lines)
                                  ? entries.size() - static_cast<std::size_t>(lines)
                                  : 0;
    for (std::size_t i = first; i < entries.size(); ++i) {
        const MciLogEntry& e = entries[i];
        static const std::array<QColor, 4> colours = {QColor(0, 0, 0), QColor(128, 0, 0),
                                                      QColor(0, 128, 0), QColor(0, 0, 128)};
        p.setPen(colours[static_cast<std::size_t>(e.Kind) & 3]);
        const int y = 22 + static_cast<int>(i - first) * fm.height() + fm.ascent();
        p.drawText(e.Kind == MciLogKind::Command ? 3 : 12, y, QString::fromStdString(e.Text));
    }
}

void MciLogView::Command(int id) {
    if (id == kMciLogClear) {
        TheMciStatusLog().Clear();
    } else if (id == kMciLogSave) {
        const QString name = QFileDialog::getSaveFileName(this, Label(693), QString(),
                                                          "ASCII Text (*.txt);;All Files (*)");
        if (name.isEmpty()) return;
        if (TheMciStatusLog().Save(name.toStdString()) != FileError::None)
            QMessageBox::warning(this, QString::fromStdString(std::string(LoadText(310))),
                                 QString::fromStdString(std::string(LoadText(144))) + name);
    } else {
        return;
    }
    Invalidate(rect());
    update();
}

void MciLogView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (at.y() >= 21) return;
    if (at.x() < 1 + SaveButtonWidth()) {
        Command(kMciLogSave);
    } else if (at.x() < OptionsX()) {
        Command(kMciLogClear);
    } else if (const int i = (at.x() - OptionsX()) / kOptionWidth; i < 3) {
        *OptionOf(i) = !*OptionOf(i);
        Invalidate(rect());
        update();
    }
}

}  // namespace velmora
