/*
 * Ties the setup dialogs to the engine: it stores a MIDI setup and opens its ports, finds the
 * saved devices again at start-up, and serves the transport's hooks and the idle work with the
 * click, chase and keyboard settings. The chase and key routines read ProgramPreferences at each
 * call, while the click has to be handed over again by ApplyClickSettings. ReadPlayedByte and
 * ScanRunningKeys take from the same queue of input messages, so what one has taken is gone for
 * the other. The installed lambdas hold the transport by reference, so it must outlive them.
 */
#include "shell/SetupCommands.h"

#include <QApplication>
#include <QPointer>
#include <deque>
#include <optional>
#include <span>

#include "commands/CommandTable.h"
#include "engine/Engine.h"
#include "engine/player/EngineDevices.h"
#include "engine/transport/Transport.h"
#include "files/CurrentSong.h"
#include "resources/CommandIds.h"
#include "setup/ChaseSettings.h"
#include "setup/ClickSettings.h"
#include "setup/EngineSetupPorts.h"
#include "setup/KeyboardSettings.h"
#include "setup/PortNames.h"
#include "setup/dialogs/ChaseDialog.h"
#include "setup/dialogs/ClickDialog.h"
#include "setup/dialogs/KeyboardSetupDialog.h"
#include "setup/dialogs/MidiSetupDialog.h"
#include "setup/dialogs/RecordFilterDialog.h"
#include "shell/ErrorBox.h"
#include "shell/ProgramPreferences.h"
#include "shell/SoundStatus.h"
#include "shell/Startup.h"
#include "shell/Windows.h"
#include "song/Markers.h"
#include "song/MidiMessages.h"
#include "song/RecordBuffer.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"

namespace velmora {

namespace {

// Qt reports no active window while another program has the focus; the main window is the parent
// then.
QWidget* Owner() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    return KindWidget(kMainWindow);
}

void ReportPortFailures(const std::vector<int>& failed) {
    for (const int assignment : failed) ShowMessage(PortFailureText(assignment));
}

// A changed song start is announced as a change of the markers; for any other cause the list is
// only published again with its new times.
void RetimeAllMarkers(bool songChanged) {
    for (int i = 0; i < MarkerCount(); ++i) FillMarkerTimes(*MarkerAt(i));
    if (songChanged)
        MarkersChanged();
    else
        PublishMarkerList();
}

// The store routine of the MIDI Setup dialog. Failed ports are reported before Stored is looked
// at, so the user hears of them even when nothing was stored.
bool StoreMidiSetup(const MidiSetupValues& values) {
    SetupBlock& setup = GetSetupBlock();
    SongHeader& header = CurrentSongHeader();
    EngineSetupPorts ports(!NoMidiInput());
    // A working copy for ApplyMidiSetup. It goes back into the header only when the outcome says
    // it changed, so storing the same start does not mark the song modified.
    std::uint32_t start = static_cast<std::uint32_t>(header.SmpteOffset);
    const MidiSetupOutcome outcome = ApplyMidiSetup(values, setup, ports, start);
    ReportPortFailures(outcome.FailedPorts);
    if (!outcome.Stored) return false;
    SetTimerResolution(outcome.TimerResolution);
    if (outcome.SongStartChanged) {
        header.SmpteOffset = static_cast<std::int32_t>(start);
        MarkSongModified();
    }
    if (outcome.MarkersToRetime) RetimeAllMarkers(outcome.SongStartChanged);
    TransportState& state = GetTransportState();
    if (outcome.ResetBeat) {
        state.Beat.store(0);
        state.BeatClock.store(0);
    }
    // A new setup plays at the song's own tempo.
    if (header.TempoOffset != 0) {
        // Done only for an offset other than 0, so a song without one is not marked modified. The
        // engine's own offset is cleared below in either case.
        header.TempoOffset = 0;
        MarkSongModified();
    }
    SetTempoOffset(0);
    ApplySync();
    InvalidateKind(kTransportWindow, InvalidateHow::Client);
    InvalidateKind(kConductorWindow, InvalidateHow::Client);
    InvalidateKind(kMarkersWindow, InvalidateHow::Client);
    // Port A plays what it played before when the new device would not open.
    ShowPortASound(true, std::string());
    return true;
}

}  // namespace

bool OpenMidiSetup() {
    const SetupBlock& setup = GetSetupBlock();
    MidiSetupShown shown;
    shown.Outputs = EngineOutputNames();
    shown.Inputs = EngineInputNames();
    // The list lengths are needed to show a stored device beyond the end of its list as none.
    shown.Choice =
        MidiSetupChoiceOf(setup, GetTimerResolution(), static_cast<int>(shown.Outputs.size()),
                          static_cast<int>(shown.Inputs.size()));
    shown.Texts =
        MidiSetupTextsOf(setup, static_cast<std::uint32_t>(CurrentSongHeader().SmpteOffset));
    shown.SoundStatus = SoundStatusLine();
    MidiSetupDialog dialog(Owner(), shown, &StoreMidiSetup);
    return dialog.exec() == QDialog::Accepted;
}

void OpenStartupPorts(bool preferencesFound, bool midiInput) {
    SetupBlock& setup = GetSetupBlock();
    const std::vector<std::string> outputs = EngineOutputNames();
    const std::vector<std::string> inputs = EngineInputNames();
    SetupPortNames names;
    // After a failed read the names are emptied, so that a partly filled set is not matched with
    // the devices.
    if (!ReadPortNames(PortNamesPath(), names)) names = SetupPortNames{};
    // A device that is not there (an index beyond its list) is none, as MIDI Setup shows it.
    SetSetupDevices(setup, DevicesOfPortNames(SetupDevices(setup), names, outputs, inputs));
    EngineSetupPorts ports(midiInput);
    const std::vector<int> failed = OpenSetupPorts(setup, ports);
    // Only the first entry is looked at, which counts on OpenSetupPorts reporting port A ahead of
    // the others.
    const bool portAFailed = !failed.empty() && failed.front() == kAssignPortA;
    const std::string error = portAFailed ? EngineError() : std::string();
    // Port A's trouble is the status line's; the others get their messages.
    std::vector<int> others;
    for (const int a : failed)
        if (a != kAssignPortA) others.push_back(a);
    ReportPortFailures(others);
    // When preferences were found, a port B without a device is left that way.
    if (!preferencesFound && setup.PortBDevice == kNoDevice) SharePortB(kPortB, 1);
    ApplySync();
    ShowPortASound(!portAFailed, error);
}

// The names are written beside the device numbers because a number can mean another device once
// the list changes; DevicesOfPortNames uses them at the next start.
void SavePortNames() {
    WritePortNames(PortNamesPath(), PortNamesOf(SetupDevices(GetSetupBlock()), EngineOutputNames(),
                                                EngineInputNames()));
}

namespace {

// The click as the engine plays it. "Internal Speaker": a short wood-block click on port A,
// which is the program's own sound output unless MIDI Setup chose another device.
ClickSound ClickSoundOf(const ClickSettings& s) {
    // The voices for bar and beat, each as port, channel, pitch, velocity and duration. Channel 9,
    // counted from 0, is the percussion channel of General MIDI, where 76 and 77 are the high and
    // low wood block; the bar is louder, 127 against 90.
    if (!s.Midi)
        return {{0, 9, 76, 127, kClickDurationClocks}, {0, 9, 77, 90, kClickDurationClocks}};
    // The masks wrap a value instead of clamping it: channel 16 would become 0. The duration is a
    // multiple, so 2 sounds for twice kClickDurationClocks.
    const auto voice = [](const ClickVoiceSettings& v) {
        return ClickVoice{
            static_cast<std::uint8_t>(v.Port & 1), static_cast<std::uint8_t>(v.Channel & 15),
            static_cast<std::uint8_t>(v.Pitch & 127), static_cast<std::uint8_t>(v.Velocity & 127),
            v.Duration * kClickDurationClocks};
    };
    return {voice(s.Bar), voice(s.Beat)};
}

// Keeps at most one dialog for each pointer. The arguments count only when a dialog is made; one
// already open is brought forward and keeps the callbacks it was made with.
template <typename Dialog, typename... A>
void ShowModeless(QPointer<Dialog>& open, A&&... args) {
    if (open) {
        open->raise();
        open->activateWindow();
        return;
    }
    open = new Dialog(Owner(), std::forward<A>(args)...);
    // Qt deletes the dialog when it closes and the QPointer then becomes null by itself, so the
    // next call makes a new one.
    open->setAttribute(Qt::WA_DeleteOnClose);
    open->show();
}

QPointer<KeyboardSetupDialog>& KeyboardDialog() {
    static QPointer<KeyboardSetupDialog> dialog;
    return dialog;
}

QPointer<ClickDialog>& TheClickDialog() {
    static QPointer<ClickDialog> dialog;
    return dialog;
}

// Holds the rest of an input message between calls of ReadPlayedByte, which hands out one byte at
// a time.
std::deque<std::uint8_t>& PlayedBytes() {
    static std::deque<std::uint8_t> bytes;
    return bytes;
}

}  // namespace

// Must run after each change of the click settings; the click dialogs get it as their callback for
// that.
void ApplyClickSettings() {
    SetEngineClick(ClickSoundOf(ClickSettingsOf(ProgramPreferences())));
}

void ConnectInputSettings(Transport& transport) {
    TransportHooks& hooks = transport.Hooks();
    hooks.chase = [](int firstMeasure, int measure, int clock, bool programs) {
        const ChaseSettings s = ChaseSettingsOf(ProgramPreferences());
        if (!s.On) return;
        // The messages go out in the order CollectChase gives them, each with its first Length
        // bytes only.
        for (const ChasedMessage& m : CollectChase(s, firstMeasure, measure, clock, programs))
            SendEngineMessage(m.Port, std::span(m.Bytes, static_cast<std::size_t>(m.Length)));
    };
    // Chasing on, the stop sends what the rest of the song would have set.
    hooks.chaseAtStop = [] { return ChaseSettingsOf(ProgramPreferences()).On; };
    hooks.openClickDialog = [&transport] {
        ShowModeless(TheClickDialog(), ProgramPreferences(), &ApplyClickSettings,
                     [&transport](bool on) {
                         // The engine's flag is set first, then the click button is made to match.
                         // The pressButton hook can be empty, hence the test.
                         GetTransportState().ClickOn.store(on ? 1 : 0);
                         if (transport.Hooks().pressButton)
                             transport.Hooks().pressButton(kTransportClick, on);
                     });
    };
    ApplyClickSettings();
}

// Whatever is not a transport key returns false and is left to the caller. The count is tested
// before Pitches[0] is read, as an empty chord has no first key.
bool RunTransportKey(Transport& transport, const PlayedInput& chord, std::int64_t nowMs) {
    if (chord.What != PlayedInput::Kind::Chord || chord.Chord.Count == 0) return false;
    const std::optional<int> command =
        TransportKeyCommand(KeyboardSettingsOf(ProgramPreferences()), chord.Chord.Pitches[0]);
    if (!command) return false;
    // Following an outside clock, only Record is the keyboard's: the master starts and stops.
    if (GetSetupBlock().SyncSource != kSyncInternal && *command != TransportKeyAction(kKeyRecord))
        return false;
    // Static, because a double press spans two calls: with a double-click time of 400 ms, two
    // Rewind keys 300 ms apart count as one.
    static TransportKeyPresses presses;
    const bool twice = presses.Press(*command, nowMs, QApplication::doubleClickInterval());
    transport.MidiKey(*command, twice);
    return true;
}

// Empties the queue of input messages, so notes that are no transport keys are dropped here.
void ScanRunningKeys(Transport& transport) {
    const KeyboardSettings keys = KeyboardSettingsOf(ProgramPreferences());
    while (const std::optional<InputMessage> m = TakeInputMessage()) {
        // Asked again for each message: once a message ends the wait, those behind it are treated
        // as keys played while the song runs.
        if (transport.KeyStartWaiting()) {
            // Every key of the chord that starts the song, transport keys too.
            transport.KeyStartInput(std::span(m->bytes, m->length));
            continue;
        }
        // A note-on with velocity 0 is a release in MIDI, so 0x90 60 0 is skipped and letting go
        // of a key does not run its command again.
        if (m->length < 3 || StatusKind(m->bytes[0]) != kNoteOn || m->bytes[2] == 0) continue;
        if (const std::optional<int> command = TransportKeyCommand(keys, m->bytes[1]))
            transport.MidiKey(*command, false);
    }
}

// The record ring is asked first at every call. A new input message is taken only when the ring
// and the kept bytes are both empty, so a message of three bytes lasts for three calls.
int ReadPlayedByte() {
    const int recorded = ReadRecordByte();
    if (recorded >= 0) return recorded;
    std::deque<std::uint8_t>& bytes = PlayedBytes();
    if (bytes.empty()) {
        if (const std::optional<InputMessage> m = TakeInputMessage())
            bytes.insert(bytes.end(), m->bytes, m->bytes + m->length);
    }
    // Still empty means no message was waiting; -1 cannot be mistaken for a byte, which is 0 to
    // 255.
    if (bytes.empty()) return -1;
    const std::uint8_t byte = bytes.front();
    bytes.pop_front();
    return byte;
}

// Each call that reports a change holds its own copy of `changed`, which may be empty.
void ConnectKeyboardInput(IdleCalls& calls, Transport& transport, std::function<void()> changed) {
    calls.ReadRecordByte = [] { return ReadPlayedByte(); };
    calls.TransportMidiKey = [&transport, changed](const PlayedInput& chord, std::int64_t nowMs) {
        const bool taken = RunTransportKey(transport, chord, nowMs);
        if (taken && changed) changed();
        return taken;
    };
    calls.ScanRunningInput = [&transport, changed] {
        // The state before the scan is kept for comparison, so `changed` runs here only when the
        // scan began or ended the wait for the key start.
        const bool waited = transport.KeyStartWaiting();
        ScanRunningKeys(transport);
        if (waited != transport.KeyStartWaiting() && changed) changed();
    };
}

// MIDI Setup, Record Filter and Chase Controllers run modally and return when closed; Keyboard and
// Click Setup stay open beside the other windows.
void InstallSetupCommands() {
    SetCommandRoutine(kCmdMidiSetup, CommandRoutine{[](int) { OpenMidiSetup(); }, {}});
    SetCommandRoutine(kCmdRecordFilter, CommandRoutine{[](int) {
                                                           RecordFilterDialog dialog(
                                                               Owner(), ProgramPreferences());
                                                           dialog.exec();
                                                       },
                                                       {}});
    SetCommandRoutine(kCmdChaseControllers, CommandRoutine{[](int) {
                                                               ChaseDialog dialog(
                                                                   Owner(), ProgramPreferences());
                                                               dialog.exec();
                                                           },
                                                           {}});
    SetCommandRoutine(
        kCmdKeyboard,
        CommandRoutine{[](int) { ShowModeless(KeyboardDialog(), ProgramPreferences()); }, {}});
    // Uses the same pointer as the hook of the click button, so both ways lead to a single click
    // dialog.
    SetCommandRoutine(
        kCmdClickSetup,
        CommandRoutine{
            [](int) { ShowModeless(TheClickDialog(), ProgramPreferences(), &ApplyClickSettings); },
            {}});
}

}  // namespace velmora
