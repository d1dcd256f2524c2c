#pragma once
// A take played into the record ring on a virtual clock, as the engine records one while the
// transport records: the player runs the song from the take's start (after one measure of
// count-in when asked), and a scripted input device plays the take's messages at their times
// from the end of the count-in. Each channel message goes into the ring with the clocks the
// player has run since the start, whole or, once the ring is full, not at all; other messages
// are not recorded.
#include <cstddef>
#include <cstdint>

#include "platform/midi/ScriptedInput.h"
#include "song/TimeBase.h"

namespace velmora {

struct VirtualTake {
    SongPosition Start;
    bool Punch = false;
    bool CountIn = false;
};

struct VirtualTakeResult {
    std::int64_t LastClocks = 0;  // since the start, at the last message played
    std::size_t Recorded = 0;     // channel messages written into the ring
    std::size_t Refused = 0;      // channel messages the full ring had no room for
};

// Plays every message of `keyboard` (microseconds from the end of the count-in).
VirtualTakeResult PlayTakeIntoRing(midi::ScriptedInput& keyboard, const VirtualTake& take);

}  // namespace velmora
