#pragma once
// A transport for window tests: the real transport commands over an engine that does nothing.
#include <array>
#include <cstdint>

#include "engine/transport/Transport.h"
#include "shell/TransportWindow.h"
#include "shell/Windows.h"

namespace velmora {

// The engine side of the transport commands, doing nothing.
class QuietEngine : public TransportEngine {
public:
    void Locate(int, int) override {}
    void ArmStart(std::uint32_t) override {}
    void StartTransport() override { ++starts; }
    void StopTransport() override {}
    void EndTransport() override {}
    void ResetEngine() override {}
    void RewindClock() override {}
    void RewindTracks() override {}
    void RewindChannels() override {}
    void PauseHold() override {}
    void PauseToggle() override {}
    void SetTempoOffset(int) override {}
    void SetSongPosition(int) override {}
    void ApplySync() override {}
    std::uint32_t GetTimeCode() override { return 0; }
    int starts = 0;
};

struct TransportParts {
    QuietEngine engine;
    TransportState state;
    SetupBlock setup;
    std::array<TrackRecord, kTrackTableRecords> tracks{};
    Transport transport{engine, state, setup, tracks.data()};
};

// Gives the Transport window its real view over parts; set before CreateAllKinds.
inline void SetQuietTransportView(TransportParts& parts) {
    SetKindViewFactory(kTransportWindow, [&parts](int kind) {
        return new TransportView(kind, parts.transport, parts.state);
    });
}

}  // namespace velmora
