/*
 * Carries the MIDI setup from the stored block to the dialog's values and texts, and back through
 * a check and an apply step. CheckMidiSetup turns typed text into values without touching the
 * block, and ApplyMidiSetup takes those values, tests the ports, stores, and then opens what
 * changed. Devices travel as arrays indexed by assignment, so the order port A, port B, record,
 * sync must hold throughout.
 */
#include "setup/MidiSetup.h"

#include <algorithm>

#include "resources/StringTable.h"
#include "song/Smpte.h"

namespace velmora {

namespace {

// An index outside the current list becomes kNoDevice, so a device that has gone is not offered as
// a choice.
int StoredDevice(int device, int count) {
    return device >= 0 && device < count ? device : kNoDevice;
}

// Both 30 formats count 30 frames here; dropping frames skips numbers and leaves the nominal rate
// alone.
int FramesOfFormat(int format) {
    return format == kSmpte24 ? 24 : format == kSmpte25 ? 25 : 30;
}

}  // namespace

int PortFailureText(int assignment) {
    constexpr int kTexts[kSetupAssignments] = {kTextPortAFailed, kTextPortBFailed,
                                               kTextRecordPortFailed, kTextSyncPortFailed};
    return kTexts[std::clamp(assignment, 0, kSetupAssignments - 1)];
}

std::array<int, kSetupAssignments> SetupDevices(const SetupBlock& setup) {
    return {setup.PortADevice, setup.PortBDevice, setup.RecordDevice, setup.SyncDevice};
}

// The block holds one byte per device: 0-254 are kept, and anything else, negative numbers
// included, is written as 255.
void SetSetupDevices(SetupBlock& setup, const std::array<int, kSetupAssignments>& devices) {
    const auto byte = [](int d) { return static_cast<std::uint8_t>(d >= 0 && d < 255 ? d : 255); };
    setup.PortADevice = byte(devices[kAssignPortA]);
    setup.PortBDevice = byte(devices[kAssignPortB]);
    setup.RecordDevice = byte(devices[kAssignRecord]);
    setup.SyncDevice = byte(devices[kAssignSync]);
}

// Row 0 is taken by "None", so device 2 of 4 sits in row 3 and RowDevice(3) gives 2 again. A
// device outside the list falls to row 0.
int DeviceRow(int device, int count) {
    return device >= 0 && device < count ? device + 1 : 0;
}

int RowDevice(int row) {
    return row >= 1 ? row - 1 : kNoDevice;
}

// Ports A and B are measured against the outputs, record and sync against the inputs. The other
// values are forced into the ranges the dialog's buttons can show.
MidiSetupChoice MidiSetupChoiceOf(const SetupBlock& setup, int timerResolution, int outputs,
                                  int inputs) {
    MidiSetupChoice c;
    const auto devices = SetupDevices(setup);
    c.Devices[kAssignPortA] = StoredDevice(devices[kAssignPortA], outputs);
    c.Devices[kAssignPortB] = StoredDevice(devices[kAssignPortB], outputs);
    c.Devices[kAssignRecord] = StoredDevice(devices[kAssignRecord], inputs);
    c.Devices[kAssignSync] = StoredDevice(devices[kAssignSync], inputs);
    c.SyncSource = std::clamp<int>(setup.SyncSource, kSyncInternal, kSyncTimeCode);
    c.TimerResolution = std::clamp(timerResolution, 1, 4);
    c.SmpteFormat = std::clamp<int>(setup.SmpteFormat, kSmpte24, kSmpte30Drop);
    c.SendSync = setup.SendSync & 3;
    return c;
}

// The dropout text is a position in kDropoutSeconds, not seconds: 5 shows as "1", and a value not
// in the table shows as "0".
MidiSetupTexts MidiSetupTextsOf(const SetupBlock& setup, std::uint32_t songSmpteStart) {
    const SmpteTime t = UnpackSmpte(songSmpteStart);
    const auto* at =
        std::find(std::begin(kDropoutSeconds), std::end(kDropoutSeconds), setup.DropoutSeconds);
    const int dropout =
        at == std::end(kDropoutSeconds) ? 0 : static_cast<int>(at - std::begin(kDropoutSeconds));
    return {std::to_string(t.Hours), std::to_string(t.Minutes), std::to_string(t.Seconds),
            std::to_string(t.Frames), std::to_string(dropout)};
}

// Stops at the first failing field and leaves `out` as it was. With 30 drop-frame, 1:01:00:00
// passes but is packed as 1:01:00:02, while 1:10:00:00 stays as typed.
FieldCheck CheckMidiSetup(const MidiSetupChoice& choice, const MidiSetupTexts& texts,
                          MidiSetupValues& out) {
    FieldCheck check;
    const auto label = [](int id) { return LoadText(id); };
    const auto dropout =
        CheckedLabelledField(check, kSetupDropoutId, texts.Dropout, 0, 2, label(kTextDropoutLabel));
    if (!check.Ok()) return check;
    // The format chosen in the dialog sets the frame limit, so frame 24 passes at 25 frames per
    // second but fails at 24.
    const int fps = FramesOfFormat(choice.SmpteFormat);
    SmpteTime t;
    // Each row refers to the typed text and to its part of `t`, so the loop fills `t` directly.
    const struct {
        int id;
        const std::string& text;
        int high;
        int label;
        int& value;
    } fields[] = {
        {kSetupHourId, texts.Hour, 23, kTextHourLabel, t.Hours},
        {kSetupMinuteId, texts.Minute, 59, kTextMinuteLabel, t.Minutes},
        {kSetupSecondId, texts.Second, 59, kTextSecondLabel, t.Seconds},
        {kSetupFrameId, texts.Frame, fps - 1, kTextFrameLabel, t.Frames},
    };
    for (const auto& f : fields) {
        const auto v = CheckedLabelledField(check, f.id, f.text, 0, f.high, label(f.label));
        if (!check.Ok()) return check;
        f.value = *v;
    }
    // Drop-frame time has no frames 0 and 1 at the start of a minute not divisible by ten.
    if (choice.SmpteFormat == kSmpte30Drop && t.Seconds == 0 && t.Frames < 2 && t.Minutes % 10 != 0)
        t.Frames = 2;
    out.Choice = choice;
    out.SmpteStart = PackSmpte(t);
    out.DropoutSeconds = kDropoutSeconds[*dropout];
    out.FramesPerSecond = static_cast<std::uint8_t>(fps);
    return check;
}

// FailedPorts can be filled in both outcomes: with Stored false nothing was changed, with Stored
// true the listed assignments went back to their former devices.
MidiSetupOutcome ApplyMidiSetup(const MidiSetupValues& values, SetupBlock& setup, SetupPorts& ports,
                                std::uint32_t& songSmpteStart) {
    MidiSetupOutcome outcome;
    const MidiSetupChoice& c = values.Choice;
    for (int a = 0; a < kSetupAssignments; ++a) {
        const int device = c.Devices[static_cast<std::size_t>(a)];
        // Assignments set to none are not tested. The loop runs on after a failure so that all
        // failing ports are reported together.
        if (device != kNoDevice && !ports.Test(a, device)) outcome.FailedPorts.push_back(a);
    }
    if (!outcome.FailedPorts.empty()) return outcome;

    outcome.Stored = true;
    // The old devices and format must be read before the block is overwritten below; they decide
    // which ports to reopen and whether markers need retiming.
    const auto before = SetupDevices(setup);
    const bool formatChanged = setup.SmpteFormat != c.SmpteFormat;
    SetSetupDevices(setup, c.Devices);
    outcome.TimerResolution = c.TimerResolution;
    setup.SendSync = static_cast<std::uint8_t>(c.SendSync & 3);
    setup.SyncSource = static_cast<std::uint8_t>(c.SyncSource);
    setup.SmpteFormat = static_cast<std::uint8_t>(c.SmpteFormat);
    setup.DropoutSeconds = values.DropoutSeconds;
    setup.FramesPerSecond = values.FramesPerSecond;

    // A second copy takes the rollbacks. If port A goes from device 2 to 5 and 5 will not open,
    // its entry returns to 2 and 2 is opened again.
    auto devices = c.Devices;
    for (int a = 0; a < kSetupAssignments; ++a) {
        const auto k = static_cast<std::size_t>(a);
        if (devices[k] == before[k]) continue;  // already open as it is
        if (ports.Open(a, devices[k])) continue;
        outcome.FailedPorts.push_back(a);
        devices[k] = before[k];
        ports.Open(a, before[k]);
    }
    // Stores the devices again, as the first store held the requested ones and some may have been
    // rolled back.
    SetSetupDevices(setup, devices);

    // The song and the block can hold different starts, so either difference counts, but only a
    // change to the song's own start sets SongStartChanged. That comparison has to come before the
    // assignment.
    if (values.SmpteStart != songSmpteStart || values.SmpteStart != setup.SmpteStart) {
        outcome.SongStartChanged = values.SmpteStart != songSmpteStart;
        songSmpteStart = values.SmpteStart;
        setup.SmpteStart = values.SmpteStart;
        outcome.MarkersToRetime = true;
    }
    if (formatChanged) outcome.MarkersToRetime = true;
    outcome.ResetBeat = setup.SyncSource != kSyncInternal;
    // Copied after the final device store, so it follows a sync device that was rolled back.
    setup.SyncInCopy = setup.SyncDevice;
    return outcome;
}

}  // namespace velmora
