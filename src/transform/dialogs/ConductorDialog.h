#pragma once
// CONDUCT, "Change Conductor": modal. The measures, the meter with its beat unit, the five
// tempo operations and the two limits; OK checks them in order and changes the conductor. The
// Change menu opens it, and the Conductor window's meter button while the engine is stopped.
#include <QDialog>
#include <map>

#include "transform/ChangeConductor.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace velmora {

class ConductorDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConductorDialog(QWidget* parent);
    void accept() override;

    // What the fields, boxes and buttons hold now.
    ConductorTexts Texts() const;
    QLineEdit* Field(int id) const;

private:
    std::map<int, QLineEdit*> fields_;
    QCheckBox* setMeter_ = nullptr;
    QCheckBox* lowOn_ = nullptr;
    QCheckBox* highOn_ = nullptr;
    QScrollBar* beatBar_ = nullptr;
    QLabel* beatPicture_ = nullptr;
    std::map<TempoOperation, QRadioButton*> operations_;
};

}  // namespace velmora
