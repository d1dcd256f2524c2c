#pragma once
// The engine's operations as the program calls them. The engine owns the MIDI ports and the
// timer, plays straight from song memory (skipping removed events), records into the record
// ring and reports through TransportState. The shared blocks and the edit hold are implemented
// in this library; the player behind the transport operations lives in engine/player.
#include <cstdint>

#include "engine/SharedBlocks.h"
#include "song/MarkerRecord.h"
#include "song/TrackRecord.h"

namespace velmora {

// Shared blocks, fetched at start-up in this order.
TrackRecord* GetTrackTable();  // 66 records; record 64 is a ConductorRecord
TransportState& GetTransportState();
SetupBlock& GetSetupBlock();
RecordDescriptor& GetRecordDescriptor();
LiveValues& GetLiveValues();

inline ConductorRecord& Conductor() {
    return *reinterpret_cast<ConductorRecord*>(GetTrackTable() + kConductorList);
}

// Edit hold. While the engine runs, every change of a track's measure list or measure bytes is
// made between SuspendTrack and ResumeTrack of that track (kConductorList for the conductor).
// Holds nest; SuspendTrack returns only when the engine has stepped off the track. The same pair
// turns a track's playing off and on.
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

// Record ring: the program pauses the engine's use around every change of the buffer.
void PauseRecordBuffer();
void ResumeRecordBuffer();
void SetRecordBuffer(std::uint8_t* start, std::uint8_t* end);
// Engine side: stores one recorded byte unless paused or full; false when it was dropped.
bool EngineStoreRecordByte(std::uint8_t byte);
// Bytes the ring can hold (set by SetRecordBuffer); the engine never overwrites unread bytes.
std::uint32_t RecordRingCapacity();

// Markers, handed over after every change of the marker list. Returns only when the engine is
// not reading the list it replaces, so the old array may then be changed or freed.
void SetMarkerList(const MarkerRecord* markers, int count);
// Engine side: brackets the engine's reading of the marker list; false (nothing to read) while
// the program is handing over a new list.
bool EngineEnterMarkers(const MarkerRecord*& markers, int& count);
void EngineLeaveMarkers();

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
