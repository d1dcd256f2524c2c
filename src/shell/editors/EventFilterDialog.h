#pragma once
// EVENTFILTER: a check box per event type (3000-3005) with the type's picture beside it.
// Opened with Ctrl held, the boxes act as radio buttons: a click shows only that type. OK hands
// back the new filter; Cancel nothing, leaving the old one.
#include <QDialog>
#include <array>
#include <optional>

#include "editors/EventList.h"

class QCheckBox;

namespace velmora {

class EventFilterDialog : public QDialog {
    Q_OBJECT
public:
    EventFilterDialog(QWidget* owner, const EventFilter& filter, bool only);
    const EventFilter& Filter() const { return filter_; }
    QCheckBox* Box(int type) const;

private:
    void Show();
    EventFilter filter_;
    bool only_;
    std::array<QCheckBox*, kEventTypeCount> boxes_{};
};

std::optional<EventFilter> AskEventFilter(QWidget* owner, const EventFilter& filter, bool only);

}  // namespace velmora
