/*
 * Holds a device slot and a program number as working state, shows them in a combo box, a list and
 * two fields, and writes them to the track in TakeOk. User choices from the list, the number field
 * and the keyboard meet in ChooseProgram, which keeps the widgets in step and may sound the
 * program. Name edits wait behind a flag until StoreEditedName hands them to the device folder, so
 * code that changes the slot stores them first. ShowProgramDialog keeps one such dialog open at a
 * time and handles mixer-line tracks with a modal list instead.
 */
#include "shell/tracks/ProgramDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "media/MixerChannels.h"
#include "media/MixerLines.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "setup/ShippedDevices.h"
#include "shell/DesktopQuestions.h"
#include "shell/ErrorBox.h"
#include "shell/tracks/DialogRun.h"
#include "song/Measures.h"
#include "song/SongState.h"
#include "song/TimeBase.h"
#include "tracks/TrackEngine.h"
#include "tracks/TrackSettings.h"
#include "transform/FieldCheck.h"

namespace velmora {

namespace {

constexpr int kFirstOperation = 471;  // Add, Rename, Delete, Clone, Load, Save

QString Text(int id) {
    return QString::fromStdString(std::string(LoadText(id)));
}

QString Trimmed(int id) {
    return Text(id).trimmed();
}

// Success is silent; a failed folder operation shows its text with the device name put in.
void ShowOutcome(const DeviceOutcome& outcome) {
    if (!outcome.Ok()) ShowWarningBox(ErrorBoxText(outcome.Text, outcome.Name));
}

// DEVICE_UTIL: the title (up to 30 characters) and abbreviation (up to 6) of a device.
std::optional<std::pair<std::string, std::string>> AskDeviceNames(const QString& caption,
                                                                  const std::string& title,
                                                                  const std::string& abbreviation) {
    QDialog dialog(DialogOwner());
    dialog.setWindowTitle(caption);
    auto* titleField = new QLineEdit(QString::fromStdString(title), &dialog);
    titleField->setMaxLength(static_cast<int>(kDeviceDialogTitleLimit));
    auto* abbreviationField = new QLineEdit(QString::fromStdString(abbreviation), &dialog);
    abbreviationField->setMaxLength(static_cast<int>(kAbbreviationLimit));
    auto* form = new QFormLayout;
    form->addRow(Text(kTextNewDeviceName), titleField);
    form->addRow(Text(kTextAbbreviationLabel), abbreviationField);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The suggested title is selected so that typing replaces it.
    titleField->selectAll();
    // Cancel gives nullopt rather than empty names, so callers can tell it from fields that were
    // left blank.
    if (RunModal(dialog) != QDialog::Accepted) return std::nullopt;
    return std::make_pair(titleField->text().toStdString(),
                          abbreviationField->text().toStdString());
}

// The QPointer turns null by itself when the dialog is deleted on close, so the next opening can
// test it without meeting a stale pointer.
QPointer<ProgramDialog>& OpenDialog() {
    static QPointer<ProgramDialog> dialog;
    return dialog;
}

}  // namespace

// Takes the starting state from the track, builds and connects the widgets, then fills them. The
// folder and the engine are held by reference and must outlive the dialog, which stays open after
// the function that made it has returned.
ProgramDialog::ProgramDialog(int track, const DeviceFolder& devices, TrackEngine& engine,
                             std::function<void()> changed, QWidget* parent)
    : QDialog(parent),
      track_(track),
      folder_(devices),
      engine_(engine),
      changed_(std::move(changed)) {
    setWindowTitle(Text(kTextChooseInstrument) + " - " + QString::number(track + 1));
    setAttribute(Qt::WA_DeleteOnClose);
    const TrackRecord& r = Track(track);
    // The slot stored in the track goes through ValidDevice first, so slot_ can differ from the
    // track's own value until OK writes it back.
    slot_ = folder_.ValidDevice(r.Device);
    // program_ follows the user's choices, while openingProgram_ keeps the first value for
    // TakeCancel.
    program_ = openingProgram_ = r.Program;

    devices_ = new QComboBox(this);
    list_ = new QListWidget(this);
    list_->setMinimumSize(220, 260);
    number_ = new QLineEdit(this);
    number_->setMaxLength(4);
    name_ = new QLineEdit(this);
    name_->setMaxLength(static_cast<int>(kProgramNameLimit));
    width_ = new QPushButton(Text(kTextMaximize), this);
    copyAll_ = new QCheckBox(Text(kTextCopyToAll), this);
    auto* operations = new QPushButton(Text(kTextDeviceOperations), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* form = new QFormLayout;
    form->addRow(Text(kTextDeviceLabel), devices_);
    form->addRow(Text(kTextProgramLabel), number_);
    form->addRow(Text(kTextNameLabel), name_);
    auto* side = new QHBoxLayout;
    side->addWidget(width_);
    side->addWidget(operations);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(list_);
    layout->addLayout(side);
    layout->addWidget(copyAll_);
    layout->addWidget(buttons);

    // The combo index is a position among the used slots, not a slot number, so the slot is read
    // from the item's data.
    connect(devices_, &QComboBox::activated, this,
            [this](int index) { ChooseDevice(devices_->itemData(index).toInt()); });
    // List rows equal program numbers. Qt reports row -1 when there is no current row, and the
    // comparison with program_ stops a program that is already chosen from sounding again.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != program_) ChooseProgram(row, true);
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        if (TakeOk()) close();
    });
    // Reacts to each keystroke: typing 12 chooses program 1 and then 12. A dash stands for program
    // 0. Text that does not parse or is out of range changes nothing here and is left for TakeOk
    // to judge. ChooseProgram rewrites this field with setText, which does not emit textEdited, so
    // the handler does not call itself.
    connect(number_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const std::string t = text.trimmed().toStdString();
        const std::optional<int> p = t == "-" ? std::optional<int>(0) : ParseFieldNumber(t);
        if (p && *p >= 0 && *p < kProgramKeys) ChooseProgram(*p, true);
    });
    // textEdited comes from typing and not from setText, so filling the field from code does not
    // mark the name as edited.
    connect(name_, &QLineEdit::textEdited, this, [this] { nameEdited_ = true; });
    connect(name_, &QLineEdit::editingFinished, this, [this] { StoreEditedName(); });
    connect(width_, &QPushButton::clicked, this, [this] {
        wide_ = !wide_;
        width_->setText(Text(wide_ ? kTextMinimize : kTextMaximize));
        list_->setMinimumWidth(wide_ ? 420 : 220);
        list_->setViewMode(QListView::ListMode);
        list_->setFlow(wide_ ? QListView::TopToBottom : QListView::TopToBottom);
        list_->setWrapping(wide_);
        // The list is filled again after the layout change, which also makes the current program
        // the current row again.
        FillPrograms();
    });
    // The menu is built anew at each click because the entries that are enabled depend on the slot
    // chosen at that moment. Text ids 472 and 473, Rename and Delete, are disabled for the two
    // built-in devices.
    connect(operations, &QPushButton::clicked, this, [this, operations] {
        QMenu menu(this);
        for (int i = 0; i < 6; ++i) {
            const int text = kFirstOperation + i;
            QAction* action = menu.addAction(Trimmed(text));
            const bool fixed = slot_ == kGenericDevice || slot_ == kGeneralMidiDevice;
            if ((text == kFirstOperation + 1 || text == kFirstOperation + 2) && fixed)
                action->setEnabled(false);
            connect(action, &QAction::triggered, this, [this, text] { RunDeviceOperation(text); });
        }
        menu.exec(operations->mapToGlobal(QPoint(0, operations->height())));
    });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (TakeOk()) close();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        TakeCancel();
        close();
    });
    FillDevices();
    FillPrograms();
    // Masking with 0xF0 drops the channel, so a program change is taken from any of the 16
    // channels: 0xC5 gives 0xC0. Played notes are ignored.
    SetNoteEntryTarget(this, [this](int status, int data) {
        if ((status & 0xF0) == 0xC0) PlayedProgramChange(data);
    });
}

ProgramDialog::~ProgramDialog() {
    // The target set in the constructor captures this dialog, so it must not stay registered once
    // the dialog is gone.
    ClearNoteEntryTarget(this);
}

// Rebuilds the combo box from the used slots and selects the entry whose slot is slot_. Call it
// after slot_ has been set.
void ProgramDialog::FillDevices() {
    const QSignalBlocker block(devices_);
    devices_->clear();
    for (int slot : folder_.UsedSlots()) {
        devices_->addItem(QString::fromStdString(folder_.Title(slot)), slot);
        if (slot == slot_) devices_->setCurrentIndex(devices_->count() - 1);
    }
}

// Adds one row for each program key in ascending order, which keeps row number and program number
// equal; other code here relies on that. Row 0 is the "none" entry. If the folder returns no names
// for the slot, the rows show numbers alone.
void ProgramDialog::FillPrograms() {
    const auto names = folder_.ProgramNames(slot_);
    // Clearing and refilling would otherwise emit currentRowChanged and could choose and sound
    // programs along the way.
    const QSignalBlocker block(list_);
    list_->clear();
    for (int p = 0; p < kProgramKeys; ++p) {
        const QString name =
            p == 0 ? Text(kTextNone) : QString::fromStdString(names ? (*names)[p] : std::string());
        list_->addItem(QString("%1  %2").arg(p == 0 ? QString("-") : QString::number(p), name));
    }
    list_->setCurrentRow(program_);
    // Refreshes the number and name fields for the new device without sending anything.
    ChooseProgram(program_, false);
}

void ProgramDialog::ChooseDevice(int slot) {
    // Must come before slot_ changes, because StoreEditedName writes to the current slot and would
    // otherwise put the name into the new device.
    StoreEditedName();
    slot_ = folder_.ValidDevice(slot);
    FillDevices();
    FillPrograms();
}

// Sets the program and brings number, name and list row into line with it. Pass audition as false
// when the display is only being refreshed. The edited flag is cleared here without storing, so a
// caller that wants to keep a pending name must call StoreEditedName first.
void ProgramDialog::ChooseProgram(int program, bool audition) {
    program_ = program;
    const std::optional<std::string> name = folder_.ProgramName(slot_, program);
    number_->setText(program == 0 ? QString("-") : QString::number(program));
    name_->setText(program == 0 ? Text(kTextNone) : QString::fromStdString(name.value_or("")));
    // Program 0 means no program, so it has no name to edit.
    name_->setReadOnly(program == 0);
    nameEdited_ = false;
    {
        // Blocked so that selecting the row does not come back here through currentRowChanged.
        const QSignalBlocker block(list_);
        list_->setCurrentRow(program);
    }
    if (audition) Audition(program);
}

// Sends a two-byte program change on the track's own port and channel. Nothing is sent for a track
// without a channel, for program 0 or for a mixer line. Channels and programs count from 1 in the
// song but from 0 in MIDI: channel 10 with program 25 gives the bytes 0xC9 and 24.
void ProgramDialog::Audition(int program) {
    const TrackRecord& r = Track(track_);
    if (r.Channel == 0 || program == 0 || OnMixerLine(r)) return;
    const std::uint8_t m[2] = {static_cast<std::uint8_t>(0xC0 | ((r.Channel - 1) & 0x0F)),
                               static_cast<std::uint8_t>(program - 1)};
    engine_.Send(r.Port & 1, m);
}

// Writes a typed name to the current device and program. The flag is cleared first, so the several
// paths that lead here, such as leaving the field and then pressing OK, store one edit once.
void ProgramDialog::StoreEditedName() {
    if (!nameEdited_ || program_ == 0) return;
    nameEdited_ = false;
    if (!folder_.SetProgramName(slot_, program_, name_->text().toStdString())) {
        // The shipped definitions keep their names.
        name_->setText(QString::fromStdString(folder_.ProgramName(slot_, program_).value_or("")));
        return;
    }
    // The name is read back from the folder, so the list shows what was stored rather than what
    // was typed. The row is formatted as in FillPrograms.
    const auto name = folder_.ProgramName(slot_, program_).value_or("");
    if (QListWidgetItem* item = list_->item(program_))
        item->setText(QString("%1  %2").arg(program_).arg(QString::fromStdString(name)));
}

void ProgramDialog::PlayedProgramChange(int data) {
    // MIDI data counts from 0, so data 0 selects program 1 and data 127 selects program 128.
    // Program 0 cannot be reached from the keyboard.
    if (data >= 0 && data <= 127) ChooseProgram(data + 1, true);
}

// Checks the number field again instead of using program_, since the field may hold text that the
// edit handler passed over. With 200 typed, program_ still has its earlier value, but the range
// check fails, the error is shown and the dialog stays open. A pending name edit has been stored
// by then even if the number fails.
bool ProgramDialog::TakeOk() {
    StoreEditedName();
    const std::string t = number_->text().trimmed().toStdString();
    const std::optional<int> p = t == "-" ? std::optional<int>(0) : ParseFieldNumber(t);
    if (!p || *p < 0 || *p > 128) {
        FieldFailed(number_, std::string(LoadText(kTextProgramRange)));
        return false;
    }
    // The changed rows of all the calls are merged so that the callback runs at most once, and not
    // at all when OK alters nothing.
    TrackRows rows = SetDevice(track_, slot_);
    rows |= SetProgram(engine_, track_, *p);
    // Copies the device alone to all tracks; the program goes only to the dialog's own track.
    if (copyAll_->isChecked()) {
        for (int t2 = 0; t2 < kTrackCount; ++t2) rows |= SetDevice(t2, slot_);
    }
    if (rows.any() && changed_) changed_();
    return true;
}

// Writes nothing to the song and takes nothing back: names already stored and device operations
// already done remain. If the track opened with program 0, nothing is sent.
void ProgramDialog::TakeCancel() {
    // The instrument heard before the dialog opened sounds again; the track keeps its settings.
    Audition(openingProgram_);
}

// Takes a text id from 471 to 476 and subtracts the first one to get the case, so 474 gives 3,
// Clone. Other ids do nothing beyond storing the pending name. That store comes first because an
// operation may switch slot_, and because Save should write the name just typed.
void ProgramDialog::RunDeviceOperation(int text) {
    StoreEditedName();
    switch (text - kFirstOperation) {
        case 0: {  // Add
            const auto names =
                AskDeviceNames(Text(kTextAddNewDevice), std::string(LoadText(kTextCustom)),
                               std::string(LoadText(kTextCustom)));
            if (!names) return;
            const DeviceOutcome added = folder_.Add(names->first, names->second);
            ShowOutcome(added);
            // The dialog moves to the new device only on success; after a failure it stays on the
            // old one.
            if (added.Ok()) ChooseDevice(added.Slot);
            return;
        }
        case 1: {  // Rename
            const auto names = AskDeviceNames(Text(kTextRenameDevice), folder_.Title(slot_),
                                              folder_.Abbreviation(slot_));
            if (!names) return;
            ShowOutcome(folder_.Rename(slot_, names->first, names->second));
            // Choosing the same slot again refills the combo box, which then shows the title the
            // folder now holds.
            ChooseDevice(slot_);
            return;
        }
        case 2: {  // Delete
            // The menu disables this entry for the built-in devices, so this branch serves direct
            // callers. It goes to the folder without the confirming question and shows the
            // outcome.
            if (slot_ == kGenericDevice || slot_ == kGeneralMidiDevice) {
                ShowOutcome(folder_.Delete(slot_));
                return;
            }
            const QString question =
                Text(kTextDeleteDevice) + QString::fromStdString(folder_.Title(slot_));
            if (QMessageBox::question(this, Text(kTextAreYouSure), question,
                                      QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
                return;
            // The slot is kept in a local because it is needed to find the device's tracks, while
            // slot_ is about to move on.
            const int deleted = slot_;
            const DeviceOutcome outcome = folder_.Delete(deleted);
            ShowOutcome(outcome);
            if (!outcome.Ok()) return;
            // Tracks of the deleted device go where every reader of the slot now goes.
            const int next = folder_.ValidDevice(deleted);
            // Only tracks that used the deleted slot are changed, and the redraw callback runs
            // once after the loop instead of once per track.
            bool moved = false;
            for (int t = 0; t < kTrackCount; ++t) {
                if (Track(t).Device == deleted) moved |= SetDevice(t, next).any();
            }
            if (moved && changed_) changed_();
            ChooseDevice(next);
            return;
        }
        case 3: {  // Clone
            const auto names = AskDeviceNames(Text(kTextCloneDevice), folder_.Title(slot_),
                                              folder_.Abbreviation(slot_));
            if (!names) return;
            const DeviceOutcome cloned = folder_.Clone(slot_, names->first, names->second);
            ShowOutcome(cloned);
            if (cloned.Ok()) ChooseDevice(cloned.Slot);
            return;
        }
        case 4: {  // Load
            const QString path =
                QFileDialog::getOpenFileName(this, Trimmed(text), QString(),
                                             DialogFilters(LoadText(kTextDeviceFilter)).join(";;"));
            if (path.isEmpty()) return;
            const DeviceOutcome loaded = folder_.Load(path.toStdString());
            ShowOutcome(loaded);
            if (loaded.Ok()) ChooseDevice(loaded.Slot);
            return;
        }
        case 5: {  // Save
            const QString path =
                QFileDialog::getSaveFileName(this, Text(kTextSaveDeviceTitle), QString(),
                                             DialogFilters(LoadText(kTextDeviceFilter)).join(";;"));
            // An empty path means the file dialog was cancelled. Saving leaves the chosen device
            // as it is.
            if (path.isEmpty()) return;
            ShowOutcome(folder_.Save(slot_, path.toStdString()));
            return;
        }
        default:
            return;
    }
}

// Returns after the choice for a mixer-line track, but at once for other tracks, whose dialog
// reports later through the callback. Whatever the callback captures must therefore live as long
// as the dialog.
void ShowProgramDialog(int track, TrackEngine& engine, std::function<void()> changed) {
    const TrackRecord& r = Track(track);
    if (OnMixerLine(r)) {
        QDialog dialog(DialogOwner());
        dialog.setWindowTitle(Text(kTextChooseMixerLine));
        auto* lines = new QListWidget(&dialog);
        for (int i = 0; i < Mixer().LineCount; ++i)
            lines->addItem(QString::fromUtf8(Mixer().Table[static_cast<std::size_t>(i)].Name));
        // The placeholder row keeps the list from being empty. It is not a line, which is why the
        // OK branch below tests LineCount again before storing a row.
        if (Mixer().LineCount == 0) lines->addItem(Text(kTextNoMixerLines));
        // On these tracks the program field holds the line's index, which may lie past the end of
        // the present table. With 3 lines a stored 5 selects row 2; with none, row 0.
        lines->setCurrentRow(std::min<int>(r.Program, std::max(0, Mixer().LineCount - 1)));
        auto* buttons =
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(lines);
        layout->addWidget(buttons);
        // The order of the conditions matters: SetProgram runs only after OK and with real lines,
        // and the callback only if the song changed.
        if (RunModal(dialog) == QDialog::Accepted && Mixer().LineCount > 0 &&
            SetProgram(engine, track, lines->currentRow()).any() && changed)
            changed();
        return;
    }
    // A dialog still open for another track is closed first, and its choices are not applied.
    if (OpenDialog()) OpenDialog()->close();
    auto* dialog =
        new ProgramDialog(track, ProgramDevices(), engine, std::move(changed), DialogOwner());
    OpenDialog() = dialog;
    dialog->show();
}

}  // namespace velmora
