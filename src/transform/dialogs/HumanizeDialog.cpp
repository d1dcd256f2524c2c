/*
 * Lets the user pick which of start times, durations and velocities to randomize, and by how much.
 * The constructor fills three rows from the current settings. On OK, Boxes() and Texts() gather
 * the widgets' state and CheckHumanizeInput turns it into a result, which is stored as the current
 * settings before RunHumanize uses it. A failed check stores nothing and keeps the dialog open.
 */
#include "transform/dialogs/HumanizeDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "transform/dialogs/DialogFields.h"

namespace velmora {

HumanizeDialog::HumanizeDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Humanize");
    setObjectName("HUMANIZE");
    const HumanizeSettings& s = CurrentHumanizeSettings();
    const HumanizeTexts t = HumanizeFieldTexts(s);
    auto* grid = new QGridLayout;
    // Each row holds references to the member pointers, so the loop below sets startOn_, start_
    // and the rest through r.box and r.field. The text is a reference into t, which must live as
    // long as the rows do.
    const struct {
        QCheckBox*& box;
        QLineEdit*& field;
        const char* label;
        const char* unit;
        int boxId, fieldId;
        bool on;
        const std::string& text;
    } rows[] = {
        {startOn_, start_, "Randomize &start times within", "clocks", kHumanizeStartOnId,
         kHumanizeStartId, s.StartOn, t.Start},
        {lengthOn_, length_, "Randomize &durations within", "clocks", kHumanizeLengthOnId,
         kHumanizeLengthId, s.LengthOn, t.Length},
        {velocityOn_, velocity_, "Randomize &velocities within ", "values", kHumanizeVelocityOnId,
         kHumanizeVelocityId, s.VelocityOn, t.Velocity},
    };
    int row = 0;
    for (const auto& r : rows) {
        r.box = new QCheckBox(r.label, this);
        r.box->setObjectName(QString::number(r.boxId));
        r.box->setChecked(r.on);
        r.field = NumberField(QString::fromStdString(r.text), this);
        r.field->setObjectName(QString::number(r.fieldId));
        FocusFieldOnTick(r.box, r.field);
        grid->addWidget(r.box, row, 0);
        grid->addWidget(r.field, row, 1);
        grid->addWidget(new QLabel(r.unit, this), row, 2);
        ++row;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &HumanizeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &HumanizeDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(new FilterButtons(this));
    column->addWidget(buttons);
}

// Starts from a copy of the current settings, so the ranges keep their stored numbers here; what
// is typed travels separately through Texts().
HumanizeSettings HumanizeDialog::Boxes() const {
    HumanizeSettings s = CurrentHumanizeSettings();
    s.StartOn = startOn_->isChecked();
    s.LengthOn = lengthOn_->isChecked();
    s.VelocityOn = velocityOn_->isChecked();
    return s;
}

HumanizeTexts HumanizeDialog::Texts() const {
    return {start_->text().toStdString(), length_->text().toStdString(),
            velocity_->text().toStdString()};
}

// Any id other than the start or duration field's falls to the velocity field, so the result is
// never null once the constructor has run.
QLineEdit* HumanizeDialog::Field(int id) const {
    return id == kHumanizeStartId ? start_ : id == kHumanizeLengthId ? length_ : velocity_;
}

void HumanizeDialog::accept() {
    HumanizeSettings result;
    const FieldCheck check = CheckHumanizeInput(Boxes(), Texts(), result);
    if (!check.Ok()) {
        ShowFieldFailure(Field(check.FailedId), check.Message);
        return;
    }
    CurrentHumanizeSettings() = result;
    RunHumanize(result, CurrentChangeRegion());
    QDialog::accept();
}

}  // namespace velmora
