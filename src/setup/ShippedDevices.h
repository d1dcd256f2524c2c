#pragma once
// The two device definitions the program ships, "Generic" and "General MIDI", and the DEVICES
// folder they are written into on first use.
#include <string>

#include "setup/DeviceFolder.h"

namespace velmora {

// ConfigFolder() + "DEVICES/".
std::string DefaultDeviceFolderPath();
// Writes DEVICES.INI and the files of slots 0 and 1 where they are missing; an existing list
// gets the two fixed titles back in place. False when the folder cannot be made or written.
bool EnsureShippedDevices(const DeviceFolder& folder);
// The device folder of the running program (made on first use).
const DeviceFolder& ProgramDevices();
// Points ProgramDevices() at another folder (tests, the command line's --devices).
void SetProgramDeviceFolder(const std::string& path);

}  // namespace velmora
