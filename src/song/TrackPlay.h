#pragma once
// Switching a track to play when it gets data: its Play bit set, and, while the engine runs, the
// hold that the Track Editor's play switch left on the track lifted so that the engine plays it.
namespace velmora {

void SwitchTrackToPlay(int track);

}  // namespace velmora
