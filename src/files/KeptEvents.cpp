#include "files/KeptEvents.h"

namespace velmora {

std::vector<KeptEvent>& CurrentKeptEvents() {
    static std::vector<KeptEvent> events;
    return events;
}

bool IsKeptKind(std::uint8_t kind) {
    if (kind == 0xF0 || kind == 0xF7) return true;
    if (kind >= 0x80) return false;
    switch (kind) {
        case 0x2F:  // end of track
        case 0x51:  // tempo
        case 0x58:  // time signature
        case 0x59:  // key signature
            return false;
        default:
            return true;
    }
}

}  // namespace velmora
