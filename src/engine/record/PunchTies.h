#pragma once
// While a punch take runs, the ties at the punch points of the record tracks are parked (Attribute
// bit 0 in bit 2, bit 1 in bit 3) so that the engine does not join old notes across them; they
// are put back when the transport stops, before the take is turned into measures.
#include <cstdint>

namespace velmora {

struct PunchPoints {
    int InMeasure = 0;
    int InClock = 0;
    int OutMeasure = 0;
};

// Parks (park true) or puts back the ties of every track with Record or RecordVolume.
void MovePunchTies(const PunchPoints& points, bool park);

}  // namespace velmora
