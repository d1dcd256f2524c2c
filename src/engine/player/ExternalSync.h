#pragma once
// What the player knows of an external master while it follows one: MIDI clock with song
// position and start, continue and stop, or MIDI time code. The player keeps one of these and
// fills it in PlayerCore::ReceiveSync (engine/player/ExternalSync.cpp).
#include <cstdint>

#include "engine/player/TimeCodeMessages.h"

namespace velmora {

struct ExternalSync {
    // MIDI clock.
    std::int64_t tickClock = -1;  // absolute clock of the last MIDI clock received
    double usPerClock = 0;        // the master's tempo as measured from its clocks
    double lastTickArrival = -1;
    std::int64_t sppClock = 0;     // where the last song position pointer put the song
    bool masterGoing = false;      // a start or continue came and no stop since
    std::int64_t masterClock = 0;  // where the master started or continued from
    std::int64_t masterTicks = 0;  // its clocks since then, while the player was not running

    // Time code.
    TimeCodeReceiver timeCode;
    std::uint32_t receivedTimeCode = 0;
    double lastTimeCodeArrival = -1;
    bool timeCodeSignalled = false;
};

}  // namespace velmora
