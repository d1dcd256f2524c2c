#pragma once
// The clocks a take has run since its start after a given time, on the song's tempo map (the last
// measure repeating past the song's end). Times must come in increasing order: the clock walks
// the conductor forwards only.
#include <cstdint>

#include "song/TimeBase.h"

namespace velmora {

class TakeClock {
public:
    TakeClock(ConductorSource& conductor, SongPosition start);
    // Clocks since the start at `micros` after it (0 before it).
    std::int64_t ClocksAt(std::int64_t micros);

private:
    ConductorCursor cursor_;
    std::int64_t startClock_ = 0;       // absolute
    double measureStartSeconds_ = 0.0;  // of the cursor's measure, from the take's start
};

}  // namespace velmora
