/*
 * Writes the device definitions to a stream as tab-separated lines with a heading line, taking all
 * data from DeviceFolder.
 */
#include "setup/DeviceListing.h"

#include <algorithm>

namespace velmora {

void PrintDeviceList(std::FILE* out, const DeviceFolder& devices) {
    std::fputs("slot\ttitle\tabbreviation\n", out);
    for (int slot : devices.UsedSlots())
        std::fprintf(out, "%d\t%s\t%s\n", slot, devices.Title(slot).c_str(),
                     devices.Abbreviation(slot).c_str());
}

bool PrintDevicePrograms(std::FILE* out, const DeviceFolder& devices, int slot) {
    const std::vector<int> used = devices.UsedSlots();
    // Both refusals come before the heading is printed, so a false result leaves the stream
    // untouched.
    if (std::find(used.begin(), used.end(), slot) == used.end()) return false;
    const auto names = devices.ProgramNames(slot);
    if (!names) return false;
    std::fputs("program\tname\n", out);
    // Key 0 is read with the others but not listed.
    for (int p = 1; p < kProgramKeys; ++p) std::fprintf(out, "%d\t%s\n", p, (*names)[p].c_str());
    return true;
}

}  // namespace velmora
