#pragma once
// A controller as the graph window's caption and the controller-number dialog name it: by the
// name the track's device definition gives it, else by its number alone.
#include <optional>
#include <string>

#include "setup/DeviceFolder.h"
#include "song/TrackRecord.h"

namespace velmora {

// The name on the track's device (a slot no longer in use reads as the next one in use); none
// when the device does not name the controller. The track is not changed.
std::optional<std::string> DeviceControllerName(const TrackRecord& track,
                                                const DeviceFolder& devices, int controller);
// "Controller #7 - Volume", or "Controller #7" for a controller the device does not name.
std::string ControllerCaption(const TrackRecord& track, const DeviceFolder& devices,
                              int controller);
// The name alone, or "Controller #7" for a controller the device does not name.
std::string ControllerLabel(const TrackRecord& track, const DeviceFolder& devices, int controller);

}  // namespace velmora
