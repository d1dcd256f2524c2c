#pragma once
// DURATION, "Change Duration": set every length to a note value (its clocks shown, and typed over
// at will) or a tuplet of one, or change the lengths to a percentage; opening with the settings
// of the last OK. OK checks the fields, keeps them and changes the selected notes.
#include <QDialog>

#include "transform/ChangeDuration.h"
#include "transform/dialogs/DialogFields.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace velmora {

class ChangeDurationDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChangeDurationDialog(QWidget* parent);
    void accept() override;

    DurationSettings Boxes() const;
    DurationTexts Texts() const;
    QLineEdit* Field(int id) const;

private:
    void StepBar(int action);
    void ShowClocks();

    QRadioButton* set_ = nullptr;
    QRadioButton* percentage_ = nullptr;
    QScrollBar* bar_ = nullptr;
    QLabel* picture_ = nullptr;
    QLineEdit* clocks_ = nullptr;
    TupletRow tuplet_;
    QLineEdit* percent_ = nullptr;
    bool filling_ = true;  // while the fields are being made the tuplet counts as off
};

}  // namespace velmora
