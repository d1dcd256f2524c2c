#pragma once
// One collected event of the collecting walk, as the Change command's per-measure step sees it.
// Times are kept in 32 bits here, so that a step may move an event far outside its measure
// without wrapping; the note's insertion carries it into the measure where it lands.
#include <cstdint>
#include <ostream>

namespace velmora {

struct WorkEntry {
    std::int32_t Time = 0;  // clocks from the start of the entry's measure
    std::uint8_t Status = 0;
    std::uint8_t Pitch = 0;          // a short event's Data1
    std::uint8_t OnVelocity = 0;     // a short event's Data2
    std::uint8_t OffVelocity = 0;    // a short event's mark byte
    std::int32_t TotalDuration = 0;  // a note's length with its tied pieces
    std::uint16_t ClocksPerBeat = 0;
    std::uint16_t ClocksPerMeasure = 0;
    std::int32_t SelectionTime = 0;  // Time counted from the selection's start
    friend bool operator==(const WorkEntry&, const WorkEntry&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const WorkEntry& e) {
    return out << "WorkEntry{Time " << e.Time << ", Status 0x" << std::hex << int(e.Status)
               << std::dec << ", Pitch " << int(e.Pitch) << ", On " << int(e.OnVelocity) << ", Off "
               << int(e.OffVelocity) << ", Duration " << e.TotalDuration << ", cpb "
               << e.ClocksPerBeat << ", cpm " << e.ClocksPerMeasure << ", SelectionTime "
               << e.SelectionTime << "}";
}

}  // namespace velmora
