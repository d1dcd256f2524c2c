/*
 * Wires the widgets of one modeless dialog to the program-wide PlayListRun, its settings and the
 * Transport. A user's action changes the settings, the songs or the run first, and Refresh then
 * rebuilds what the dialog shows from them; the dialog itself keeps little more than the picked
 * row and text still being typed. The run reaches songs and playback through ProgramPlayListHost,
 * and the transport reaches the run through two hooks, one for Stop and one for a song's end.
 * ConnectPlayList must come before playback: until then the transport pointer is null, which
 * counts as stopped.
 */
#include "shell/PlayListWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <chrono>

#include "commands/CommandTable.h"
#include "engine/transport/Transport.h"
#include "files/FileCommands.h"
#include "files/SongPaths.h"
#include "files/SongSets.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "shell/DesktopQuestions.h"
#include "shell/ErrorBox.h"
#include "shell/PlayedInput.h"
#include "shell/Windows.h"
#include "song/Measures.h"
#include "song/Pitch.h"
#include "song/SharedBlocks.h"

namespace velmora {

namespace {

// The clock of the idle work, which ends the waits.
std::int64_t NowMs() {
    using namespace std::chrono;
    // The steady clock does not follow changes of the system time, so setting the computer's clock
    // cannot stretch or cut a wait. Only differences between two readings mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QString Qs(std::string_view s) {
    // The length goes along because a string_view need not end in a null character.
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

// The QPointer becomes null by itself when the dialog is destroyed, so a closed dialog is found as
// null and not as a dangling pointer.
QPointer<PlayListDialog>& OpenDialog() {
    static QPointer<PlayListDialog> dialog;
    return dialog;
}

// Returned by reference so that ConnectPlayList can set it. The pointer does not own the
// transport, and its users here test it for null.
Transport*& PlayListTransport() {
    static Transport* transport = nullptr;
    return transport;
}

// The open songs and the transport as the run sees them.
class ProgramPlayListHost : public PlayListHost {
public:
    // The namespace is spelled out here and in SwitchToSong because the plain name would find the
    // member itself and recurse without end.
    int SongCount() const override { return velmora::SongCount(); }
    int CurrentSong() const override { return OpenSongs().Current; }
    bool SwitchToSong(int index) override { return velmora::SwitchToSong(index); }
    bool CurrentSongHasMeasures() const override { return SongMeasureCount() > 0; }
    std::string CurrentSongTitle() const override {
        return CurrentSlot() ? CurrentSlot()->Title : std::string();
    }
    bool TransportStopped() const override {
        return PlayListTransport() == nullptr || !PlayListTransport()->EngineRunning();
    }
    // Each song of a run plays from its start, wherever the song before stopped.
    void StartPlayback() override {
        if (!PlayListTransport()) return;
        PlayListTransport()->SetPosition(0, 0);
        PlayListTransport()->TransportCommand(kTransportPlay, false);
    }
    void StopPlayback() override {
        if (PlayListTransport() && PlayListTransport()->EngineRunning())
            PlayListTransport()->StopAll();
    }
    void SetTransportCaption(const std::string& caption) override {
        SetKindTitle(kTransportWindow, caption);
        // A run that ended stands at the start of the song it went back to.
        if (PlayListTransport() && !PlayListTransport()->EngineRunning() &&
            !ProgramPlayListRun().Active())
            PlayListTransport()->SetPosition(0, 0);
    }
    // The flag is not needed: Refresh asks the run itself whether it is active. With no dialog
    // open there is nothing to show.
    void ShowRunning(bool) override {
        if (PlayListDialog* dialog = ThePlayList()) dialog->Refresh();
    }
};

ProgramPlayListHost& Host() {
    static ProgramPlayListHost host;
    return host;
}

// Gives the chosen path, or nullopt when the user cancels. The open play list is the parent if
// there is one, else the main window, since the set commands also work without the dialog.
std::optional<std::string> AskSetPath(bool saving, const std::string& folder,
                                      const std::string& initialName) {
    const QStringList filters = DialogFilters(LoadText(kTextSetFilters));
    QFileDialog dialog(
        ThePlayList() ? static_cast<QWidget*>(ThePlayList()) : KindWidget(kMainWindow),
        Qs(LoadText(saving ? kTextSaveSetTitle : kTextOpenSetTitle)),
        QString::fromStdString(folder));
    dialog.setNameFilters(filters);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A name typed without an extension gets this one.
    dialog.setDefaultSuffix("vpl");
    // A name with an asterisk is a pattern, not a file, so it is not offered as the name to save
    // under.
    if (saving && initialName.find('*') == std::string::npos)
        dialog.selectFile(QString::fromStdString(initialName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

SongSetDialogs SetDialogs() {
    SongSetDialogs d;
    d.AskOpenSet = [](const std::string& folder) { return AskSetPath(false, folder, {}); };
    d.AskSaveSet = [](const std::string& folder, const std::string& initial) {
        return AskSetPath(true, folder, initial);
    };
    return d;
}

// One row of the wait group. The event's numeric value also serves as the radio button's id in the
// button group and as its control number.
struct WaitRadio {
    PlayListWait event;
    const char* text;
};
// The array order is the order of the rows. The Seconds entry has no text because a separate label
// stands behind its field and carries the shortcut.
constexpr WaitRadio kWaitRadios[] = {
    {PlayListWait::AnyKey, "&Any computer key"},
    {PlayListWait::Seconds, ""},
    {PlayListWait::Note, "&Note"},
    {PlayListWait::Controller, "&Controller #"},
    {PlayListWait::None, "No wait &event"},
};

// Builds the object name by which Control finds a widget again: 114 gives "control114".
QString ControlName(int id) {
    return QString("control%1").arg(id);
}

}  // namespace

// Built at the first call and kept until the program ends, so the run does not depend on a dialog
// object being there.
PlayListRun& ProgramPlayListRun() {
    static PlayListRun run(Host(), ThePlayListSettings());
    return run;
}

PlayListDialog::PlayListDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("PLAY_LIST");
    setWindowTitle("Song Playlist");
    // Closing destroys the dialog, which also clears OpenDialog(), so the next OpenPlayList builds
    // a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);

    auto* grid = new QGridLayout(this);
    auto* group = new QGroupBox("Wait Event Selections", this);
    group->setObjectName(ControlName(114));
    auto* waits = new QGridLayout(group);
    events_ = new QButtonGroup(this);
    int row = 0;
    for (const WaitRadio& r : kWaitRadios) {
        auto* radio = new QRadioButton(r.text, group);
        const int id = static_cast<int>(r.event);
        radio->setObjectName(ControlName(id));
        events_->addButton(radio, id);
        waits->addWidget(radio, row, 0);
        QLineEdit* field = nullptr;
        if (r.event == PlayListWait::Seconds) {
            seconds_ = field = new QLineEdit(group);
            field->setObjectName(ControlName(kPlayListSecondsField));
            auto* label = new QLabel("&Seconds", group);
            label->setObjectName(ControlName(106));
            label->setBuddy(field);
            waits->addWidget(label, row, 2);
        } else if (r.event == PlayListWait::Note) {
            note_ = field = new QLineEdit(group);
            field->setObjectName(ControlName(kPlayListNoteField));
        } else if (r.event == PlayListWait::Controller) {
            controller_ = field = new QLineEdit(group);
            field->setObjectName(ControlName(kPlayListControllerField));
        }
        if (field) {
            field->setMaxLength(4);
            field->setFixedWidth(52);
            waits->addWidget(field, row, 1);
        }
        ++row;
    }
    waitFirst_ = new QCheckBox("&Wait before first song", group);
    waitFirst_->setObjectName(ControlName(kPlayListWaitFirst));
    waits->addWidget(waitFirst_, row, 0, 1, 3);
    grid->addWidget(group, 0, 0, 1, 2);

    songs_ = new QListWidget(this);
    songs_->setObjectName(ControlName(kPlayListSongs));
    grid->addWidget(songs_, 1, 0, 4, 1);

    const std::pair<int, const char*> buttons[] = {{kPlayListPlay, "&Play"},
                                                   {kPlayListPause, "Pa&use"},
                                                   {kPlayListOpenSet, "Open Se&t"},
                                                   {kPlayListSaveSet, "Sa&ve Set"}};
    int buttonRow = 1;
    for (const auto& [id, text] : buttons) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(ControlName(id));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Return typed in
        // one of the fields would then press one of them.
        button->setAutoDefault(false);
        grid->addWidget(button, buttonRow++, 1);
        if (id == kPlayListPlay) play_ = button;
        if (id == kPlayListPause) pause_ = button;
        // A plain copy for the lambda, since capturing a structured binding is not allowed before
        // C++20.
        const int which = id;
        connect(button, &QPushButton::clicked, this, [this, which] {
            switch (which) {
                case kPlayListPlay:
                    // PressPlay refreshes by itself and may then give the list the focus, so this
                    // case leaves without the common Refresh below.
                    PressPlay();
                    return;
                case kPlayListPause:
                    // The same condition under which Refresh enables the button: the engine runs
                    // and the sync source is internal.
                    if (PlayListTransport() && PlayListTransport()->EngineRunning() &&
                        GetSetupBlock().SyncSource == kSyncInternal)
                        PlayListTransport()->TransportCommand(kTransportPause, false);
                    break;
                case kPlayListOpenSet:
                    OpenSongSet(SetDialogs());
                    break;
                case kPlayListSaveSet:
                    SaveSongSet(SetDialogs());
                    break;
            }
            Refresh();
        });
    }
    grid->setColumnStretch(0, 1);

    // Any computer key and no wait event take effect at once; the other three give their field
    // the focus with its text selected.
    connect(events_, &QButtonGroup::idClicked, this, [this](int id) {
        if (refreshing_) return;
        ThePlayListSettings().Choose(static_cast<PlayListWait>(id));
        QLineEdit* field = id == kPlayListSeconds      ? seconds_
                           : id == kPlayListNote       ? note_
                           : id == kPlayListController ? controller_
                                                       : nullptr;
        // Refresh comes before the focus moves because it leaves a focused field alone. This way
        // the field first gets the value of its setting, and that text is then selected.
        Refresh();
        if (field) {
            field->setFocus();
            field->selectAll();
        }
    });
    connect(waitFirst_, &QCheckBox::clicked, this, [this] {
        if (refreshing_) return;
        ThePlayListSettings().FlipWaitBeforeFirst();
        Refresh();
    });
    // The fields change their setting as they are typed, while what is typed is valid; Play
    // checks them all.
    connect(seconds_, &QLineEdit::textEdited, this, [](const QString& text) {
        // Typing "30" stores 30000 ms. "1000", letters or an emptied field fail the test, and the
        // setting keeps its last valid value.
        bool ok = false;
        const int value = text.toInt(&ok);
        if (ok && value >= 0 && value <= 999) ThePlayListSettings().WaitMs = value * 1000;
    });
    connect(note_, &QLineEdit::textEdited, this, [](const QString& text) {
        // ParsePitch gives no value for text it cannot read; a pitch outside 0 to 127 is dropped
        // in the same way.
        const std::optional<int> key = ParsePitch(text.toStdString());
        if (key && *key >= 0 && *key <= 127) ThePlayListSettings().WaitNote = *key;
    });
    connect(controller_, &QLineEdit::textEdited, this, [](const QString& text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (ok && value >= 0 && value <= 127) ThePlayListSettings().WaitController = value;
    });
    connect(songs_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ClickSong(songs_->row(item)); });
    // The list losing the focus ends a move.
    songs_->installEventFilter(this);
    resize(360, 330);
    // Must stay behind the creation of the widgets, because it writes to them through the member
    // pointers set above.
    Refresh();
}

PlayListDialog::~PlayListDialog() = default;

// Null when no child bears this number.
QWidget* PlayListDialog::Control(int id) const {
    return findChild<QWidget*>(ControlName(id));
}

// Can be called at any time after construction; it reads the settings, songs, run and transport
// afresh and changes none of them.
void PlayListDialog::Refresh() {
    refreshing_ = true;
    const PlayListSettings& s = ThePlayListSettings();
    // A field with the focus is skipped, here and in the next two lines, so that a refresh does
    // not overwrite what the user is typing. The setting is in milliseconds: 30000 shows as 30.
    if (!seconds_->hasFocus()) seconds_->setText(QString::number(s.WaitMs / 1000));
    if (!note_->hasFocus()) note_->setText(QString::fromStdString(FormatPitch(s.WaitNote)));
    if (!controller_->hasFocus()) controller_->setText(QString::number(s.WaitController));
    waitFirst_->setChecked(s.WaitBeforeFirst);
    if (QAbstractButton* radio = events_->button(static_cast<int>(s.Event)))
        radio->setChecked(true);

    // Clearing deletes the list's items, so an item pointer does not survive a Refresh; the picked
    // song is therefore kept as a row number.
    songs_->clear();
    for (const auto& slot : OpenSongs().Slots) songs_->addItem(QString::fromStdString(slot->Title));
    // A negative index means there is no current song, and no row is selected.
    if (OpenSongs().Current >= 0) songs_->setCurrentRow(OpenSongs().Current);
    setWindowTitle(QString::fromStdString(PlayListCaption()));

    const PlayListRun& run = ProgramPlayListRun();
    // The run counts, not the engine: during a wait between songs the engine may stand still while
    // the button still has to offer Stop.
    play_->setText(Qs(LoadText(run.Active() ? kTextStop : kTextPlay)));
    const bool paused = PlayListTransport() && PlayListTransport()->Paused();
    pause_->setText(paused ? Qs(LoadText(kTextPaused)) : QString("Pa&use"));
    pause_->setEnabled(PlayListTransport() && PlayListTransport()->EngineRunning() &&
                       GetSetupBlock().SyncSource == kSyncInternal);
    refreshing_ = false;
}

// The field is focused after the message, with its text selected, so that typing replaces the
// wrong value. If the number belongs to no edit field, only the message appears.
void PlayListDialog::ShowError(int field, const std::string& message) {
    ShowWarningBox({std::string(LoadText(kTextErrorCaption)), message});
    if (QLineEdit* edit = qobject_cast<QLineEdit*>(Control(field))) {
        edit->setFocus();
        edit->selectAll();
    }
}

void PlayListDialog::PressPlay() {
    PlayListRun& run = ProgramPlayListRun();
    // Only a start is checked. An active run skips this, so a bad field cannot keep the user from
    // stopping it.
    if (!run.Active()) {
        // The texts are checked, not the settings, because invalid typing never reached the
        // settings and would otherwise go unnoticed.
        const std::string seconds = seconds_->text().toStdString();
        const std::string note = note_->text().toStdString();
        const std::string controller = controller_->text().toStdString();
        const FieldCheck check =
            CheckPlayListFields({seconds, note, controller}, ThePlayListSettings());
        if (!check.Ok()) {
            ShowError(check.FailedId, check.Message);
            return;
        }
        // A song picked up is put down before the run starts, since ClickSong ignores clicks while
        // the engine runs and could not finish the move.
        EndMove();
    }
    run.Play(NowMs());
    Refresh();
    // The keys that end a wait come to the dialog.
    if (run.Waiting()) songs_->setFocus();
}

// The run is asked first: input that ends a wait does not also change a field that has the focus.
// The result tells the caller whether the input was used up here.
bool PlayListDialog::TakeMidiInput(const PlayedInput& input) {
    PlayListRun& run = ProgramPlayListRun();
    if (input.What == PlayedInput::Kind::Chord && input.Chord.Count > 0) {
        // Only the chord's first entry counts, which is the key struck first and not the lowest:
        // keys 64, 60, 67 in that order give 64.
        const int key = input.Chord.Pitches[0];
        if (run.NoteOn(key)) return true;
        if (note_->hasFocus()) {
            // Stored directly because setText does not emit textEdited, so the field's own handler
            // would not run.
            ThePlayListSettings().WaitNote = key;
            note_->setText(QString::fromStdString(FormatPitch(key)));
            note_->selectAll();
            return true;
        }
    } else if (input.What == PlayedInput::Kind::Controller) {
        // Only the controller's number matters; its value is not looked at.
        if (run.Controller(input.Number)) return true;
        if (controller_->hasFocus()) {
            ThePlayListSettings().WaitController = input.Number;
            controller_->setText(QString::number(input.Number));
            controller_->selectAll();
            return true;
        }
    }
    return false;
}

// The first click picks a row up and the second one finishes. Rows 2 then 0 move song 2 before
// song 0; row 2 twice makes song 2 current. While the engine runs, clicks do nothing.
void PlayListDialog::ClickSong(int row) {
    if (PlayListTransport() && PlayListTransport()->EngineRunning()) return;
    if (picked_ < 0) {
        picked_ = row;
        songs_->setCursor(Qt::DragMoveCursor);
        return;
    }
    // Kept in a local because EndMove resets picked_ to -1.
    const int from = picked_;
    EndMove();
    if (row == from)
        SwitchToSong(row);
    else
        MoveSongInList(from, row);
    Refresh();
}

// May also be called when no move is under way.
void PlayListDialog::EndMove() {
    picked_ = -1;
    songs_->unsetCursor();
}

// The event is only observed and then passed on, so the list still handles its loss of focus.
bool PlayListDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == songs_ && event->type() == QEvent::FocusOut) EndMove();
    return QDialog::eventFilter(watched, event);
}

void PlayListDialog::keyPressEvent(QKeyEvent* event) {
    PlayListRun& run = ProgramPlayListRun();
    // Escape is left to QDialog, for which it means leaving the dialog. Other keys arrive here
    // when the focused child does not use them, which is why PressPlay moves the focus out of the
    // edit fields.
    if (run.Waiting() && event->key() != Qt::Key_Escape) {
        run.Key();
        Refresh();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PlayListDialog::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void PlayListDialog::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    // Links that are not local files are skipped. If none remain, OpenDroppedFiles gets an empty
    // list.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    event->acceptProposedAction();
    OpenDroppedFiles(paths);
    Refresh();
}

void PlayListDialog::closeEvent(QCloseEvent* event) {
    // The run belongs to the dialog: closing it ends the run.
    PlayListRun& run = ProgramPlayListRun();
    if (run.Active()) {
        // Playback stops before the run ends, as in the endPlayList hook: SetTransportCaption
        // rewinds only when the engine is stopped and the run is no longer active.
        Host().StopPlayback();
        run.End();
    }
    QDialog::closeEvent(event);
}

PlayListDialog* ThePlayList() {
    return OpenDialog().data();
}

// Queued because Refresh deletes the list's items, which would be unsafe while one of them is
// still handling a click. Without an open dialog nothing is queued.
void RefreshPlayListLater() {
    if (PlayListDialog* dialog = ThePlayList())
        QMetaObject::invokeMethod(
            dialog,
            [dialog = QPointer<PlayListDialog>(dialog)] {
                // The dialog may have been closed between the request and this call.
                if (dialog) dialog->Refresh();
            },
            Qt::QueuedConnection);
}

void OpenPlayList() {
    // An open dialog is reused, so there is at most one; the main window owns it.
    if (!OpenDialog()) OpenDialog() = new PlayListDialog(KindWidget(kMainWindow));
    PlayListDialog* dialog = OpenDialog();
    dialog->Refresh();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void ClosePlayList() {
    if (PlayListDialog* dialog = ThePlayList()) dialog->close();
}

void ConnectPlayList(Transport& transport) {
    // Only the address is kept, so the transport has to outlive its use by the play list.
    PlayListTransport() = &transport;
    TransportHooks& hooks = transport.Hooks();
    // Stop ends a run at once: the transport stops first, so that the run may go back to its
    // first song.
    hooks.endPlayList = [&transport] {
        PlayListRun& run = ProgramPlayListRun();
        if (!run.Active()) return;
        if (transport.EngineRunning()) transport.StopAll();
        run.End();
    };
    hooks.advancePlayList = [] {
        // The time is passed in because a wait in seconds is counted from the end of the song.
        ProgramPlayListRun().SongEnded(NowMs());
        if (PlayListDialog* dialog = ThePlayList()) dialog->Refresh();
    };
}

// The set commands work with or without the dialog, so it is looked up after the command has run
// and refreshed only if it is open.
void InstallPlayListCommands() {
    SetCommandRoutine(kCmdSongPlayList, CommandRoutine{[](int) { OpenPlayList(); }, {}});
    SetCommandRoutine(kCmdOpenSongSet, CommandRoutine{[](int) {
                                                          OpenSongSet(SetDialogs());
                                                          if (ThePlayList())
                                                              ThePlayList()->Refresh();
                                                      },
                                                      {}});
    SetCommandRoutine(kCmdSaveSongSet, CommandRoutine{[](int) {
                                                          SaveSongSet(SetDialogs());
                                                          if (ThePlayList())
                                                              ThePlayList()->Refresh();
                                                      },
                                                      {}});
}

}  // namespace velmora
