#pragma once
// The engine's operations as the program calls them. The engine owns the MIDI ports and the
// timer, plays straight from song memory (skipping removed events), records into the record
// ring and reports through TransportState. What it shares with the program (the shared blocks,
// the edit hold, the record ring and the marker handover) belongs to the song, which needs
// nothing from the engine: song/SharedBlocks.h, song/EditHold.h, song/RecordRing.h and
// song/MarkerHandover.h. The player behind these operations lives in engine/player.
#include <cstdint>

namespace velmora {

// Transport and playback (the player).
void SetEngineMode(int mode, int rate);
void Locate(int measure, int clock);
void ArmStart(std::uint32_t timeCode, int flags);
void StartTransport();
void StopTransport();
void EndTransport();
void ResetEngine();
void RewindClock();
void RewindTracks();
void RewindChannels();
void PauseHold();
void PauseToggle();
void SetTempoOffset(int quarterNotesPerMinute);
void SilenceTrack(int track);
void SetTrackOutput(int track, int channel, int port);
void SetSongPosition(int sixteenths);
void RecordMessage(std::uint32_t packedShortMessage);
std::uint32_t GetTimeCode();
void SetThru();
void ApplySync();
void SetTimerResolution(int level);
int GetTimerResolution();

}  // namespace velmora
