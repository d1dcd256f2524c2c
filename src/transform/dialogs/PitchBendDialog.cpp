/*
 * Asks for two bend ranges in semitones and rescales the pitch bends of the current change region
 * from one to the other. The fields open with the range last kept in CurrentBendRange(). On OK,
 * accept() has both texts checked into a local range and hands that to RunPitchBendRange.
 */
#include "transform/dialogs/PitchBendDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "transform/dialogs/DialogFields.h"

namespace velmora {

PitchBendDialog::PitchBendDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Change Pitch Bend");
    setObjectName("PBEND");
    const BendRange& r = CurrentBendRange();
    from_ = NumberField(QString::number(r.BendFrom), this);
    to_ = NumberField(QString::number(r.BendTo), this);
    from_->setObjectName(QString::number(kBendFromId));
    to_->setObjectName(QString::number(kBendToId));
    auto* fromLabel = new QLabel("Change Pitch Bend range &from", this);
    auto* toLabel = new QLabel("semitones &to", this);
    // The buddy makes the label's & letter a shortcut into the field.
    fromLabel->setBuddy(from_);
    toLabel->setBuddy(to_);
    auto* grid = new QGridLayout;
    grid->addWidget(fromLabel, 0, 0);
    grid->addWidget(from_, 0, 1);
    grid->addWidget(toLabel, 0, 2);
    grid->addWidget(to_, 0, 3);
    grid->addWidget(new QLabel("semitones.", this), 0, 4);
    grid->addWidget(
        new QLabel("To play a MT32 file on most other synthesizers, change from [12] to [2].",
                   this),
        1, 0, 1, 5);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PitchBendDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PitchBendDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(new FilterButtons(this));
    column->addWidget(buttons);
    from_->setFocus();
    from_->selectAll();
}

BendRangeTexts PitchBendDialog::Texts() const {
    return {from_->text().toStdString(), to_->text().toStdString()};
}

void PitchBendDialog::accept() {
    // Filled by the check, so a refused entry leaves the kept range alone.
    BendRange r;
    const FieldCheck check = CheckBendRangeInput(Texts(), r);
    if (!check.Ok()) {
        ShowFieldFailure(Field(check.FailedId), check.Message);
        return;
    }
    // The range is kept for the next opening only if the run reports Done. With any other result
    // the old range stays, yet the dialog still closes as accepted.
    if (RunPitchBendRange(r, CurrentChangeRegion()).Result == CollectResult::Done)
        CurrentBendRange() = r;
    QDialog::accept();
}

}  // namespace velmora
