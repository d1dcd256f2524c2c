#pragma once
// VELOCITY, "Change Velocity": which velocities, one of five ways to change them with its fields,
// and the two limits, opening with the settings of the last OK; OK checks the fields, keeps them
// and changes the selected notes.
#include <QDialog>

#include "transform/ChangeVelocity.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace velmora {

class ChangeVelocityDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChangeVelocityDialog(QWidget* parent);
    void accept() override;

    // What the boxes and buttons, and the fields, hold now.
    VelocitySettings Boxes() const;
    VelocityTexts Texts() const;
    QLineEdit* Field(int id) const;

private:
    QCheckBox* on_ = nullptr;
    QCheckBox* off_ = nullptr;
    QRadioButton* modes_[5] = {};
    QCheckBox* lowOn_ = nullptr;
    QCheckBox* highOn_ = nullptr;
};

}  // namespace velmora
