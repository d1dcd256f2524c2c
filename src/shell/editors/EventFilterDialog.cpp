/*
 * Asks which event types are to be shown and returns the answer as a new filter. The dialog works
 * on its own copy, filter_: a click changes the copy through PressFilterBox, then Show writes it
 * back into the boxes. AskEventFilter runs the dialog modally and hands the copy on only after OK.
 */
#include "shell/editors/EventFilterDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/Bitmaps.h"
#include "shell/editors/EventBitmaps.h"

namespace velmora {
namespace {

constexpr int kFirstFilterText = 3000;

// The length is passed along because a string_view need not end in a zero byte.
QString Text(int id) {
    const std::string_view t = LoadText(id);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

}  // namespace

EventFilterDialog::EventFilterDialog(QWidget* owner, const EventFilter& filter, bool only)
    : QDialog(owner), filter_(filter), only_(only) {
    setObjectName("EVENTFILTER");
    setWindowTitle(Text(kTextFilter));
    AddEventBitmaps();
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < kEventTypeCount; ++i) {
        const int type = kFirstEventType + i;
        auto* picture = new QLabel(this);
        if (const QImage* image = FindBitmap(EventListBitmap(type)))
            picture->setPixmap(QPixmap::fromImage(*image));
        grid->addWidget(picture, i, 0);
        QCheckBox* box = new QCheckBox(Text(kFirstFilterText + i), this);
        box->setObjectName(QString::number(kFirstFilterText + i));
        boxes_[static_cast<std::size_t>(i)] = box;
        grid->addWidget(box, i, 1);
        // Listens to clicked, which setChecked does not emit, so the Show call in the handler
        // cannot set it off again.
        connect(box, &QCheckBox::clicked, this, [this, type] {
            PressFilterBox(filter_, type, only_);
            Show();
        });
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, kEventTypeCount, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Show();
}

// Gives null for a type outside the kEventTypeCount types that start at kFirstEventType.
QCheckBox* EventFilterDialog::Box(int type) const {
    const int i = type - kFirstEventType;
    return i >= 0 && i < kEventTypeCount ? boxes_[static_cast<std::size_t>(i)] : nullptr;
}

// Sets every box, since one press with only_ set can change the others too.
void EventFilterDialog::Show() {
    for (int i = 0; i < kEventTypeCount; ++i)
        boxes_[static_cast<std::size_t>(i)]->setChecked(filter_.Shown[static_cast<std::size_t>(i)]);
}

std::optional<EventFilter> AskEventFilter(QWidget* owner, const EventFilter& filter, bool only) {
    EventFilterDialog dialog(owner, filter, only);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Copied into the result before the dialog on the stack goes.
    return dialog.Filter();
}

}  // namespace velmora
