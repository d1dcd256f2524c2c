#pragma once
// Writes a short event (every channel event but a note) into a track measure, as the readers do.
#include <gtest/gtest.h>

#include <cstring>

#include "song/Events.h"
#include "song/TrackHold.h"

namespace velmora::testing {

inline void WriteShortEvent(int track, int n, int time, std::uint8_t status, int d1, int d2) {
    TrackHold hold(track);
    std::uint8_t* gap = OpenEventGap(track, n, time, kShortEventSize);
    ASSERT_NE(gap, nullptr);
    const ShortEvent e{static_cast<std::uint16_t>(time), status, static_cast<std::uint8_t>(d1),
                       static_cast<std::uint8_t>(d2), 0};
    std::memcpy(gap, &e, sizeof e);
}

}  // namespace velmora::testing
