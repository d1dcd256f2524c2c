#pragma once
// The text of a track's program in the Track Editor's Program Name column: the program's name on
// the track's device, behind the device's abbreviation and "-" when abbreviations are shown.
#include <string>

#include "setup/DeviceFolder.h"
#include "song/TrackRecord.h"

namespace velmora {

// A device slot that is no longer in use reads as the next one in use (ValidDevice); when the
// device's file cannot be read the names come from General MIDI. The track is not changed.
// Program 0 (none) has no text.
std::string ProgramNameText(const TrackRecord& track, const DeviceFolder& devices,
                            bool showAbbreviation);

}  // namespace velmora
