/*
 * Shows the MIDI port, sync, timer and SMPTE settings and passes the checked values to a callback.
 * Unlike a dialog that writes preferences itself, it gets its contents as a MidiSetupShown and
 * leaves storing to store_. The constructor turns stored values into combo rows and button ids,
 * and Choice() turns them back, so the offsets in the two must match. accept() runs the check,
 * then store_, and closes as accepted or rejected by its answer.
 */
#include "setup/dialogs/MidiSetupDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "resources/StringTable.h"
#include "transform/dialogs/DialogFields.h"

namespace velmora {

namespace {

// Passes the length along, because a string_view need not end in a null character.
QString Qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

// Gives the buttons consecutive ids from firstId, both in the group and as object names. `checked`
// is such an id and not a position; if it equals none of them, no button is checked.
QGroupBox* RadioGroup(QWidget* parent, const char* title, QButtonGroup* group,
                      std::initializer_list<const char*> texts, int firstId, int checked) {
    auto* box = new QGroupBox(title, parent);
    auto* column = new QVBoxLayout(box);
    int id = firstId;
    for (const char* text : texts) {
        auto* button = new QRadioButton(text, box);
        button->setObjectName(QString::number(id));
        group->addButton(button, id);
        button->setChecked(id == checked);
        column->addWidget(button);
        ++id;
    }
    return box;
}

}  // namespace

MidiSetupDialog::MidiSetupDialog(QWidget* parent, const MidiSetupShown& shown,
                                 std::function<bool(const MidiSetupValues&)> store)
    : QDialog(parent), store_(std::move(store)) {
    setWindowTitle("MIDI Setup");
    setObjectName("MIDISET");
    const MidiSetupChoice& c = shown.Choice;

    auto* ports = new QGroupBox("MIDI Ports", this);
    auto* grid = new QGridLayout(ports);
    // The rows follow the order of Choice.Devices and combos_. Each holds a reference to its list
    // in `shown`: the two ports offer outputs, recording and sync offer inputs.
    const struct {
        const char* label;
        int id;
        const std::vector<std::string>& list;
    } rows[kSetupAssignments] = {
        {"Port &A is:", kSetupPortAId, shown.Outputs},
        {"Port &B is:", kSetupPortBId, shown.Outputs},
        {"&Record Port:", kSetupRecordPortId, shown.Inputs},
        {"&Receive Sync:", kSetupSyncPortId, shown.Inputs},
    };
    for (int a = 0; a < kSetupAssignments; ++a) {
        const auto& r = rows[a];
        auto* combo = new QComboBox(ports);
        combo->setObjectName(QString::number(r.id));
        // The text for no device takes row 0, so the device names start at row 1. DeviceRow() here
        // and RowDevice() in Choice() translate between devices and rows.
        combo->addItem(Qs(LoadText(kTextNone)));
        for (const std::string& name : r.list) combo->addItem(QString::fromStdString(name));
        combo->setCurrentIndex(
            DeviceRow(c.Devices[static_cast<std::size_t>(a)], static_cast<int>(r.list.size())));
        combo->setMinimumContentsLength(24);
        auto* label = new QLabel(r.label, ports);
        label->setBuddy(combo);
        grid->addWidget(label, a, 0);
        grid->addWidget(combo, a, 1);
        combos_[static_cast<std::size_t>(a)] = combo;
    }
    sendA_ = new QCheckBox(" &Send Sync", ports);
    sendA_->setObjectName(QString::number(kSetupSendSyncAId));
    // SendSync is a bit mask, 1 for port A and 2 for port B, so 3 checks both boxes.
    sendA_->setChecked((c.SendSync & 1) != 0);
    sendB_ = new QCheckBox(" &Send Sync", ports);
    sendB_->setObjectName(QString::number(kSetupSendSyncBId));
    sendB_->setChecked((c.SendSync & 2) != 0);
    grid->addWidget(sendA_, 0, 2);
    grid->addWidget(sendB_, 1, 2);

    sync_ = new QButtonGroup(this);
    timer_ = new QButtonGroup(this);
    format_ = new QButtonGroup(this);
    auto* groups = new QHBoxLayout;
    // SyncSource counts from 0, so it is added straight to the first id: 2 checks "MIDI Time
    // Code".
    groups->addWidget(RadioGroup(this, "Sync Source", sync_,
                                 {"&Internal", "&External", "&MIDI Time Code"},
                                 kSetupSyncInternalId, kSetupSyncInternalId + c.SyncSource));
    // TimerResolution counts from 1, hence the - 1: a value of 1 checks the first button, "Extra
    // Hi", and 4 checks "Low".
    groups->addWidget(RadioGroup(this, "Timer Resolution", timer_,
                                 {"&Extra Hi", "&High", "&Medium", "&Low"}, kSetupTimerFirstId,
                                 kSetupTimerFirstId - 1 + c.TimerResolution));
    // SmpteFormat counts from 0 again: 3 checks "30 Frames/Sec Drop".
    groups->addWidget(
        RadioGroup(this, "SMPTE Format", format_,
                   {"2&4 Frames/Sec", "2&5 Frames/Sec", "&30 Frames/Sec", "30 Frames/Sec &Drop"},
                   kSetupFormatFirstId, kSetupFormatFirstId + c.SmpteFormat));

    auto* smpte = new QGroupBox("SMPTE Start (hh:mm:ss:ff)", this);
    auto* line = new QHBoxLayout(smpte);
    // Texts and ids are parallel arrays, and their order becomes the order of fields_, on which
    // Texts() depends.
    const std::string* texts[5] = {&shown.Texts.Hour, &shown.Texts.Minute, &shown.Texts.Second,
                                   &shown.Texts.Frame, &shown.Texts.Dropout};
    const int ids[5] = {kSetupHourId, kSetupMinuteId, kSetupSecondId, kSetupFrameId,
                        kSetupDropoutId};
    for (int k = 0; k < 5; ++k) {
        fields_[static_cast<std::size_t>(k)] =
            NumberField(QString::fromStdString(*texts[k]), this, 36);
        fields_[static_cast<std::size_t>(k)]->setObjectName(QString::number(ids[k]));
    }
    // The first four fields form the start time, with a colon before each but the first. The
    // fifth, the dropout, is added on its own after a gap.
    for (int k = 0; k < 4; ++k) {
        if (k > 0) line->addWidget(new QLabel(":", smpte));
        line->addWidget(fields_[static_cast<std::size_t>(k)]);
    }
    line->addSpacing(16);
    auto* dropoutLabel = new QLabel("Dropout (0-2 s):", smpte);
    dropoutLabel->setBuddy(fields_[4]);
    line->addWidget(dropoutLabel);
    line->addWidget(fields_[4]);
    line->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &MidiSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &MidiSetupDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->addWidget(ports);
    column->addLayout(groups);
    column->addWidget(smpte);
    // Without a status text the panel is left out altogether rather than shown empty.
    if (!shown.SoundStatus.empty()) {
        auto* status = new QLabel(QString::fromStdString(shown.SoundStatus), this);
        status->setObjectName("soundStatus");
        status->setWordWrap(true);
        status->setFrameShape(QFrame::StyledPanel);
        status->setMargin(4);
        column->addWidget(status);
    }
    column->addWidget(buttons);
    fields_[0]->setFocus();
}

// Reverses the constructor's mapping. The third timer button has the id kSetupTimerFirstId + 2,
// which gives 2 + 1 = 3, while sync source and format subtract their first id alone. Both send
// boxes checked give 1 | 2 = 3.
MidiSetupChoice MidiSetupDialog::Choice() const {
    MidiSetupChoice c;
    for (int a = 0; a < kSetupAssignments; ++a)
        c.Devices[static_cast<std::size_t>(a)] =
            RowDevice(combos_[static_cast<std::size_t>(a)]->currentIndex());
    c.SyncSource = sync_->checkedId() - kSetupSyncInternalId;
    c.TimerResolution = timer_->checkedId() - kSetupTimerFirstId + 1;
    c.SmpteFormat = format_->checkedId() - kSetupFormatFirstId;
    c.SendSync = (sendA_->isChecked() ? 1 : 0) | (sendB_->isChecked() ? 2 : 0);
    return c;
}

MidiSetupTexts MidiSetupDialog::Texts() const {
    const auto t = [this](int k) {
        return fields_[static_cast<std::size_t>(k)]->text().toStdString();
    };
    // The values fill MidiSetupTexts by position: hour, minute, second, frame, dropout.
    return {t(0), t(1), t(2), t(3), t(4)};
}

// Only the five text fields are searched, so the id of a combo box or a button gives null.
QLineEdit* MidiSetupDialog::Field(int id) const {
    for (QLineEdit* f : fields_)
        if (f->objectName() == QString::number(id)) return f;
    return nullptr;
}

void MidiSetupDialog::accept() {
    MidiSetupValues values;
    const FieldCheck check = CheckMidiSetup(Choice(), Texts(), values);
    // A failed check keeps the dialog open for correction, and store_ is not called.
    if (!check.Ok()) {
        ShowFieldFailure(Field(check.FailedId), check.Message);
        return;
    }
    // An empty store_ counts as success. When it returns false the dialog closes all the same, but
    // with the rejected result, so the caller can tell that the values were not stored.
    if (store_ && !store_(values)) {
        QDialog::reject();
        return;
    }
    QDialog::accept();
}

}  // namespace velmora
