/*
 * Runs the Strip Data dialog, which cuts or copies chosen kinds of events in the current change
 * region. One table drives the check boxes: the constructor creates them from it and Boxes() reads
 * them back through it. While the dialog is open the edit windows are disabled and played notes
 * may be routed to TakePlayedPitch(), which writes into the pitch field that last had the focus.
 * Close() undoes both, and accept(), reject() and the destructor all go through it.
 */
#include "transform/dialogs/StripDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "song/Pitch.h"
#include "transform/dialogs/DialogFields.h"

namespace velmora {

namespace {

// The boxes in the dialog's order.
struct BoxRow {
    // Serves as object name and as key into buttons_, so it must be unique.
    int id;
    const char* label;
    // Points to the setting behind the box, so one loop can load all boxes and another can store
    // them.
    bool StripSettings::*on;
};
// The position in this table is the grid row. The constructor places the text fields at rows 0, 7
// and 9 by number, so moving an entry here means moving its field there.
constexpr BoxRow kBoxes[] = {
    {kStripChannelOnId, "On&ly on channel", &StripSettings::StripChannelOn},
    {kStripPitchBendId, "&Pitch Bend", &StripSettings::StripPitchBend},
    {kStripModulationId, "&Modulation", &StripSettings::StripModulation},
    {kStripChannelPressureId, "C&hannel Pressure", &StripSettings::StripChannelPressure},
    {kStripProgramChangeId, "Pro&gram Change", &StripSettings::StripProgramChange},
    {kStripKeyPressureId, "&Key Pressure", &StripSettings::StripKeyPressure},
    {kStripControllersId, "&Controllers", &StripSettings::StripControllers},
    {kStripOnlyControllerId, "Only c&ontroller", &StripSettings::StripOnlyController},
    {kStripNotesId, "&Notes", &StripSettings::StripNotes},
    {kStripNotesBetweenId, "Only notes &between", &StripSettings::StripNotesBetween},
};

}  // namespace

StripDialog::StripDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Strip Data");
    setObjectName("STRIP");
    // Qt deletes the dialog once it closes, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    const StripSettings& s = CurrentStripSettings();
    const StripTexts t = StripFieldTexts(s);
    // Makes a field and enters it in fields_. Field(id) finds nothing until this has run for that
    // id, which is why the fields are made before they are tied to their boxes.
    auto field = [this](int id, const std::string& text) {
        QLineEdit* f = NumberField(QString::fromStdString(text), this);
        f->setObjectName(QString::number(id));
        fields_[id] = f;
        return f;
    };
    auto* grid = new QGridLayout;
    int row = 0;
    for (const BoxRow& b : kBoxes) {
        auto* box = new QCheckBox(b.label, this);
        box->setObjectName(QString::number(b.id));
        box->setChecked(s.*b.on);
        buttons_[b.id] = box;
        grid->addWidget(box, row++, 0);
    }
    // The fields beside their boxes: channel, controller number, the two pitches.
    grid->addWidget(field(kStripChannelId, t.Channel), 0, 1);
    grid->addWidget(field(kStripControllerNumberId, t.ControllerNumber), 7, 1);
    grid->addWidget(field(kStripLowPitchId, t.LowPitch), 9, 1);
    grid->addWidget(field(kStripHighPitchId, t.HighPitch), 9, 2);
    // buttons_ holds check boxes and radio buttons alike. The cast holds because these ids come
    // from kBoxes, whose entries are all made as QCheckBox.
    FocusFieldOnTick(static_cast<QCheckBox*>(buttons_[kStripChannelOnId]), Field(kStripChannelId));
    FocusFieldOnTick(static_cast<QCheckBox*>(buttons_[kStripOnlyControllerId]),
                     Field(kStripControllerNumberId));
    FocusFieldOnTick(static_cast<QCheckBox*>(buttons_[kStripNotesBetweenId]),
                     Field(kStripLowPitchId));
    for (int id : {kStripLowPitchId, kStripHighPitchId}) Field(id)->installEventFilter(this);

    auto* cut = new QRadioButton("Cu&t", this);
    auto* copy = new QRadioButton("Cop&y", this);
    auto* group = new QButtonGroup(this);
    for (auto [radio, id, on] : {std::tuple{cut, kStripCutId, !s.StripCopy},
                                 std::tuple{copy, kStripCopyId, s.StripCopy}}) {
        radio->setObjectName(QString::number(id));
        radio->setChecked(on);
        group->addButton(radio);
        buttons_[id] = radio;
    }
    auto* how = new QHBoxLayout;
    how->addWidget(cut);
    how->addWidget(copy);
    how->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &StripDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &StripDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addLayout(how);
    column->addWidget(new FilterButtons(this));
    column->addWidget(buttons);

    EnableEditWindows(false);
    if (CurrentChangeDialogHooks().TakeNoteEntry) {
        // The callback is handed to the hook and could be called after the dialog is gone.
        // QPointer turns null when the dialog is destroyed, and such a note is then dropped.
        QPointer<StripDialog> self(this);
        CurrentChangeDialogHooks().TakeNoteEntry(this, [self](int pitch) {
            if (self) self->TakePlayedPitch(pitch);
        });
    }
}

// Covers deletion without OK or Cancel, for instance along with the parent. After either button
// Close() runs a second time here, so its calls must bear repeating.
StripDialog::~StripDialog() {
    Close();
}

// Notes which pitch field got the focus last and passes the event on. The choice stays when the
// focus moves elsewhere, so played notes keep going to that field.
bool StripDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        for (int id : {kStripLowPitchId, kStripHighPitchId})
            if (watched == Field(id)) pitchField_ = Field(id);
    return QDialog::eventFilter(watched, event);
}

QLineEdit* StripDialog::Field(int id) const {
    const auto f = fields_.find(id);
    return f == fields_.end() ? nullptr : f->second;
}

StripSettings StripDialog::Boxes() const {
    StripSettings s = CurrentStripSettings();
    // Every id in kBoxes must have a button, as at() throws for a missing one.
    for (const BoxRow& b : kBoxes) s.*b.on = buttons_.at(b.id)->isChecked();
    s.StripCopy = buttons_.at(kStripCopyId)->isChecked();
    return s;
}

StripTexts StripDialog::Texts() const {
    // Uses the field without a null test, so the four ids must have been entered by the
    // constructor.
    auto text = [this](int id) { return Field(id)->text().toStdString(); };
    return {text(kStripChannelId), text(kStripControllerNumberId), text(kStripLowPitchId),
            text(kStripHighPitchId)};
}

void StripDialog::TakePlayedPitch(int pitch) {
    // Until one of the pitch fields has had the focus, played notes are ignored.
    if (pitchField_ == nullptr) return;
    // Held to 0 to 127 before it is formatted: 130 is written as the name of pitch 127.
    pitchField_->setText(QString::fromStdString(FormatPitch(std::clamp(pitch, 0, 127))));
    pitchField_->selectAll();
}

void StripDialog::accept() {
    StripSettings result;
    const FieldCheck check = CheckStripInput(Boxes(), Texts(), result);
    // A refused entry returns before Close(), so the edit windows stay disabled and notes still
    // arrive while the user corrects it.
    if (!check.Ok()) {
        ShowFieldFailure(Field(check.FailedId), check.Message);
        return;
    }
    CurrentStripSettings() = result;
    // The edit windows are enabled and note entry is released before the data is changed, not
    // after.
    Close();
    RunStripData(result, CurrentChangeRegion());
    QDialog::accept();
}

void StripDialog::reject() {
    Close();
    QDialog::reject();
}

// Counterpart of the constructor's last steps. The release hook is optional and is tested on its
// own, apart from TakeNoteEntry.
void StripDialog::Close() {
    EnableEditWindows(true);
    if (CurrentChangeDialogHooks().ReleaseNoteEntry)
        CurrentChangeDialogHooks().ReleaseNoteEntry(this);
}

void OpenStripDialog(QWidget* parent) {
    OpenModeless<StripDialog>(parent);
}

}  // namespace velmora
