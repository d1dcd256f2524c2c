/*
 * Edits which keys of a MIDI keyboard trigger transport and step-input functions. Both sets are
 * numbered as one run of kFunctions indices, transport first, and boxes_, keys_, the names and the
 * texts all share that index. The constructor builds two panels and registers every key field with
 * TakePitchFields(); done() or the destructor releases them. accept() combines Boxes() and Texts()
 * through CheckKeyboard() and stores the result only when it passes.
 */
#include "setup/dialogs/KeyboardSetupDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "setup/dialogs/PitchFieldEntry.h"
#include "transform/dialogs/DialogFields.h"

namespace velmora {

KeyboardSetupDialog::KeyboardSetupDialog(QWidget* parent, PreferencesImage& preferences,
                                         std::function<void()> stored)
    : QDialog(parent), preferences_(preferences), stored_(std::move(stored)) {
    setWindowTitle("MIDI Keyboard Setup");
    setObjectName("KEYB_SETUP");
    const KeyboardSettings s = KeyboardSettingsOf(preferences);
    const KeyboardTexts t = KeyboardTextsOf(s);
    // The names must follow the shared index: the transport functions in the order of s.Transport,
    // then the step functions in the order of s.Step.
    const char* names[kFunctions] = {
        "Play",         "Stop",        "Pause",   "Fast Fwd", "Record",    "Rewind",
        "Whole",        "Half",        "Quarter", "Eighth",   "Sixteenth", "Thirty-second",
        "Sixty-fourth", "Dotted 64th", "Tuplet",  "Rest",     "Backspace"};
    // Builds one panel for the functions first to first + count - 1. The reference `on` lets it
    // set transportOn_ or stepOn_ for the caller. It captures locals by reference, so it may be
    // used only inside the constructor.
    const auto panel = [&](const char* title, QCheckBox*& on, const char* onText, int onId,
                           bool checked, int first, int count) {
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        on = new QCheckBox(onText, box);
        on->setObjectName(QString::number(onId));
        on->setChecked(checked);
        grid->addWidget(on, 0, 0, 1, 4);
        for (int k = 0; k < count; ++k) {
            // k counts within the panel and f over both sets. In the step panel k = 0 gives f =
            // kTransportKeys, which reads s.Step[0].
            const int f = first + k;
            const KeyFunction& fn = f < kTransportKeys
                                        ? s.Transport[static_cast<std::size_t>(f)]
                                        : s.Step[static_cast<std::size_t>(f - kTransportKeys)];
            auto* check = new QCheckBox(names[f], box);
            check->setObjectName(QString::number(KeyBoxId(f)));
            check->setChecked(fn.On);
            auto* key =
                NumberField(QString::fromStdString(t[static_cast<std::size_t>(f)]), box, 48);
            key->setObjectName(QString::number(KeyFieldId(f)));
            // Clicking a function's box selects its key field.
            connect(check, &QCheckBox::clicked, key, [key] {
                key->setFocus();
                key->selectAll();
            });
            boxes_[static_cast<std::size_t>(f)] = check;
            keys_[static_cast<std::size_t>(f)] = key;
            // Two functions share a row below the enabling box: k = 3 goes to row 2, with its box
            // in column 2 and its field in column 3.
            const int row = 1 + k / 2;
            const int column = 2 * (k % 2);
            grid->addWidget(check, row, column);
            grid->addWidget(key, row, column + 1);
        }
        return box;
    };
    auto* row = new QHBoxLayout;
    row->addWidget(panel("Transport", transportOn_, "Use in &Transport", kKeysTransportOnId,
                         s.UseInTransport, 0, kTransportKeys));
    row->addWidget(panel("Step Input", stepOn_, "Use in &Step Input", kKeysStepOnId,
                         s.UseInStepInput, kTransportKeys, kStepKeys));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &KeyboardSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &KeyboardSetupDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(buttons);
    // Comes after both panels, because only then are all the pointers in keys_ set.
    TakePitchFields(this, std::vector<QLineEdit*>(keys_.begin(), keys_.end()));
}

// A dialog destroyed without done() still has its fields registered; they are released here.
KeyboardSetupDialog::~KeyboardSetupDialog() {
    if (!released_) ReleasePitchFields(this);
}

// QDialog routes both accepting and rejecting through done(). Setting released_ makes the release
// happen once, even though the destructor follows.
void KeyboardSetupDialog::done(int result) {
    if (!released_) ReleasePitchFields(this);
    released_ = true;
    QDialog::done(result);
}

// Begins with a copy of the stored settings and overwrites just the on/off states. The keys in the
// copy are therefore the stored ones; what the user typed comes from Texts().
KeyboardSettings KeyboardSetupDialog::Boxes() const {
    KeyboardSettings s = KeyboardSettingsOf(preferences_);
    s.UseInTransport = transportOn_->isChecked();
    s.UseInStepInput = stepOn_->isChecked();
    for (int f = 0; f < kFunctions; ++f) {
        KeyFunction& fn = f < kTransportKeys ? s.Transport[static_cast<std::size_t>(f)]
                                             : s.Step[static_cast<std::size_t>(f - kTransportKeys)];
        fn.On = boxes_[static_cast<std::size_t>(f)]->isChecked();
    }
    return s;
}

KeyboardTexts KeyboardSetupDialog::Texts() const {
    KeyboardTexts t;
    for (std::size_t f = 0; f < keys_.size(); ++f) t[f] = keys_[f]->text().toStdString();
    return t;
}

// Compares the id as text with the object names given in the constructor, and returns null for an
// id that is not a key field's.
QLineEdit* KeyboardSetupDialog::Field(int id) const {
    for (QLineEdit* key : keys_)
        if (key->objectName() == QString::number(id)) return key;
    return nullptr;
}

void KeyboardSetupDialog::accept() {
    KeyboardSettings result;
    const FieldCheck check = CheckKeyboard(Boxes(), Texts(), result);
    // On failure the dialog stays open, and neither the preferences nor stored_ are reached.
    if (!check.Ok()) {
        ShowFieldFailure(Field(check.FailedId), check.Message);
        return;
    }
    PutKeyboardSettings(preferences_, result);
    // Runs after the preferences are written, so the callback can read the new settings from them.
    if (stored_) stored_();
    QDialog::accept();
}

}  // namespace velmora
