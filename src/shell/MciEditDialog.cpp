/*
 * Builds an MCI command string from dialog controls and inserts it into the song as a marker.
 * Every control is registered under a number, and OptionsOf ties those numbers to the commands. A
 * changed option runs Compose, which enables what the chosen command takes, gathers the states
 * through Controls and writes the composed string; the user may still edit it before AddEvent
 * checks and inserts it. The flag unsent_ follows whether the string has been added, and done asks
 * before dropping one that has not.
 */
#include "shell/MciEditDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "media/MarkerRows.h"
#include "media/MciAliases.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/DesktopQuestions.h"
#include "shell/ErrorBox.h"
#include "shell/MarkersWindow.h"
#include "shell/Windows.h"
#include "song/Conductor.h"
#include "song/Markers.h"
#include "song/RedrawSink.h"
#include "song/SharedBlocks.h"
#include "song/Smpte.h"

namespace velmora {

namespace {

constexpr int kFirstDeviceType = 500;  // texts 500-509

// The media file named in the editor, and whether "&Filename:" was checked, kept from one
// opening of the editor to the next until the program ends.
struct FileMemory {
    QString File;
    bool Checked = false;
};
FileMemory& RememberedFile() {
    static FileMemory memory;
    return memory;
}
constexpr int kFirstOtherCommand = 520;  // texts 520-539

QString Qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

struct RadioSpec {
    MciCommandChoice command;
    const char* text;
};
// The order here is the row order in the Playback grid, and the constructor places each command's
// options by fixed row: play is row 3, close row 4 and the other commands row 5. Moving an entry
// means moving its options too.
constexpr std::array<RadioSpec, 6> kPlaybackCommands = {{
    {MciCommandChoice::Open, "&open"},
    {MciCommandChoice::Seek, "&seek"},
    {MciCommandChoice::CueOutput, "&cue output"},
    {MciCommandChoice::Play, "&play"},
    {MciCommandChoice::Close, "&close"},
    {MciCommandChoice::Other, "&Other Commands:"},
}};
// Rows are fixed here as well: the first two share the options spanning rows 0 and 1, seek is row
// 2, record row 4, save row 6 and close row 7.
constexpr std::array<RadioSpec, 8> kRecordingCommands = {{
    {MciCommandChoice::OpenNew, "&open new"},
    {MciCommandChoice::OpenFile, "&open file"},
    {MciCommandChoice::SeekRecording, "&seek"},
    {MciCommandChoice::CueInput, "&cue input"},
    {MciCommandChoice::Record, "&record"},
    {MciCommandChoice::Stop, "&stop"},
    {MciCommandChoice::Save, "save &filename:"},
    {MciCommandChoice::CloseRecording, "&close"},
}};

// The option controls of each command, in the order the composer reads them.
std::vector<int> OptionsOf(MciCommandChoice c) {
    // Cue output, cue input and stop take no options and fall to the empty default, which leaves
    // all option controls disabled. Open new and open file share one set.
    switch (c) {
        case MciCommandChoice::Open:
            return {8056, 8042, 8050};
        case MciCommandChoice::Seek:
            return {8015, 8016, 8026, 8017};
        case MciCommandChoice::Play:
            return {8052, 8027, 8053, 8028};
        case MciCommandChoice::Close:
            return {8058};
        case MciCommandChoice::Other:
            return {8043};
        case MciCommandChoice::OpenNew:
        case MciCommandChoice::OpenFile:
            return {8057, 8045, 8051};
        case MciCommandChoice::SeekRecording:
            return {8018, 8019, 8029, 8020};
        case MciCommandChoice::Record:
            return {8055, 8031, 8054, 8030, 8021, 8022};
        case MciCommandChoice::Save:
            return {8032};
        case MciCommandChoice::CloseRecording:
            return {8059};
        default:
            return {};
    }
}

// The union of the lists in OptionsOf. An option missing here would stay enabled after another
// command is chosen. Each number must also be registered by the constructor, because controls_[id]
// gives a null pointer for an unknown one and the callers use it unchecked.
constexpr int kAllOptions[] = {8056, 8042, 8050, 8015, 8016, 8026, 8017, 8052, 8027, 8053,
                               8028, 8058, 8043, 8057, 8045, 8051, 8018, 8019, 8029, 8020,
                               8055, 8031, 8054, 8030, 8021, 8022, 8032, 8059};

}  // namespace

// Signals raised while the controls are being built may already reach Compose. That does no harm
// as long as commands_ exists first: with no command checked, Compose returns before it touches
// string_, which is created near the end.
MciEditDialog::MciEditDialog(QWidget* parent, SongPosition at) : QDialog(parent) {
    setObjectName("MCIEDIT");
    setWindowTitle("Add MCI Commands");
    auto* grid = new QGridLayout(this);
    // Registers a control under its number, which Control, Field and Check look up later, and
    // names it after it, for instance "control8033".
    const auto keep = [this](int id, QWidget* w) {
        w->setObjectName(QString("control%1").arg(id));
        controls_[id] = w;
        return w;
    };
    // The toggled signal also comes from setChecked in code, so a box set by the program
    // recomposes the string just as a click does.
    const auto check = [&](int id, const char* text, QWidget* parent) {
        auto* box = new QCheckBox(text, parent);
        keep(id, box);
        connect(box, &QCheckBox::toggled, this, [this] { Compose(); });
        return box;
    };
    // The textEdited signal comes from typing alone, not from setText. Code that fills such a
    // field has to call Compose itself.
    const auto field = [&](int id, QWidget* parent, int width = 60) {
        auto* edit = new QLineEdit(parent);
        edit->setFixedWidth(width);
        keep(id, edit);
        connect(edit, &QLineEdit::textEdited, this, [this] { Compose(); });
        return edit;
    };

    // One group for both boxes, so that choosing a recording command clears a playback command.
    // Radio buttons left to themselves would exclude each other only within their own parent.
    commands_ = new QButtonGroup(this);
    // The playback commands and their options.
    auto* playback = new QGroupBox("Playback", this);
    auto* pg = new QGridLayout(playback);
    auto* recording = new QGroupBox("Recording", this);
    auto* rg = new QGridLayout(recording);
    int row = 0;
    for (const RadioSpec& r : kPlaybackCommands) {
        auto* radio = new QRadioButton(r.text, playback);
        keep(static_cast<int>(r.command), radio);
        // The command's enum value serves as the button's id, so idClicked can be cast straight
        // back to a MciCommandChoice.
        commands_->addButton(radio, static_cast<int>(r.command));
        pg->addWidget(radio, row++, 0);
    }
    row = 0;
    for (const RadioSpec& r : kRecordingCommands) {
        auto* radio = new QRadioButton(r.text, recording);
        keep(static_cast<int>(r.command), radio);
        commands_->addButton(radio, static_cast<int>(r.command));
        rg->addWidget(radio, row++, 0);
    }
    // open: device type, shareable.
    auto* openRow = new QHBoxLayout();
    openRow->addWidget(check(8056, "", playback));
    deviceType_ = new QComboBox(playback);
    keep(8042, deviceType_);
    for (int t = 0; t < 10; ++t) deviceType_->addItem(Qs(LoadText(kFirstDeviceType + t)));
    // Set before the signal is connected, so the starting choice composes nothing.
    deviceType_->setCurrentText("waveaudio");
    connect(deviceType_, &QComboBox::currentIndexChanged, this, [this] { Compose(); });
    openRow->addWidget(deviceType_);
    openRow->addWidget(check(8050, "&shareable", playback));
    pg->addLayout(openRow, 0, 1);
    // The radio buttons of a row, one field after the radio button it belongs to.
    const auto radios = [&](QHBoxLayout* row, QWidget* parent,
                            std::initializer_list<std::pair<int, const char*>> buttons,
                            int fieldAfter = 0, int fieldId = 0) {
        // Each row gets a group of its own. Without it, picking "to start" would compete with the
        // other radio buttons of the same parent, such as those that choose the command.
        auto* group = new QButtonGroup(this);
        for (const auto& [id, text] : buttons) {
            auto* radio = new QRadioButton(text, parent);
            keep(id, radio);
            group->addButton(radio, id);
            row->addWidget(radio);
            // Puts the value field right behind its button: in the playback seek row, field 8026
            // follows button 8016 and stands before "to end".
            if (id == fieldAfter) row->addWidget(field(fieldId, parent));
        }
        connect(group, &QButtonGroup::idClicked, this, [this] { Compose(); });
    };
    auto* seekRow = new QHBoxLayout();
    radios(seekRow, playback, {{8015, "to &start"}, {8016, "&to"}, {8017, "to &end"}}, 8016, 8026);
    pg->addLayout(seekRow, 1, 1);
    // play.
    auto* playRow = new QHBoxLayout();
    playRow->addWidget(check(8052, "&from", playback));
    playRow->addWidget(field(8027, playback));
    playRow->addWidget(check(8053, "&to", playback));
    playRow->addWidget(field(8028, playback));
    pg->addLayout(playRow, 3, 1);
    pg->addWidget(check(8058, "&all", playback), 4, 1);
    other_ = new QComboBox(playback);
    keep(8043, other_);
    for (int t = 0; t < 20; ++t) other_->addItem(Qs(LoadText(kFirstOtherCommand + t)));
    connect(other_, &QComboBox::currentIndexChanged, this, [this] { Compose(); });
    pg->addWidget(other_, 5, 1);

    // open new / open file: device type, shareable.
    auto* newRow = new QHBoxLayout();
    newRow->addWidget(check(8057, "", recording));
    recordType_ = new QComboBox(recording);
    keep(8045, recordType_);
    recordType_->addItem("waveaudio");
    newRow->addWidget(recordType_);
    newRow->addWidget(check(8051, "shareable", recording));
    // Spans two rows, as these options serve both open new and open file.
    rg->addLayout(newRow, 0, 1, 2, 1);
    auto* seekRecRow = new QHBoxLayout();
    radios(seekRecRow, recording, {{8018, "to start"}, {8019, "to"}, {8020, "to end"}}, 8019, 8029);
    rg->addLayout(seekRecRow, 2, 1);
    auto* recordRow = new QHBoxLayout();
    recordRow->addWidget(check(8055, "from", recording));
    recordRow->addWidget(field(8031, recording));
    recordRow->addWidget(check(8054, "to", recording));
    recordRow->addWidget(field(8030, recording));
    radios(recordRow, recording, {{8021, "&insert"}, {8022, "&overwrite"}});
    rg->addLayout(recordRow, 4, 1);
    rg->addWidget(field(8032, recording, 200), 6, 1);
    rg->addWidget(check(8059, "all", recording), 7, 1);
    grid->addWidget(playback, 0, 0, 1, 3);
    grid->addWidget(recording, 1, 0, 1, 3);

    // The device: file name or alias.
    grid->addWidget(check(8023, "&Filename:", this), 2, 0);
    grid->addWidget(field(8033, this, 260), 2, 1);
    auto* browse = new QPushButton("&Browse...", this);
    keep(8046, browse);
    // Push buttons in a QDialog are auto-default, so Enter in a text field would press one. Here
    // Enter should just finish the field.
    browse->setAutoDefault(false);
    grid->addWidget(browse, 2, 2);
    grid->addWidget(check(8024, "&Alias:", this), 3, 0);
    alias_ = new QComboBox(this);
    alias_->setEditable(true);
    keep(8044, alias_);
    for (const MciAlias& a : MciAliasList()) alias_->addItem(QString::fromStdString(a.Alias));
    alias_->setCurrentText("");
    grid->addWidget(alias_, 3, 1);
    connect(alias_, &QComboBox::activated, this, [this](int index) {
        // A picked alias brings the file it was opened with.
        const auto& list = MciAliasList();
        // The combo box index is used as an index into the alias list, so the items have to stand
        // in the list's order. An index beyond the list leaves the file name as it is.
        if (index >= 0 && index < static_cast<int>(list.size())) {
            aliasPicked_ = true;
            Field(8033)->setText(
                QString::fromStdString(list[static_cast<std::size_t>(index)].File));
        }
        Compose();
    });
    connect(alias_, &QComboBox::editTextChanged, this, [this] {
        // An edited alias no longer counts as picked, and Controls then reports it as typed.
        if (!composing_) aliasPicked_ = false;
        Compose();
    });
    connect(browse, &QPushButton::clicked, this, [this] {
        // Static, so the filter last used is offered again in later dialogs too.
        static int lastFilter = 0;
        const QStringList filters = DialogFilters(LoadText(kTextMediaFilters));
        QFileDialog dialog(this, Qs(LoadText(kTextMediaTitle)));
        dialog.setNameFilters(filters);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (lastFilter < filters.size()) dialog.selectNameFilter(filters[lastFilter]);
        // Cancelling leaves the file name, its check box and the remembered filter unchanged.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        // indexOf gives -1 for a filter that is not in the list; the first one is remembered then.
        lastFilter = std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
        Field(8033)->setText(dialog.selectedFiles().front());
        Check(8023)->setChecked(true);
        // Needed although checking the box composes too: a box that was already checked sends no
        // toggled signal, and the new file name would not reach the string.
        Compose();
    });

    // The time, as measure, beat and clock and as time code, each following the other.
    auto* time = new QGroupBox("Time", this);
    auto* tg = new QHBoxLayout(time);
    // Controls 8034 to 8036 hold measure, beat and clock, and 8037 to 8040 hours, minutes, seconds
    // and frames. Leaving a field or pressing Enter in it converts its half into the other. The
    // conversions use setText, which raises no editingFinished, so they do not set each other off.
    for (int id = 8034; id <= 8040; ++id) {
        auto* edit = new QLineEdit(time);
        edit->setFixedWidth(id == 8034 ? 44 : 30);
        keep(id, edit);
        tg->addWidget(edit);
        if (id == 8036) tg->addSpacing(16);
        connect(edit, &QLineEdit::editingFinished, this,
                [this, id] { id <= 8036 ? TimeFromPosition() : PositionFromTime(); });
    }
    grid->addWidget(time, 4, 0, 1, 3);

    auto* stringLabel = new QLabel("&Command String:", this);
    grid->addWidget(stringLabel, 5, 0);
    string_ = field(8041, this, 320);
    stringLabel->setBuddy(string_);
    // The limit also cuts text that Compose sets, and AddEvent reads the command back from this
    // field, so a marker made here has at most 200 characters.
    string_->setMaxLength(200);
    // The field helper connected typing to Compose, which would replace the user's own words with
    // the composed string at each key. This has to come before the next connect, since it drops
    // every textEdited connection to this dialog.
    disconnect(string_, &QLineEdit::textEdited, this, nullptr);
    connect(string_, &QLineEdit::textEdited, this, [this] { unsent_ = true; });
    grid->addWidget(string_, 5, 1, 1, 2);
    auto* add = new QPushButton("&Add Event", this);
    keep(8047, add);
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { AddEvent(); });
    grid->addWidget(add, 6, 0);
    count_ = new QLabel(this);
    keep(8048, count_);
    grid->addWidget(count_, 6, 1);
    auto* close = new QPushButton("&Close", this);
    close->setAutoDefault(false);
    // Goes through done, as Escape does by way of QDialog::reject, so either way the question
    // about an unsent string is asked.
    connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    grid->addWidget(close, 6, 2);

    connect(commands_, &QButtonGroup::idClicked, this,
            [this](int id) { Choose(static_cast<MciCommandChoice>(id)); });
    SongConductor conductor(ConductorTrack());
    const MbcTime mbc = MbcOf(conductor, at);
    Field(8034)->setText(QString::number(mbc.Measure));
    Field(8035)->setText(QString::number(mbc.Beat));
    Field(8036)->setText(QString::number(mbc.Clock));
    // Called by hand because filling the fields with setText raises no editingFinished.
    TimeFromPosition();
    Field(8033)->setText(RememberedFile().File);
    // This may call Compose, but no command is chosen yet, so the dialog opens with an empty
    // string and nothing unsent.
    Check(8023)->setChecked(RememberedFile().Checked);
    // Every option is disabled until a command is chosen.
    for (int id : kAllOptions) controls_[id]->setEnabled(false);
    count_->setText(QString("%1 %2").arg(0).arg(Qs(LoadText(kTextEvents))));
}

// Gives null for an unknown number. Field and Check pass that on, and also give null for a control
// of another type.
QWidget* MciEditDialog::Control(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

QLineEdit* MciEditDialog::Field(int id) const {
    return qobject_cast<QLineEdit*>(Control(id));
}

QCheckBox* MciEditDialog::Check(int id) const {
    return qobject_cast<QCheckBox*>(Control(id));
}

void MciEditDialog::Choose(MciCommandChoice command) {
    // Set first, because both EnableControls and Compose's reading of the controls depend on it.
    command_ = command;
    if (auto* radio = qobject_cast<QRadioButton*>(Control(static_cast<int>(command))))
        radio->setChecked(true);
    EnableControls();
    Compose();
}

void MciEditDialog::EnableControls() {
    // Starts from everything disabled, so nothing enabled for the previous command is left over.
    for (int id : kAllOptions) controls_[id]->setEnabled(false);
    for (int id : OptionsOf(command_)) controls_[id]->setEnabled(true);
    // A device without files takes no file name.
    const bool noFile = command_ == MciCommandChoice::Open && Check(8056)->isChecked() &&
                        MciTypeHasNoFile(deviceType_->currentText().toStdString());
    // The file controls are disabled but keep their contents. With open chosen, the device type
    // checked and a type without files, a checked 8023 counts as unchecked in Controls; unchecking
    // the device type brings the file back into the string.
    for (int id : {8023, 8033, 8046}) controls_[id]->setEnabled(!noFile);
}

MciControls MciEditDialog::Controls() const {
    // A disabled button counts as unchecked. Options left checked under another command thus stay
    // out of the string, yet are there again when that command is chosen once more.
    const auto checked = [this](int id) {
        const auto* button = qobject_cast<const QAbstractButton*>(Control(id));
        return button != nullptr && button->isEnabled() && button->isChecked();
    };
    // Takes the text whether or not the field is enabled. The number must belong to a line edit,
    // as the pointer is not tested.
    const auto text = [this](int id) { return Field(id)->text().toStdString(); };
    MciControls c;
    c.Command = command_;
    c.FileChecked = checked(8023);
    c.File = text(8033);
    c.AliasChecked = checked(8024);
    c.Alias = alias_->currentText().toStdString();
    c.AliasTyped = !aliasPicked_;
    // Playback and recording have twin controls for the same setting, and the command decides
    // which twin is read. For commands that use neither, the playback one is read, but it is
    // disabled and so counts as unchecked.
    const bool recording =
        command_ == MciCommandChoice::OpenNew || command_ == MciCommandChoice::OpenFile;
    c.DeviceTypeChecked = checked(recording ? 8057 : 8056);
    c.DeviceType = (recording ? recordType_ : deviceType_)->currentText().toStdString();
    c.Shareable = checked(recording ? 8051 : 8050);
    const bool seekRecording = command_ == MciCommandChoice::SeekRecording;
    // The three buttons exclude each other, so at most one of these lines acts; with none checked,
    // Seek keeps its default. Example: for the recording seek with 8019 checked and 120 in field
    // 8029, Seek becomes To and SeekValue "120", while 8016 and 8026 are not looked at.
    if (checked(seekRecording ? 8018 : 8015)) c.Seek = MciSeekTo::Start;
    if (checked(seekRecording ? 8019 : 8016)) c.Seek = MciSeekTo::To;
    if (checked(seekRecording ? 8020 : 8017)) c.Seek = MciSeekTo::End;
    c.SeekValue = text(seekRecording ? 8029 : 8026);
    const bool record = command_ == MciCommandChoice::Record;
    c.FromChecked = checked(record ? 8055 : 8052);
    c.From = text(record ? 8031 : 8027);
    c.ToChecked = checked(record ? 8054 : 8053);
    c.To = text(record ? 8030 : 8028);
    if (checked(8021)) c.RecordMode = MciRecordMode::Insert;
    if (checked(8022)) c.RecordMode = MciRecordMode::Overwrite;
    c.All = checked(command_ == MciCommandChoice::CloseRecording ? 8059 : 8058);
    c.Other = other_->currentText().toStdString();
    c.SaveName = text(8032);
    return c;
}

void MciEditDialog::Compose() {
    // A signal raised during composing must not start a second pass, and without a chosen command
    // there is nothing to compose.
    if (composing_ || commands_->checkedId() < 0) return;
    composing_ = true;
    // Has to come before Controls, which ignores disabled buttons: a device type just picked may
    // have switched the file controls off.
    EnableControls();
    const std::string command = ComposeMciCommand(Controls());
    // Replaces whatever the user typed into the string by hand.
    string_->setText(QString::fromStdString(command));
    // setText raises no textEdited, so the flag is set here. An empty result leaves nothing to ask
    // about on closing.
    unsent_ = !command.empty();
    composing_ = false;
}

void MciEditDialog::TimeFromPosition() {
    SongConductor conductor(ConductorTrack());
    const PositionCheck at = CheckPositionInput(
        conductor, {Field(8034)->text().toStdString(), Field(8035)->text().toStdString(),
                    Field(8036)->text().toStdString()});
    // With an unusable measure, beat or clock the time code stays as it was.
    if (at.Failed != PositionField::None) return;
    const SmpteTime t = UnpackSmpte(SmpteAt(conductor, at.Result, GetSetupBlock()));
    // In the order of fields 8037 to 8040, each padded to two digits: 0, 1, 5 and 12 are shown as
    // 00, 01, 05 and 12.
    const int parts[] = {t.Hours, t.Minutes, t.Seconds, t.Frames};
    for (int i = 0; i < 4; ++i)
        Field(8037 + i)->setText(QString("%1").arg(parts[i], 2, 10, QChar('0')));
}

void MciEditDialog::PositionFromTime() {
    QString text;
    // Joins the four fields with colons, none before the first: 00, 01, 05 and 12 give
    // "00:01:05:12".
    for (int id = 8037; id <= 8040; ++id) text += (id > 8037 ? ":" : "") + Field(id)->text();
    // Typed as in the Markers window: in drop-frame format a label that does not exist moves on
    // to the first one there is.
    const std::optional<std::uint32_t> smpte =
        TypedMarkerSmpte(text.toStdString(), GetSetupBlock());
    // Text that gives no time leaves measure, beat and clock untouched.
    if (!smpte) return;
    SongConductor conductor(ConductorTrack());
    const SongPosition at = PositionAtSmpte(conductor, *smpte, GetSetupBlock());
    const MbcTime mbc = MbcOf(conductor, at);
    Field(8034)->setText(QString::number(mbc.Measure));
    Field(8035)->setText(QString::number(mbc.Beat));
    Field(8036)->setText(QString::number(mbc.Clock));
}

int MciEditDialog::AddEvent() {
    SongConductor conductor(ConductorTrack());
    // Taken from the string field, not composed anew, so edits made by hand are kept.
    const std::string command = string_->text().toStdString();
    // The place comes from measure, beat and clock. The time code fields count only through
    // PositionFromTime, which has carried them over.
    const MciEventCheck check =
        CheckMciEvent(command, conductor,
                      {Field(8034)->text().toStdString(), Field(8035)->text().toStdString(),
                       Field(8036)->text().toStdString()});
    if (check.FailedId != 0) {
        ShowWarningBox({std::string(LoadText(kTextErrorCaption)), check.Message});
        // FailedId is the number of the control at fault. If that is a line edit, it gets the
        // focus with its text selected, ready to be typed over; otherwise the warning is all.
        if (QLineEdit* failed = Field(check.FailedId)) {
            failed->setFocus();
            failed->selectAll();
        }
        return -1;
    }
    const int index = InsertMarker(check.At.Measure, check.At.Clock, command, kMciMarker);
    // Nothing was inserted, so the counters, the aliases and unsent_ stay as they are.
    if (index < 0) return -1;
    const MciControls c = Controls();
    // The alias is recorded only once its marker is in the song. A file name goes with it just
    // when the file box counts as checked.
    if (MciComposerAddsAlias(c)) {
        AddMciAlias(c.Alias, c.FileChecked ? c.File : std::string());
        // Keeps an alias that is already listed from appearing twice.
        if (alias_->findText(alias_->currentText()) < 0) alias_->addItem(alias_->currentText());
        // The alias is now a listed one, so it stops counting as typed until its text is edited
        // again.
        aliasPicked_ = true;
    }
    ++added_;
    lastAdded_ = index;
    // The string stays in the field and can be added again, but closing no longer asks about it.
    unsent_ = false;
    count_->setText(QString("%1 %2").arg(added_).arg(Qs(LoadText(kTextEvents))));
    if (auto* markers = qobject_cast<MarkersView*>(KindViewOf(kMarkersWindow)))
        markers->ScrollTo(index);
    RedrawKind(kMarkersWindow);
    return index;
}

void MciEditDialog::done(int result) {
    // A string that was typed and then emptied again closes without a question.
    if (unsent_ && !string_->text().isEmpty()) {
        const bool discard =
            askDiscard_ ? askDiscard_()
                        : QMessageBox::question(
                              this, Qs(LoadText(kTextAreYouSure)), Qs(LoadText(kTextDiscardString)),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        // Returning without QDialog::done keeps the dialog open and the string in place.
        if (!discard) return;
    }
    // AddEvent has already redrawn the Markers window after each marker; these views wait until
    // the dialog closes and are left alone if nothing was added.
    if (added_ > 0)
        for (const int kind : {kTrackEditor, kPianoRoll, kGraphWindow, kNotationEditor})
            RedrawKind(kind);
    // Stored whatever the result is, but not when the user chose to stay in the dialog.
    RememberedFile() = FileMemory{Field(8033)->text(), Check(8023)->isChecked()};
    QDialog::done(result);
}

int OpenMciEditor(QWidget* parent, SongPosition at) {
    MciEditDialog dialog(parent, at);
    // Returns after closing. If several markers were added, the caller learns just the index of
    // the last.
    dialog.exec();
    return dialog.LastAdded();
}

}  // namespace velmora
