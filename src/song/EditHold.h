#pragma once
// The edit hold between the program thread and the engine thread. While the engine runs, every
// change of a track's measure list or measure bytes is made between SuspendTrack and ResumeTrack
// of that track (kConductorList for the conductor). Holds nest; SuspendTrack returns only when
// the engine has stepped off the track. The same pair turns a track's playing off and on.
// Program code takes the hold through TrackHold (song/TrackHold.h).
#include <cstdint>

namespace velmora {

void SuspendTrack(int track);
void ResumeTrack(int track);
int TrackHoldCount(int track);

// The engine's side of the hold. The player brackets all its reading of a track in one step with
// EngineEnterTrack/EngineLeaveTrack and skips the track when EngineEnterTrack says it is held.
// TrackEditCount changes whenever a hold ends, so the player knows to find its place again
// instead of trusting block addresses kept from before.
bool EngineEnterTrack(int track);
void EngineLeaveTrack(int track);
std::uint32_t TrackEditCount(int track);

}  // namespace velmora
