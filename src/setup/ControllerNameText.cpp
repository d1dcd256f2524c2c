/*
 * Builds the text for a controller in a long and a short form; both take the name from
 * DeviceControllerName and fall back to NumberText, so they agree on which controllers have a
 * name.
 */
#include "setup/ControllerNameText.h"

#include "resources/StringTable.h"
#include "resources/TextIds.h"

namespace velmora {

namespace {

std::string NumberText(int controller) {
    return std::string(LoadText(kTextControllerTitle)) + std::to_string(controller);
}

}  // namespace

std::optional<std::string> DeviceControllerName(const TrackRecord& track,
                                                const DeviceFolder& devices, int controller) {
    // The slot is resolved first: with slot 5 deleted and slot 6 in use, a track on slot 5 gets
    // the names of slot 6.
    return devices.ControllerName(devices.ValidDevice(track.Device), controller);
}

std::string ControllerCaption(const TrackRecord& track, const DeviceFolder& devices,
                              int controller) {
    const std::optional<std::string> name = DeviceControllerName(track, devices, controller);
    return name ? NumberText(controller) + " - " + *name : NumberText(controller);
}

std::string ControllerLabel(const TrackRecord& track, const DeviceFolder& devices, int controller) {
    return DeviceControllerName(track, devices, controller).value_or(NumberText(controller));
}

}  // namespace velmora
