/*
 * Edits where the metronome click sounds and the five values sent for bar and beat. The
 * constructor fills the widgets and, as its last step, registers the two pitch fields with
 * TakePitchFields(); done() or the destructor releases them, once. OK checks the input, stores it
 * and runs the two callbacks before closing, while Cancel only reports the click as off. Either
 * callback may be empty.
 */
#include "setup/dialogs/ClickDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "setup/dialogs/PitchFieldEntry.h"
#include "transform/dialogs/DialogFields.h"

namespace velmora {

ClickDialog::ClickDialog(QWidget* parent, PreferencesImage& preferences,
                         std::function<void()> stored, std::function<void(bool on)> clickOn)
    : QDialog(parent),
      preferences_(preferences),
      stored_(std::move(stored)),
      clickOn_(std::move(clickOn)) {
    setWindowTitle("Click Settings");
    setObjectName("SETCLICK");
    const ClickSettings s = ClickSettingsOf(preferences);
    const ClickTexts t = ClickTextsOf(s);
    auto* where = new QGroupBox("Click on", this);
    auto* whereRow = new QHBoxLayout(where);
    // Both radio buttons share one parent, which makes them exclusive in Qt, so Midi() needs to
    // ask only one of them.
    speaker_ = new QRadioButton("&Internal Speaker", where);
    speaker_->setObjectName(QString::number(kClickSpeakerId));
    midi_ = new QRadioButton("&MIDI", where);
    midi_->setObjectName(QString::number(kClickMidiId));
    (s.Midi ? midi_ : speaker_)->setChecked(true);
    whereRow->addWidget(speaker_);
    whereRow->addWidget(midi_);
    whereRow->addStretch();

    auto* voices = new QGroupBox("MIDI click", this);
    auto* grid = new QGridLayout(voices);
    const char* headings[5] = {"Port", "Channel", "Pitch", "Velocity", "Dur(1-8)"};
    for (int k = 0; k < 5; ++k) grid->addWidget(new QLabel(headings[k], voices), 0, 1 + k);
    grid->addWidget(new QLabel("Bar", voices), 1, 0);
    grid->addWidget(new QLabel("Beat", voices), 2, 0);
    for (int v = 0; v < 2; ++v) {
        // The ids of a row must be consecutive, as each field's id is the row's port id plus its
        // column.
        const int base = v == 0 ? kClickBarPortId : kClickBeatPortId;
        for (int k = 0; k < 5; ++k) {
            // Both rows lie in one array, bar first: the beat's velocity, v = 1 and k = 3, is at
            // index 8. ClickTexts uses the same order.
            const auto at = static_cast<std::size_t>(5 * v + k);
            fields_[at] = NumberField(QString::fromStdString(t[at]), voices, 48);
            fields_[at]->setObjectName(QString::number(base + k));
            grid->addWidget(fields_[at], 1 + v, 1 + k);
        }
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ClickDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ClickDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(where);
    column->addWidget(voices);
    column->addWidget(buttons);
    fields_[0]->setFocus();
    fields_[0]->selectAll();
    // Pitch is column 2, hence index 2 for the bar and 5 + 2 = 7 for the beat. The fields must
    // exist by now.
    TakePitchFields(this, {fields_[2], fields_[7]});
}

// Covers a dialog destroyed without having been closed through done().
ClickDialog::~ClickDialog() {
    if (!released_) ReleasePitchFields(this);
}

// In Qt both accept() and reject() end here, so this one place releases the pitch fields for
// either way out. The flag keeps the destructor from releasing them again.
void ClickDialog::done(int result) {
    if (!released_) ReleasePitchFields(this);
    released_ = true;
    QDialog::done(result);
}

ClickTexts ClickDialog::Texts() const {
    ClickTexts t;
    for (std::size_t k = 0; k < fields_.size(); ++k) t[k] = fields_[k]->text().toStdString();
    return t;
}

bool ClickDialog::Midi() const {
    return midi_->isChecked();
}

// Finds the field by the id the constructor stored as its object name; an id that belongs to no
// field gives null.
QLineEdit* ClickDialog::Field(int id) const {
    for (QLineEdit* f : fields_)
        if (f->objectName() == QString::number(id)) return f;
    return nullptr;
}

void ClickDialog::accept() {
    ClickSettings result;
    const FieldCheck check = CheckClick(Midi(), Texts(), result);
    if (!check.Ok()) {
        ShowFieldFailure(Field(check.FailedId), check.Message);
        return;
    }
    // The order matters: the preferences are up to date before stored_ runs, and stored_ has run
    // before the click is turned on.
    PutClickSettings(preferences_, result);
    if (stored_) stored_();
    if (clickOn_) clickOn_(true);
    QDialog::accept();
}

// Escape comes through here as well as the Cancel button, so it also turns the click off.
void ClickDialog::reject() {
    if (clickOn_) clickOn_(false);
    QDialog::reject();
}

}  // namespace velmora
