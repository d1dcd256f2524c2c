/*
 * Decides from the status and first data byte alone whether a take keeps a message, testing the
 * channel before the kind.
 */
#include "engine/record/RecordFilter.h"

#include <algorithm>

#include "song/MidiMessages.h"

namespace velmora {

bool RecordFilterKeeps(const RecordFilter& filter, const TransportKeys& keys, std::uint8_t status,
                       std::uint8_t data1) {
    if (!IsChannelStatus(status)) return false;
    if (filter.ChannelOnly && (status & 0x0F) + 1 != filter.Channel) return false;
    switch (StatusKind(status)) {
        case kNoteOff:
        case kNoteOn:
            // Unused key slots hold -1, which no data byte can equal.
            return filter.Notes && std::find(keys.begin(), keys.end(), data1) == keys.end();
        case kKeyPressure:
            return filter.KeyPressure;
        case kControlChange:
            // Tested ahead of the flags, so channel mode messages are dropped even when
            // Controllers is on.
            if (data1 >= kFirstUnrecordedController) return false;
            return data1 == 1 ? filter.Modulation : filter.Controllers;
        case kProgramChange:
            return filter.ProgramChange;
        case kChannelPressure:
            return filter.ChannelPressure;
        case kPitchBend:
            return filter.PitchBend;
        default:
            return false;
    }
}

}  // namespace velmora
