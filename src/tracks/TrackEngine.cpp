/*
 * Connects the track settings to the running engine: most calls pass straight to the engine's
 * routines, while the input echo is written into the shared transport state.
 */
#include "tracks/TrackEngine.h"

#include "engine/Engine.h"
#include "engine/player/EngineDevices.h"
#include "media/MixerLines.h"
#include "song/SharedBlocks.h"

namespace velmora {

namespace {

class ProgramEngine final : public TrackEngine {
public:
    // The namespace qualifier is needed here and below: without it the name would find this method
    // itself, which would call itself without end.
    void SilenceTrack(int track) override { velmora::SilenceTrack(track); }
    void SetTrackOutput(int track, int channel, int port) override {
        velmora::SetTrackOutput(track, channel, port);
    }
    void RecordMessage(std::uint32_t message) override { velmora::RecordMessage(message); }
    void Send(int port, std::span<const std::uint8_t> bytes) override {
        SendEngineMessage(port, bytes);
    }
    void SetInputEcho(int channel, int port) override {
        TransportState& state = GetTransportState();
        state.ThruPort.store(static_cast<std::uint8_t>(port));
        // Channels are stored from 0, so channel 10 becomes 9. The mask 0xF0 leaves out a status
        // byte's channel bits; 0xFF, for channel 0, keeps them.
        state.ThruChannel.store(static_cast<std::uint8_t>(channel > 0 ? channel - 1 : 0));
        state.ThruMask.store(channel > 0 ? 0xF0 : 0xFF);
    }
    void RecordingOff() override {}
    void SetMixerLevel(int line, int volume) override { velmora::SetMixerLevel(line, volume); }
};

}  // namespace

TrackEngine& ProgramTrackEngine() {
    static ProgramEngine engine;
    return engine;
}

}  // namespace velmora
