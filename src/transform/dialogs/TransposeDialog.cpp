/*
 * Lets the user enter pitches by typing, by the scroll bar or by played notes, all of which meet
 * in current_, the field last made current. MakeCurrent carries a field's pitch to the bar, and
 * ShowPitch carries a pitch back into the field. The constructor disables the edit windows and
 * asks for the played notes; Close undoes both on every way out. OK checks the texts first and
 * transposes only if they pass.
 */
#include "transform/dialogs/TransposeDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "resources/StringTable.h"
#include "song/Pitch.h"
#include "transform/dialogs/DialogFields.h"

namespace velmora {

TransposeDialog::TransposeDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Transpose");
    setObjectName("TRANSPOSE");
    setAttribute(Qt::WA_DeleteOnClose);
    UseChangeFilter() = false;
    const QString middleC = QString::fromUtf8(LoadText(kTextMiddleC).data(),
                                              static_cast<int>(LoadText(kTextMiddleC).size()));
    interval_ = new QRadioButton("Transpose notes &from", this);
    setAll_ = new QRadioButton("&Set all pitches to", this);
    interval_->setObjectName(QString::number(kTransposeIntervalId));
    setAll_->setObjectName(QString::number(kTransposeSetAllId));
    (SetAllPitches() ? setAll_ : interval_)->setChecked(true);
    from_ = NumberField(middleC, this);
    to_ = NumberField(middleC, this);
    setPitch_ = NumberField(middleC, this);
    from_->setObjectName(QString::number(kTransposeFromId));
    to_->setObjectName(QString::number(kTransposeToId));
    setPitch_->setObjectName(QString::number(kTransposeSetPitchId));
    bar_ = new QScrollBar(Qt::Horizontal, this);
    bar_->setObjectName(QString::number(kTransposeBarId));
    // The range is that of MIDI pitches, so a bar position is a pitch number as it stands.
    bar_->setRange(0, 127);

    auto* grid = new QGridLayout;
    grid->addWidget(interval_, 0, 0);
    grid->addWidget(from_, 0, 1);
    grid->addWidget(new QLabel("&to", this), 0, 2);
    static_cast<QLabel*>(grid->itemAtPosition(0, 2)->widget())->setBuddy(to_);
    grid->addWidget(to_, 0, 3);
    grid->addWidget(setAll_, 1, 0);
    grid->addWidget(setPitch_, 1, 1);
    grid->addWidget(bar_, 2, 0, 1, 4);

    connect(interval_, &QRadioButton::clicked, this, [this] { MakeCurrent(from_); });
    connect(setAll_, &QRadioButton::clicked, this, [this] { MakeCurrent(setPitch_); });
    for (QLineEdit* field : {from_, to_, setPitch_}) {
        connect(field, &QLineEdit::textEdited, this, [this, field] { MakeCurrent(field); });
        // The focus test keeps a selection changed by the program in some other field from taking
        // over current_.
        connect(field, &QLineEdit::selectionChanged, this, [this, field] {
            if (field->hasFocus()) MakeCurrent(field);
        });
    }
    // Qt emits actionTriggered when sliderPosition has moved but value has not yet followed. So
    // value() is still the old pitch here, and the position set below is the one the bar ends on.
    connect(bar_, &QScrollBar::actionTriggered, this, [this](int action) {
        // A thumb position alone does nothing; the thumb's track sets the pitch.
        if (action == QAbstractSlider::SliderMove && !bar_->isSliderDown()) return;
        const int pitch =
            StepTransposePitch(bar_->value(), BarStepOf(action), bar_->sliderPosition());
        bar_->setSliderPosition(pitch);
        ShowPitch(pitch);
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TransposeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TransposeDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(new FilterButtons(this));
    column->addWidget(buttons);

    // Reads the text of to_ and moves the bar, so both must exist by now.
    MakeCurrent(to_);
    EnableEditWindows(false);
    if (CurrentChangeDialogHooks().TakeNoteEntry) {
        // QPointer turns null when the dialog is deleted, so a note that arrives late does
        // nothing.
        QPointer<TransposeDialog> self(this);
        CurrentChangeDialogHooks().TakeNoteEntry(this, [self](int pitch) {
            if (self) self->TakePlayedPitch(pitch);
        });
    }
}

TransposeDialog::~TransposeDialog() {
    Close();
}

// Text that is no pitch from 0 to 127, such as one half typed, leaves the bar where it was. A
// field that already has the focus is not selected again: this runs on every edit, and a selection
// would make the next key replace what was typed.
void TransposeDialog::MakeCurrent(QLineEdit* field) {
    current_ = field;
    const std::optional<int> pitch = ParsePitch(field->text().toStdString());
    if (pitch && *pitch >= 0 && *pitch <= 127) bar_->setValue(*pitch);
    if (!field->hasFocus()) {
        field->setFocus();
        field->selectAll();
    }
}

// setText emits no textEdited, so writing the pitch does not come back through that connection.
void TransposeDialog::ShowPitch(int pitch) {
    if (current_ == nullptr) return;
    current_->setText(QString::fromStdString(FormatPitch(pitch)));
    current_->setFocus();
    current_->selectAll();
}

void TransposeDialog::TakePlayedPitch(int pitch) {
    // A pitch outside the bar's range goes to the nearer end, for example 130 to 127. setValue
    // triggers no slider action, so ShowPitch is what writes the field.
    const int p = std::clamp(pitch, 0, 127);
    bar_->setValue(p);
    ShowPitch(p);
}

void TransposeDialog::accept() {
    const bool setAll = setAll_->isChecked();
    // Kept before the check, so the choice of button is remembered even when a field is refused.
    SetAllPitches() = setAll;
    const TransposeTexts texts{from_->text().toStdString(), to_->text().toStdString(),
                               setPitch_->text().toStdString()};
    TransposeRun run;
    const FieldCheck check = CheckTransposeInput(setAll, texts, run);
    if (!check.Ok()) {
        QLineEdit* field = check.FailedId == kTransposeFromId ? from_
                           : check.FailedId == kTransposeToId ? to_
                                                              : setPitch_;
        ShowFieldFailure(field, check.Message);
        return;
    }
    RunTranspose(run, CurrentChangeRegion());
    // Comes after RunTranspose, so the edit windows stay disabled while the notes change.
    Close();
    QDialog::accept();
}

void TransposeDialog::reject() {
    Close();
    QDialog::reject();
}

// Runs from accept or reject and again from the destructor, which also covers a dialog deleted
// without either. Both steps must therefore bear being repeated.
void TransposeDialog::Close() {
    EnableEditWindows(true);
    if (CurrentChangeDialogHooks().ReleaseNoteEntry)
        CurrentChangeDialogHooks().ReleaseNoteEntry(this);
}

void OpenTransposeDialog(QWidget* parent) {
    OpenModeless<TransposeDialog>(parent);
}

}  // namespace velmora
