#pragma once
// CHANGEFILTER, "Change Filter": the working copy of the filter's settings; OK checks every
// field and puts the copy in force, Cancel drops it.
#include <QDialog>
#include <array>

#include "transform/ChangeFilter.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velmora {

class ChangeFilterDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChangeFilterDialog(QWidget* parent);
    void accept() override;

    // The field of a control id, for the error box's selection (null for none).
    QLineEdit* Field(int id) const;

private:
    std::array<QCheckBox*, 4> boxes_{};   // 560-563
    std::array<QLineEdit*, 7> fields_{};  // 564-570
    QRadioButton* all_ = nullptr;
    QRadioButton* every_ = nullptr;
    QLineEdit* everyMeasures_ = nullptr;
    QCheckBox* subBeats_ = nullptr;
    QLineEdit* window_ = nullptr;
    std::array<QPushButton*, kTripletPositions> triplets_{};
    std::array<QPushButton*, kSixteenthPositions> sixteenths_{};
};

}  // namespace velmora
