/*
 * Looks up a track's program name on its device, then on General MIDI, and returns an empty text
 * when neither has one.
 */
#include "setup/ProgramNameText.h"

namespace velmora {

std::string ProgramNameText(const TrackRecord& track, const DeviceFolder& devices,
                            bool showAbbreviation) {
    if (track.Program == 0 || track.Program >= kProgramKeys) return {};
    int slot = devices.ValidDevice(track.Device);
    std::optional<std::string> name = devices.ProgramName(slot, track.Program);
    if (!name) {
        // The slot moves too, so the abbreviation matches the device that supplied the name.
        slot = kGeneralMidiDevice;
        name = devices.ProgramName(slot, track.Program);
    }
    if (!name) return {};
    if (!showAbbreviation) return *name;
    return devices.Abbreviation(slot) + "-" + *name;
}

}  // namespace velmora
