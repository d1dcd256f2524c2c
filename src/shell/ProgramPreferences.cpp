/*
 * Moves settings between a preferences image and the live state they govern: the setup block, the
 * engine's transport state, MCI playback, the windows, the editors' zoom and the print settings.
 * ApplyPreferences copies image to program and CapturePreferences copies back, so a value handled
 * in one needs its partner in the other with the same encoding. The transport is reached through a
 * kept pointer, and its three switches move only while one is registered. The record and step key
 * settings are not copied at start-up but worked out from the image at each call.
 */
#include "shell/ProgramPreferences.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editors/EditorZoom.h"
#include "engine/Engine.h"
#include "media/MciPlayback.h"
#include "notation/PrintSettings.h"
#include "setup/KeyboardSettings.h"
#include "shell/GraphChoice.h"
#include "shell/WindowPreferences.h"
#include "song/SharedBlocks.h"

namespace velmora {

namespace {

// Byte positions of the two blocks that are copied whole instead of by name. Reading and writing
// share them, so they must agree with the layout of the image.
constexpr int kSetupOffset = 172;
constexpr int kHeaderFontOffset = 461;

std::int64_t Get(const PreferencesImage& image, const std::string& name) {
    return PreferenceValue(image, name);
}

void Put(PreferencesImage& image, const std::string& name, std::int64_t value) {
    SetPreferenceValue(image, name, value);
}

// Gives a reference to the pointer, so one function serves to read and to replace it. The
// transport is not owned; null means none is registered.
Transport*& KeptTransport() {
    static Transport* transport = nullptr;
    return transport;
}

void ApplySwitches(Transport& transport, const PreferencesImage& image) {
    transport.SetSwitches(Get(image, "general.KeyStart") != 0,
                          Get(image, "general.AutoReturn") != 0,
                          Get(image, "general.CountIn") != 0);
}

}  // namespace

PreferencesImage& ProgramPreferences() {
    static PreferencesImage image = DefaultPreferences();
    return image;
}

// The image is taken over and applied whatever the message is, so after a failed read the program
// runs on what ReadPreferences left in it.
int LoadProgramPreferences(const std::string& path) {
    const PreferencesRead read = ReadPreferences(path);
    ProgramPreferences() = read.Image;
    ApplyPreferences(read.Image);
    return read.Message;
}

void ApplyPreferences(const PreferencesImage& image) {
    // The struct's memory layout is the stored layout: a field added or moved in SetupBlock
    // changes what the stored bytes mean.
    std::memcpy(&GetSetupBlock(), image.data() + kSetupOffset, sizeof(SetupBlock));
    SetTimerResolution(static_cast<int>(Get(image, "timer.Resolution")));
    TransportState& state = GetTransportState();
    state.ThruOn.store(static_cast<std::uint8_t>(Get(image, "general.ThruOn")));
    state.ThruPort.store(static_cast<std::uint8_t>(Get(image, "general.ThruPort")));
    state.ClickOn.store(static_cast<std::uint8_t>(Get(image, "general.ClickOn")));
    // A stored 0 gives mask 0xFF and channel 0; a stored 5 gives mask 0xF0 and channel 4. The mask
    // alone tells CapturePreferences whether a channel was chosen.
    const std::int64_t thru = Get(image, "general.ThruChannel");
    state.ThruMask.store(thru != 0 ? 0xF0 : 0xFF);
    state.ThruChannel.store(static_cast<std::uint8_t>(thru != 0 ? thru - 1 : 0));
    TheMciPlayback().PlayMci = Get(image, "general.PlayMci") != 0;
    TheMciPlayback().CloseAllOnStop = Get(image, "general.MciCloseAllOnStop") != 0;
    MciLogOptions& log = TheMciStatusLog().Options;
    log.LogStrings = Get(image, "general.MciLogStrings") != 0;
    log.LogErrors = Get(image, "general.MciLogErrors") != 0;
    log.LogSuccesses = Get(image, "general.MciLogSuccesses") != 0;
    ApplyWindowPreferences(image);
    // The graphic editors open at the kept zoom, the graph window on the kind last shown.
    EditorZoom().Zoom = static_cast<int>(Get(image, "general.Zoom"));
    ChooseGraphKind(static_cast<int>(Get(image, "general.GraphKind")));
    // With no transport yet, the switches wait in the image until KeepTransportSwitches hands them
    // over from ProgramPreferences.
    if (Transport* transport = KeptTransport()) ApplySwitches(*transport, image);
    NotationPrintSettings& print = ProgramPrintSettings();
    print.MeasuresPerSystem = static_cast<int>(Get(image, "general.MeasuresPerSystem"));
    print.KeySignatureDisplay = static_cast<int>(Get(image, "general.KeySignatureDisplay"));
    print.HeaderLine1On = Get(image, "general.HeaderLine1On") != 0;
    print.HeaderLine2On = Get(image, "general.HeaderLine2On") != 0;
    print.HeaderFont = DecodeHeaderFont(std::span<const std::uint8_t, kHeaderFontRecordBytes>(
        image.data() + kHeaderFontOffset, kHeaderFontRecordBytes));
    // Comes last, so that it sees the print settings with all the values from the image in place.
    CheckPrintSetup(print);
}

void CapturePreferences(PreferencesImage& image) {
    std::memcpy(image.data() + kSetupOffset, &GetSetupBlock(), sizeof(SetupBlock));
    Put(image, "timer.Resolution", GetTimerResolution());
    const TransportState& state = GetTransportState();
    Put(image, "general.ThruOn", state.ThruOn.load() != 0);
    // Only the lowest bit is kept, so the stored port is 0 or 1.
    Put(image, "general.ThruPort", state.ThruPort.load() & 1);
    Put(image, "general.ClickOn", state.ClickOn.load() != 0);
    // Turns the encoding of ApplyPreferences back: mask 0xF0 with channel 4 is stored as 5, and
    // another mask as 0, whatever the channel byte holds.
    Put(image, "general.ThruChannel",
        state.ThruMask.load() == 0xF0 ? (state.ThruChannel.load() & 15) + 1 : 0);
    Put(image, "general.Zoom", EditorZoom().Zoom);
    Put(image, "general.GraphKind", ShownGraphKind());
    // Without a transport the three values in the image stay as they are, so a capture that should
    // include them must come before KeepTransportSwitches(nullptr).
    if (const Transport* transport = KeptTransport()) {
        Put(image, "general.KeyStart", transport->KeyStart());
        Put(image, "general.AutoReturn", transport->AutoReturn());
        Put(image, "general.CountIn", transport->CountIn());
    }
    Put(image, "general.PlayMci", TheMciPlayback().PlayMci);
    Put(image, "general.MciCloseAllOnStop", TheMciPlayback().CloseAllOnStop);
    const MciLogOptions& log = TheMciStatusLog().Options;
    Put(image, "general.MciLogStrings", log.LogStrings);
    Put(image, "general.MciLogErrors", log.LogErrors);
    Put(image, "general.MciLogSuccesses", log.LogSuccesses);
    CaptureWindowPreferences(image);
    const NotationPrintSettings& print = ProgramPrintSettings();
    Put(image, "general.MeasuresPerSystem", print.MeasuresPerSystem);
    Put(image, "general.KeySignatureDisplay", print.KeySignatureDisplay);
    Put(image, "general.HeaderLine1On", print.HeaderLine1On);
    Put(image, "general.HeaderLine2On", print.HeaderLine2On);
    EncodeHeaderFont(print.HeaderFont,
                     std::span<std::uint8_t, kHeaderFontRecordBytes>(
                         image.data() + kHeaderFontOffset, kHeaderFontRecordBytes));
}

// Must be called with nullptr before the transport is destroyed, as applying and capturing go
// through the kept pointer. A new transport gets its switches at once, so it does not matter
// whether the preferences were read before or after it was made.
void KeepTransportSwitches(Transport* transport) {
    KeptTransport() = transport;
    if (transport != nullptr) ApplySwitches(*transport, ProgramPreferences());
}

RecordTake RecordTakeSettings(const PreferencesImage& image) {
    RecordTake take;
    RecordFilter& f = take.Filter;
    f.Notes = Get(image, "record.Notes") != 0;
    f.PitchBend = Get(image, "record.PitchBend") != 0;
    f.ChannelPressure = Get(image, "record.ChannelPressure") != 0;
    f.KeyPressure = Get(image, "record.KeyPressure") != 0;
    f.ProgramChange = Get(image, "record.ProgramChange") != 0;
    f.Modulation = Get(image, "record.Modulation") != 0;
    f.Controllers = Get(image, "record.Controllers") != 0;
    f.ChannelOnly = Get(image, "record.ChannelOnly") != 0;
    // The image counts channels from 0 and the filter from 1: a stored 9 becomes 10.
    f.Channel = static_cast<int>(Get(image, "record.Channel")) + 1;
    f.QuantizeAfter = Get(image, "record.QuantizeAfter") != 0;
    take.MultiTrack = Get(image, "general.MultiTrackRecord") != 0;
    if (Get(image, "keyboard.RemoteOn") != 0 && GetSetupBlock().SyncSource == kSyncInternal) {
        // The order of the names fixes the slots of take.Keys: Rewind belongs to slot 3 and is
        // read from keyboard.RewindOn and keyboard.RewindKey. The slot of a key that is off keeps
        // the value RecordTake starts with.
        constexpr const char* kKeys[] = {"Play",   "Stop",        "Record",
                                         "Rewind", "FastForward", "Pause"};
        for (int k = 0; k < 6; ++k) {
            const std::string name = std::string("keyboard.") + kKeys[k];
            if (Get(image, (name + "On").c_str()) != 0)
                take.Keys[static_cast<std::size_t>(k)] =
                    static_cast<int>(Get(image, (name + "Key").c_str()));
        }
    }
    return take;
}

QuantizeRun RecordQuantizeRun(const PreferencesImage& image) {
    QuantizeSettings s;
    // The stored switch has the opposite sense: only AttacksOnly 0 quantizes the entire note.
    s.EntireNote = Get(image, "record.AttacksOnly") == 0;
    s.GridIndex = static_cast<int>(Get(image, "record.GridIndex"));
    s.GridClocks = static_cast<int>(Get(image, "record.GridClocks"));
    s.TupletOn = Get(image, "record.TupletOn") != 0;
    s.TupletTop = static_cast<int>(Get(image, "record.TupletTop"));
    s.TupletBottom = static_cast<int>(Get(image, "record.TupletBottom"));
    s.AheadPercent = static_cast<int>(Get(image, "record.AheadPercent"));
    QuantizeRun run = QuantizeRunOf(s);
    // Set after the conversion, so that it replaces whatever intensity QuantizeRunOf put there.
    run.Intensity = 100;
    return run;
}

StepRemoteKeys ProgramStepRemoteKeys() {
    const KeyboardSettings s = KeyboardSettingsOf(ProgramPreferences());
    StepRemoteKeys keys;
    keys.Use = s.UseInStepInput;
    for (int k = 0; k < kRemoteKeyCount; ++k) {
        const KeyFunction& f = s.Step[static_cast<std::size_t>(k)];
        // A key that is off gets -1, which no MIDI pitch (0 to 127) can equal.
        keys.Pitch[static_cast<std::size_t>(k)] = f.On ? f.Pitch : -1;
    }
    return keys;
}

}  // namespace velmora
