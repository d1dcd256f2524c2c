#pragma once
// ENTERCHAN ("Choose Channel and Port", "For Track " + number), and MIXERCHAN when the program
// has mixer lines: "MIDI:" with the port letter, or "Multimedia Mixer" with a channel that no
// other mixer-line track uses (the mixer button finds a free one).
#include <optional>

#include "tracks/DialogChecks.h"

namespace velmora {

// port: 0 (A), 1 (B) or kPortMixerLine; nothing when cancelled.
std::optional<ChannelPort> AskChannelPort(int track, ChannelPort current, bool mixerLines);

}  // namespace velmora
