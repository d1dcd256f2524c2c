/*
 * Holds the single list of kept events, created on first use and handed out by reference, and
 * decides which kinds qualify.
 */
#include "files/KeptEvents.h"

#include "song/MidiMessages.h"

namespace velmora {

std::vector<KeptEvent>& CurrentKeptEvents() {
    static std::vector<KeptEvent> events;
    return events;
}

bool IsKeptKind(std::uint8_t kind) {
    if (kind == kSysexStart || kind == kSysexEnd) return true;
    // Other status bytes are no meta types.
    if (IsStatusByte(kind)) return false;
    switch (kind) {
        case kMetaEndOfTrack:
        case kMetaTempo:
        case kMetaTimeSignature:
        case kMetaKeySignature:
            return false;
        default:
            return true;
    }
}

}  // namespace velmora
