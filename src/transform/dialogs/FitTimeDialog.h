#pragma once
// FITTIME, "Fit Time": modal. Shows how long the selected stretch plays, as hours, minutes,
// seconds and frames of the song's time code format; OK checks the four fields and fits the
// stretch to them, asking the tempo question with a Yes/No/Cancel box titled "Warning!".
#include <QDialog>

#include "transform/FitTime.h"

class QLineEdit;

namespace velmora {

class FitTimeDialog : public QDialog {
    Q_OBJECT
public:
    explicit FitTimeDialog(QWidget* parent);
    void accept() override;
    QLineEdit* Field(int id) const;
    // Who answers the tempo question (the box unless set).
    void SetTempoQuestion(TempoQuestion ask) { ask_ = std::move(ask); }

private:
    FitRegion region_;
    QLineEdit* fields_[4] = {};
    TempoQuestion ask_;
};

}  // namespace velmora
