#pragma once
// What the track settings ask of the engine beyond the hold and the shared blocks: silencing a
// track, a track's new output, messages sent at once or recorded, the input echo. The program's
// routines go to the engine; tests give a fake that records each call.
#include <cstdint>
#include <span>

#include "song/SharedBlocks.h"

namespace velmora {

class TrackEngine {
public:
    virtual ~TrackEngine() = default;
    virtual void SilenceTrack(int track) = 0;
    virtual void SetTrackOutput(int track, int channel, int port) = 0;
    virtual void RecordMessage(std::uint32_t packedShortMessage) = 0;
    // Sends a channel message out of port A (0) or B (1) at once.
    virtual void Send(int port, std::span<const std::uint8_t> bytes) = 0;
    // Played input is echoed on this channel (1-16; 0 keeps each message's channel) and port.
    virtual void SetInputEcho(int channel, int port) = 0;
    // No track is record-enabled any more.
    virtual void RecordingOff() = 0;
    // The level of a mixer line (a track volume 0-127).
    virtual void SetMixerLevel(int line, int volume) = 0;
};

// The engine of the running program.
TrackEngine& ProgramTrackEngine();

// Whether the engine runs (any mode but stopped), and whether it records.
inline bool EngineRuns() {
    return GetTransportState().Mode.load() != kModeStopped;
}
inline bool EngineRecords() {
    const int mode = GetTransportState().Mode.load();
    return mode == kModeRecording || mode == kModePunchRecording;
}

}  // namespace velmora
