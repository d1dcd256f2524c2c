#pragma once
// The setup block keeps its devices as indices into this machine's device lists, and those
// lists change between sessions (a keyboard plugged in, the sound server started later). The
// names of the four assigned devices are kept beside the preferences file, in PORTS.INI, section
// PORTS; at start-up each name finds its device again wherever it now stands in the list.
#include <array>
#include <string>
#include <vector>

#include "setup/MidiSetup.h"

namespace velmora {

inline constexpr const char* kPortNamesFileName = "PORTS.INI";

// The device names of the four assignments ("" for none or an index beyond its list).
using SetupPortNames = std::array<std::string, kSetupAssignments>;
SetupPortNames PortNamesOf(const std::array<int, kSetupAssignments>& devices,
                           const std::vector<std::string>& outputs,
                           const std::vector<std::string>& inputs);

// The devices for kept names: a name found in its list gives that device; a name that is not
// there any more gives none (port A: the first output, the built-in synthesizer, so that songs
// still sound); an empty name keeps the stored index when it lies in the list.
std::array<int, kSetupAssignments> DevicesOfPortNames(
    const std::array<int, kSetupAssignments>& stored, const SetupPortNames& names,
    const std::vector<std::string>& outputs, const std::vector<std::string>& inputs);

// PORTS.INI beside PREFER.VLM; reading gives nothing when the file is not there.
std::string PortNamesPath();
bool WritePortNames(const std::string& path, const SetupPortNames& names);
bool ReadPortNames(const std::string& path, SetupPortNames& names);

}  // namespace velmora
