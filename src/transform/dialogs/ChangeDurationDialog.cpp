/*
 * Lets the user choose a fixed length or a percentage and applies it to the selected notes. The
 * bar and the tuplet row feed ShowClocks, which rewrites the clocks field, while OK reads the
 * widgets through Boxes and Texts and has them checked as a whole. The shared duration settings
 * fill the dialog at the start and are replaced only by a successful OK.
 */
#include "transform/dialogs/ChangeDurationDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "transform/dialogs/DialogFields.h"

namespace velmora {

ChangeDurationDialog::ChangeDurationDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Change Duration");
    setObjectName("DURATION");
    const DurationSettings& s = CurrentDurationSettings();
    const DurationTexts t = DurationFieldTexts(s);
    auto field = [this](int id, const std::string& text, int width) {
        QLineEdit* f = NumberField(QString::fromStdString(text), this, width);
        // The id as object name is what lets Field find the edit again when a check reports a
        // failed id.
        f->setObjectName(QString::number(id));
        return f;
    };
    set_ = new QRadioButton("&Set all values to", this);
    percentage_ = new QRadioButton("&Change to", this);
    set_->setObjectName(QString::number(kDurationSetId));
    percentage_->setObjectName(QString::number(kDurationPercentModeId));
    auto* group = new QButtonGroup(this);
    group->addButton(set_);
    group->addButton(percentage_);
    (s.DurationMode == kDurationPercentage ? percentage_ : set_)->setChecked(true);
    bar_ = NoteValueBar(kDurationBarId, s.NoteIndex, this);
    picture_ = NoteValuePicture(kDurationPictureId, s.NoteIndex, this);
    clocks_ = field(kDurationClocksId, t.Clocks, 48);
    // The callback reads the bar and writes the clocks field, so both are made before this row.
    tuplet_ =
        MakeTupletRow(this, kDurationTupletOnId, kDurationTupletTopId, kDurationTupletBottomId,
                      s.TupletOn, t.TupletTop, t.TupletBottom, [this] { ShowClocks(); });
    percent_ = field(kDurationPercentId, t.Percent, 48);

    auto* grid = new QGridLayout;
    grid->addWidget(set_, 0, 0);
    grid->addWidget(bar_, 0, 1);
    grid->addWidget(picture_, 0, 2);
    grid->addWidget(clocks_, 0, 3);
    grid->addWidget(new QLabel("clocks", this), 0, 4);
    grid->addLayout(tuplet_.Layout, 1, 1, 1, 4);
    grid->addWidget(percentage_, 2, 0);
    auto* percent = new QHBoxLayout;
    percent->addWidget(percent_);
    percent->addWidget(new QLabel("% of current values", this));
    percent->addStretch();
    grid->addLayout(percent, 2, 1, 1, 4);

    // Qt sends clicked for the user's click but not for setChecked, so selecting a mode from code
    // does not move the focus.
    connect(set_, &QRadioButton::clicked, this, [this] {
        clocks_->setFocus();
        clocks_->selectAll();
    });
    connect(percentage_, &QRadioButton::clicked, this, [this] {
        percent_->setFocus();
        percent_->selectAll();
    });
    // Qt emits actionTriggered after moving the slider position but before updating the value,
    // which gives StepBar the chance to replace the position.
    connect(bar_, &QScrollBar::actionTriggered, this, &ChangeDurationDialog::StepBar);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ChangeDurationDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ChangeDurationDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(new FilterButtons(this));
    column->addWidget(buttons);
    // The field opens with the note value's clocks: the tuplet is not yet read while filling.
    ShowClocks();
    // From here on a ticked tuplet counts, so the next bar step shows the tuplet's clocks instead
    // of the plain note value's.
    filling_ = false;
}

void ChangeDurationDialog::StepBar(int action) {
    // During the signal value() is still the old index and sliderPosition() the one Qt proposes.
    // Setting the position below overrides that proposal, and Qt then takes it over as the value.
    const int index = StepNoteValueIndex(bar_->value(), BarStepOf(action), bar_->sliderPosition());
    bar_->setSliderPosition(index);
    picture_->setText(NoteValueName(index));
    ShowClocks();
}

// The clocks of the bar's note value, of the tuplet as its fields give it when it is ticked.
void ChangeDurationDialog::ShowClocks() {
    DurationSettings s = Boxes();
    // Boxes reads value(), which still lags behind while StepBar runs; without this line the
    // clocks would be those of the previous note value.
    s.NoteIndex = bar_->sliderPosition();
    s.TupletOn = s.TupletOn && !filling_;
    ReadTypedTuplet(tuplet_, s.TupletTop, s.TupletBottom);
    clocks_->setText(QString::number(DurationValueClocks(s)));
}

DurationSettings ChangeDurationDialog::Boxes() const {
    // Starting from the kept settings gives the members that are typed as text a defined value
    // until the check fills them in.
    DurationSettings s = CurrentDurationSettings();
    s.DurationMode = percentage_->isChecked() ? kDurationPercentage : kDurationSet;
    s.NoteIndex = bar_->value();
    s.TupletOn = tuplet_.On->isChecked();
    return s;
}

DurationTexts ChangeDurationDialog::Texts() const {
    auto text = [](const QLineEdit* f) { return f->text().toStdString(); };
    // The order must match the members of DurationTexts: all are strings, so a swap would still
    // compile.
    return {text(clocks_), text(tuplet_.Top), text(tuplet_.Bottom), text(percent_)};
}

// Searches the children by object name and gives null when no line edit bears the id.
QLineEdit* ChangeDurationDialog::Field(int id) const {
    return findChild<QLineEdit*>(QString::number(id));
}

void ChangeDurationDialog::accept() {
    DurationSettings result;
    const FieldCheck check = CheckDurationInput(Boxes(), Texts(), result);
    if (!check.Ok()) {
        ShowFieldFailure(Field(check.FailedId), check.Message);
        return;
    }
    // The settings are stored only after the check has passed, so a failed OK leaves the earlier
    // ones in force and the dialog open.
    CurrentDurationSettings() = result;
    RunChangeDuration(result, CurrentChangeRegion());
    QDialog::accept();
}

}  // namespace velmora
