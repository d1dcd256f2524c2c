/*
 * Builds the thinning dialog from one table of rows, so the same table drives the layout, the
 * first ticks and the reading back. The constructor fills two maps, keyed by control id, from the
 * stored settings and their texts. On OK, accept collects Boxes and Texts and has them checked
 * into a fresh settings value; only when that passes does it store the value, run the thinning and
 * close.
 */
#include "transform/dialogs/ThinDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "transform/dialogs/DialogFields.h"

namespace velmora {

namespace {

// The boxes in the dialog's order, with the field each one ticks into.
struct BoxRow {
    int id;
    const char* label;
    // A pointer to member, so one loop can read or write a different flag for each row.
    bool ThinSettings::*on;
    int fieldId;  // 0: none
    const char* unit;
};
constexpr BoxRow kRows[] = {
    {kThinPitchBendId, "&Pitch Bend", &ThinSettings::ThinPitchBend, 0, ""},
    {kThinModulationId, "&Modulation", &ThinSettings::ThinModulation, 0, ""},
    {kThinChannelPressureId, "&Channel Pressure", &ThinSettings::ThinChannelPressure, 0, ""},
    {kThinKeyPressureId, "&Key Pressure", &ThinSettings::ThinKeyPressure, 0, ""},
    {kThinControllersId, "Contro&llers", &ThinSettings::ThinControllers, 0, ""},
    {kThinOnlyControllerId, "Only Con&troller #", &ThinSettings::ThinOnlyController,
     kThinControllerNumberId, ""},
    {kThinTimesOnId, "&Times closer than", &ThinSettings::ThinTimesOn, kThinClocksId, "clocks"},
    {kThinValuesOnId, "&Values closer than", &ThinSettings::ThinValuesOn, kThinValuesId, "values"},
};

}  // namespace

ThinDialog::ThinDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Thin Continuous Data");
    setObjectName("THINCONT");
    const ThinSettings& s = CurrentThinSettings();
    const ThinTexts t = ThinFieldTexts(s);
    // Holds pointers into t, so t must outlive the loop below. Each nonzero fieldId in kRows needs
    // an entry here, because texts.at throws on an id it lacks.
    const std::map<int, const std::string*> texts = {{kThinControllerNumberId, &t.ControllerNumber},
                                                     {kThinClocksId, &t.Clocks},
                                                     {kThinValuesId, &t.Values}};
    auto* grid = new QGridLayout;
    int row = 0;
    for (const BoxRow& r : kRows) {
        auto* box = new QCheckBox(r.label, this);
        box->setObjectName(QString::number(r.id));
        box->setChecked(s.*r.on);
        boxes_[r.id] = box;
        grid->addWidget(box, row, 0);
        if (r.fieldId != 0) {
            QLineEdit* f = NumberField(QString::fromStdString(*texts.at(r.fieldId)), this);
            f->setObjectName(QString::number(r.fieldId));
            fields_[r.fieldId] = f;
            FocusFieldOnTick(box, f);
            grid->addWidget(f, row, 1);
            grid->addWidget(new QLabel(r.unit, this), row, 2);
        }
        ++row;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ThinDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ThinDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(new FilterButtons(this));
    column->addWidget(buttons);
}

ThinSettings ThinDialog::Boxes() const {
    // Starts from the stored settings, so whatever has no box keeps its stored value.
    ThinSettings s = CurrentThinSettings();
    for (const BoxRow& r : kRows) s.*r.on = boxes_.at(r.id)->isChecked();
    return s;
}

ThinTexts ThinDialog::Texts() const {
    // Field gives null for an id without a field and the result is used at once, so the three ids
    // below must stay in kRows.
    auto text = [this](int id) { return Field(id)->text().toStdString(); };
    return {text(kThinControllerNumberId), text(kThinClocksId), text(kThinValuesId)};
}

QLineEdit* ThinDialog::Field(int id) const {
    const auto f = fields_.find(id);
    return f == fields_.end() ? nullptr : f->second;
}

void ThinDialog::accept() {
    ThinSettings result;
    const FieldCheck check = CheckThinInput(Boxes(), Texts(), result);
    if (!check.Ok()) {
        ShowFieldFailure(Field(check.FailedId), check.Message);
        // Returning before QDialog::accept is what keeps the dialog open for a correction.
        return;
    }
    CurrentThinSettings() = result;
    RunThinContinuous(result, CurrentChangeRegion());
    QDialog::accept();
}

}  // namespace velmora
