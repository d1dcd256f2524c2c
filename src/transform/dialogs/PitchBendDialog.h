#pragma once
// PBEND, "Change Pitch Bend": the bend range the selection was written for and the one it is to
// play on, in semitones; OK checks both, rescales the selected bends and keeps the range.
#include <QDialog>

#include "transform/PitchBendRange.h"

class QLineEdit;

namespace velmora {

class PitchBendDialog : public QDialog {
    Q_OBJECT
public:
    explicit PitchBendDialog(QWidget* parent);
    void accept() override;

    BendRangeTexts Texts() const;
    QLineEdit* Field(int id) const { return id == kBendFromId ? from_ : to_; }

private:
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
};

}  // namespace velmora
