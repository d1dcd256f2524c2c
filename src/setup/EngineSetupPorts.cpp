/*
 * Maps the setup's four assignments to the engine's ports. OpenSetupPorts walks them in order
 * through the SetupPorts interface, and EngineSetupPorts does the opening and closing. Choosing no
 * device closes the port and counts as success, which the fallback after a failed open relies on.
 */
#include "setup/EngineSetupPorts.h"

#include "engine/Engine.h"
#include "engine/player/EngineDevices.h"
#include "song/SharedBlocks.h"

namespace velmora {

namespace {

bool IsOutput(int assignment) {
    return assignment == kAssignPortA || assignment == kAssignPortB;
}

std::vector<std::string> NamesOf(const std::vector<midi::MidiDeviceEntry>& entries) {
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const midi::MidiDeviceEntry& e : entries) names.push_back(e.name);
    return names;
}

}  // namespace

bool EngineSetupPorts::Test(int assignment, int device) {
    const midi::MidiDeviceList& list = EngineDeviceList();
    // Device numbers index separate output and input lists, so the assignment decides which list
    // is searched.
    if (IsOutput(assignment)) return list.Output(device) != nullptr;
    return list.Input(device) != nullptr;
}

bool EngineSetupPorts::Open(int assignment, int device) {
    switch (assignment) {
        case kAssignPortA:
            if (device == kNoDevice) {
                CloseOutputPort(kPortA);
                return true;
            }
            return OpenOutputPort(kPortA, device) != 0;
        case kAssignPortB:
            // Runs before both the close and the open, so port B is unshared whichever way the
            // choice goes.
            UnsharePortB(kPortB);
            if (device == kNoDevice) {
                CloseOutputPort(kPortB);
                return true;
            }
            return OpenOutputPort(kPortB, device) != 0;
        case kAssignRecord:
            // With MIDI input off this still reports success, so OpenSetupPorts keeps the chosen
            // device in the setup.
            if (device == kNoDevice || !midiInput_) {
                CloseInputPort(kRecordInput);
                return true;
            }
            return OpenInputPort(kRecordInput, device) != 0;
        case kAssignSync:
            // The sync input is open only while a sync source is chosen (ApplySync).
            if (device == kNoDevice || !midiInput_) {
                CloseInputPort(kSyncInput);
                return true;
            }
            // With internal sync the device is only looked up; success here does not mean that the
            // port is open.
            if (GetSetupBlock().SyncSource == kSyncInternal) return Test(assignment, device);
            return OpenInputPort(kSyncInput, device) != 0;
        default:
            return false;
    }
}

std::vector<std::string> EngineOutputNames() {
    return NamesOf(EngineDeviceList().Outputs());
}

std::vector<std::string> EngineInputNames() {
    return NamesOf(EngineDeviceList().Inputs());
}

std::vector<int> OpenSetupPorts(SetupBlock& setup, SetupPorts& ports) {
    std::vector<int> failed;
    // The loop edits this array, and the setup block gets the result only from SetSetupDevices at
    // the end.
    auto devices = SetupDevices(setup);
    for (int a = 0; a < kSetupAssignments; ++a) {
        auto& device = devices[static_cast<std::size_t>(a)];
        if (ports.Open(a, device)) continue;
        failed.push_back(a);
        device = kNoDevice;
        // Opening with no device closes the port. If only the record input fails, the result is
        // {kAssignRecord} and the other three keep their devices.
        ports.Open(a, device);
    }
    SetSetupDevices(setup, devices);
    return failed;
}

}  // namespace velmora
