#pragma once
// Change Channel: gives every selected event, of whatever kind, one MIDI channel, in place.
// Key-pressure events are widened into the walk while it runs, and a note's later pieces follow
// their head, so that a note sounds and ends on its new channel.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "transform/FieldCheck.h"
#include "transform/RegionWalk.h"

namespace velmora {

// The channel the dialog opens with (0-15, shown 1-16): the last one confirmed with OK.
int& CurrentChannelSetting();

// Status = (Status AND 0xF0) OR channel, for a channel message.
void SetChannel(std::uint8_t* event, int channel);

// The command: takes the undo snapshot (kind 8), gives every selected event the channel with
// key pressure widened (never left widened, however the walk ends), marks the song modified and
// redraws the Event Editor. The number of events changed, or nothing when the user gave the
// change up for want of memory for undo.
std::optional<std::size_t> RunChangeChannel(int channel, const ChangeRegion& region);

// The dialog's control: "&Assign all data to channel".
inline constexpr int kAssignChannelId = 63;

// OK's check: the field must hold 1-16; `channel` gets it 0-based.
FieldCheck CheckChannelInput(const std::string& text, int& channel);

}  // namespace velmora
