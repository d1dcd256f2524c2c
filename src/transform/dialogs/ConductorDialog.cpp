/*
 * Lays out the Change Conductor dialog from ConductorOpeningTexts() and reads it back into a
 * ConductorTexts on OK. Number fields sit in a map by control id and operation buttons in a map by
 * TempoOperation, so building, reading and error focus share the same keys. accept() has
 * CheckConductorInput fill a ConductorRun from the texts, then runs the change while the dialog is
 * still open. The outcome decides whether the dialog ends as accepted or rejected.
 */
#include "transform/dialogs/ConductorDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "transform/Quantize.h"
#include "transform/dialogs/DialogFields.h"
#include "transform/dialogs/QuantizeDialog.h"

namespace velmora {

ConductorDialog::ConductorDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Change Conductor");
    setObjectName("CONDUCT");
    const ConductorTexts t = ConductorOpeningTexts();
    // Registers each field as it is made. The fields_[id] lookups further down rely on that order,
    // since operator[] would insert a null pointer for an id not yet made.
    auto field = [this](int id, const std::string& text) {
        QLineEdit* f = NumberField(QString::fromStdString(text), this);
        f->setObjectName(QString::number(id));
        fields_[id] = f;
        return f;
    };
    // A label whose "&" letter moves the focus into its field.
    auto Buddy = [this](const char* text, QLineEdit* f) {
        auto* label = new QLabel(text, this);
        label->setBuddy(f);
        return label;
    };
    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(new QLabel("From measure", this), row, 0);
    grid->addWidget(field(kConductorFromId, t.From), row, 1);
    grid->addWidget(new QLabel("to", this), row, 2);
    grid->addWidget(field(kConductorToId, t.To), row, 3);
    ++row;

    setMeter_ = new QCheckBox("Set &Meter to", this);
    setMeter_->setObjectName(QString::number(kConductorSetMeterId));
    setMeter_->setChecked(t.SetMeter);
    grid->addWidget(setMeter_, row, 0);
    grid->addWidget(field(kConductorTopId, t.Top), row, 1);
    grid->addWidget(new QLabel("/", this), row, 2);
    grid->addWidget(field(kConductorBottomId, t.Bottom), row, 3);
    FocusFieldOnTick(setMeter_, fields_[kConductorTopId]);
    ++row;
    beatBar_ = NoteValueBar(kConductorBeatBarId, t.BeatIndex, this);
    beatPicture_ = NoteValuePicture(kConductorBeatPictureId, t.BeatIndex, this);
    grid->addWidget(new QLabel("Beat", this), row, 0);
    grid->addWidget(beatBar_, row, 1, 1, 3);
    grid->addWidget(beatPicture_, row, 4);
    // Qt sends actionTriggered after moving sliderPosition but before changing value, so value()
    // is still the old index and sliderPosition() the proposed one. With Qt's default page step of
    // 10, a page click at 3 proposes 13; StepNoteValueIndex gets both, and its answer replaces the
    // proposal before Qt takes the position as the new value.
    connect(beatBar_, &QScrollBar::actionTriggered, this, [this](int action) {
        const int index =
            StepNoteValueIndex(beatBar_->value(), BarStepOf(action), beatBar_->sliderPosition());
        beatBar_->setSliderPosition(index);
        beatPicture_->setText(NoteValueName(index));
    });
    ++row;

    auto* group = new QButtonGroup(this);
    // Puts the button in the current row without moving on; the last widget of each operation
    // advances the grid with row++. The enum value serves as the control id.
    auto radio = [&](TempoOperation op, const char* label) {
        auto* b = new QRadioButton(label, this);
        b->setObjectName(QString::number(static_cast<int>(op)));
        group->addButton(b);
        operations_[op] = b;
        grid->addWidget(b, row, 0);
        return b;
    };
    radio(TempoOperation::Set, "Set &all tempos to");
    grid->addWidget(field(kConductorSetTempoId, t.SetTempo), row++, 1);
    radio(TempoOperation::Percent, "&Change to");
    grid->addWidget(field(kConductorPercentId, t.Percent), row, 1);
    grid->addWidget(new QLabel("% of current values", this), row++, 2, 1, 3);
    radio(TempoOperation::Smooth, "Change smoothly &from");
    grid->addWidget(field(kConductorSmoothFromId, t.SmoothFrom), row, 1);
    // The label needs its field as buddy, so the field is made inside this call and the next
    // statement fetches it from the map to place it after the label.
    grid->addWidget(Buddy("&to", field(kConductorSmoothToId, t.SmoothTo)), row, 2);
    grid->addWidget(fields_[kConductorSmoothToId], row++, 3);
    radio(TempoOperation::SmoothPercent, "Change smoothly &from");
    grid->addWidget(field(kConductorSmoothPercentFromId, t.SmoothPercentFrom), row, 1);
    grid->addWidget(Buddy("% &to", field(kConductorSmoothPercentToId, t.SmoothPercentTo)), row, 2);
    grid->addWidget(fields_[kConductorSmoothPercentToId], row, 3);
    grid->addWidget(new QLabel("%", this), row++, 4);
    radio(TempoOperation::Add, "&Add");
    grid->addWidget(field(kConductorAddId, t.Add), row, 1);
    grid->addWidget(new QLabel("to all values", this), row++, 2, 1, 3);
    // Must come after all five radio() calls, as it looks the opening operation up among the
    // buttons they registered.
    operations_[t.Operation]->setChecked(true);

    lowOn_ = new QCheckBox("Low limit", this);
    lowOn_->setObjectName(QString::number(kConductorLowOnId));
    highOn_ = new QCheckBox("High limit", this);
    highOn_->setObjectName(QString::number(kConductorHighOnId));
    grid->addWidget(lowOn_, row, 0);
    grid->addWidget(field(kConductorLowId, t.Low), row, 1);
    grid->addWidget(highOn_, row, 2);
    grid->addWidget(field(kConductorHighId, t.High), row, 3);
    FocusFieldOnTick(lowOn_, fields_[kConductorLowId]);
    FocusFieldOnTick(highOn_, fields_[kConductorHighId]);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ConductorDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ConductorDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(buttons);
    // Whichever operation is ticked, the percent field gets the focus with its text selected, so
    // typing replaces it.
    fields_[kConductorPercentId]->setFocus();
    fields_[kConductorPercentId]->selectAll();
}

// Gives null for an id that is not a text field, such as kConductorBeatBarId.
QLineEdit* ConductorDialog::Field(int id) const {
    const auto f = fields_.find(id);
    return f == fields_.end() ? nullptr : f->second;
}

ConductorTexts ConductorDialog::Texts() const {
    auto text = [this](int id) { return Field(id)->text().toStdString(); };
    ConductorTexts t;
    t.From = text(kConductorFromId);
    t.To = text(kConductorToId);
    t.SetMeter = setMeter_->isChecked();
    t.Top = text(kConductorTopId);
    t.Bottom = text(kConductorBottomId);
    t.BeatIndex = beatBar_->sliderPosition();
    // The buttons share one exclusive group, so at most one matches; with none ticked, the
    // Operation that ConductorTexts starts with stands.
    for (const auto& [op, button] : operations_)
        if (button->isChecked()) t.Operation = op;
    t.SetTempo = text(kConductorSetTempoId);
    t.Percent = text(kConductorPercentId);
    t.SmoothFrom = text(kConductorSmoothFromId);
    t.SmoothTo = text(kConductorSmoothToId);
    t.SmoothPercentFrom = text(kConductorSmoothPercentFromId);
    t.SmoothPercentTo = text(kConductorSmoothPercentToId);
    t.Add = text(kConductorAddId);
    t.LowOn = lowOn_->isChecked();
    t.HighOn = highOn_->isChecked();
    t.Low = text(kConductorLowId);
    t.High = text(kConductorHighId);
    return t;
}

void ConductorDialog::accept() {
    const ConductorTexts t = Texts();
    ConductorRun run;
    const FieldCheck check = CheckConductorInput(t, run);
    if (!check.Ok()) {
        ShowFieldFailure(Field(check.FailedId), check.Message);
        // The beat is a scroll bar, so ShowFieldFailure got a null field and could only show the
        // message; the focus is set here instead.
        if (check.FailedId == kConductorBeatBarId) beatBar_->setFocus();
        return;
    }
    // Called before the run, so it takes effect even when the run ends as cancelled.
    KeepConductorSettings(t, run);
    const ConductorOutcome outcome = RunChangeConductor(run);
    // A cancelled run closes the dialog with the same result code as its Cancel button.
    if (outcome.Cancelled) {
        QDialog::reject();
        return;
    }
    QDialog::accept();
}

}  // namespace velmora
