#pragma once
// Connects the song's record buffer to the engine's ring, so that what the engine records lands
// in the buffer the take is read from. Start-up (the desktop's and velmora-cli's) calls it once.
namespace velmora {

void ConnectEngineRecordBuffer();

}  // namespace velmora
