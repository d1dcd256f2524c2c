#include "shell/SetupCommands.h"

#include <QApplication>

#include "commands/CommandTable.h"
#include "engine/Engine.h"
#include "engine/player/EngineDevices.h"
#include "files/CurrentSong.h"
#include "resources/CommandIds.h"
#include "setup/EngineSetupPorts.h"
#include "setup/PortNames.h"
#include "setup/dialogs/MidiSetupDialog.h"
#include "shell/ErrorBox.h"
#include "shell/SoundStatus.h"
#include "shell/Startup.h"
#include "shell/Windows.h"
#include "song/Markers.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"

namespace velmora {

namespace {

QWidget* Owner() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    return KindWidget(kMainWindow);
}

void ReportPortFailures(const std::vector<int>& failed) {
    for (const int assignment : failed) ShowMessage(PortFailureText(assignment));
}

void RetimeAllMarkers(bool songChanged) {
    for (int i = 0; i < MarkerCount(); ++i) FillMarkerTimes(*MarkerAt(i));
    if (songChanged)
        MarkersChanged();
    else
        PublishMarkerList();
}

bool StoreMidiSetup(const MidiSetupValues& values) {
    SetupBlock& setup = GetSetupBlock();
    SongHeader& header = CurrentSongHeader();
    EngineSetupPorts ports(!NoMidiInput());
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
    if (!ReadPortNames(PortNamesPath(), names)) names = SetupPortNames{};
    // A device that is not there (an index beyond its list) is none, as MIDI Setup shows it.
    SetSetupDevices(setup, DevicesOfPortNames(SetupDevices(setup), names, outputs, inputs));
    EngineSetupPorts ports(midiInput);
    const std::vector<int> failed = OpenSetupPorts(setup, ports);
    const bool portAFailed = !failed.empty() && failed.front() == kAssignPortA;
    const std::string error = portAFailed ? EngineError() : std::string();
    // Port A's trouble is the status line's; the others get their messages.
    std::vector<int> others;
    for (const int a : failed)
        if (a != kAssignPortA) others.push_back(a);
    ReportPortFailures(others);
    if (!preferencesFound && setup.PortBDevice == kNoDevice) SharePortB(kPortB, 1);
    ApplySync();
    ShowPortASound(!portAFailed, error);
}

void SavePortNames() {
    WritePortNames(PortNamesPath(), PortNamesOf(SetupDevices(GetSetupBlock()), EngineOutputNames(),
                                                EngineInputNames()));
}

void InstallSetupCommands() {
    SetCommandRoutine(kCmdMidiSetup, CommandRoutine{[](int) { OpenMidiSetup(); }, {}});
}

}  // namespace velmora
