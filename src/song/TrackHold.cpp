/*
 * Suspends a list in the engine for the life of a scope and counts those suspensions per list.
 */
#include "song/TrackHold.h"

#include <array>

#include "song/EditHold.h"
#include "song/SharedBlocks.h"

namespace velmora {
namespace {

std::array<int, kTrackCount + 1>& Depths() {
    static std::array<int, kTrackCount + 1> depths{};
    return depths;
}

}  // namespace

bool NeedsEngineHold(int list) {
    return list >= 0 && list <= kConductorList && GetTransportState().Mode.load() != kModeStopped;
}

// held_ keeps the answer, so the destructor resumes only what was suspended here, even if the
// transport mode changes meanwhile.
TrackHold::TrackHold(int list) : list_(list), held_(NeedsEngineHold(list)) {
    if (!held_) return;
    SuspendTrack(list_);
    ++Depths()[list_];
}

TrackHold::~TrackHold() {
    if (!held_) return;
    --Depths()[list_];
    ResumeTrack(list_);
}

int EditHoldDepth(int list) {
    return list >= 0 && list <= kConductorList ? Depths()[list] : 0;
}

}  // namespace velmora
