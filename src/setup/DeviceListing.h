#pragma once
// The device definitions as text for scripts (`velmora-cli instruments`).
#include <cstdio>

#include "setup/DeviceFolder.h"

namespace velmora {

// "slot\ttitle\tabbreviation", then one line per slot in use.
void PrintDeviceList(std::FILE* out, const DeviceFolder& devices);
// "program\tname", then programs 1-128 of the slot; false (nothing printed) when the slot is not
// in use or its file cannot be read.
bool PrintDevicePrograms(std::FILE* out, const DeviceFolder& devices, int slot);

}  // namespace velmora
