/*
 * Drives a private PlayerCore from the arrival times of a scripted keyboard, so no real clock is
 * involved. Each delivered message first moves the player to its time, then takes the player's
 * clock count as its stamp in the record ring. The ring is shared with the translation that
 * follows, while transport, setup and live values are local.
 */
#include "engine/player/VirtualTake.h"

#include <algorithm>
#include <cmath>

#include "engine/player/PlayerCore.h"
#include "engine/record/RecordStream.h"
#include "song/Conductor.h"
#include "song/MidiMessages.h"
#include "song/SharedBlocks.h"

namespace velmora {

VirtualTakeResult PlayTakeIntoRing(midi::ScriptedInput& keyboard, const VirtualTake& take) {
    // The player's own blocks: the song's position and signals stay as they are.
    TransportState transport;
    transport.Mode.store(take.Punch ? kModePunchRecording : kModeRecording);
    transport.SongMeasureCount.store(GetTransportState().SongMeasureCount.load());
    const SetupBlock setup;
    LiveValues live;
    PlayerCore player(GetTrackTable(), transport, setup, live);
    if (take.CountIn) {
        // One measure of the start measure's meter, as the transport asks for.
        SongConductor conductor(ConductorTrack());
        const ConductorMeasure* c = ConductorData(conductor.At(take.Start.Measure));
        transport.CountInClocks.store(
            static_cast<std::uint16_t>(std::max<int>(1, c->ClocksPerMeasure)));
    }
    player.Locate(take.Start.Measure, take.Start.Clock);
    player.Start(0);
    // Rounded up so that a message arriving at time 0 never falls before the player's start.
    const auto lead = static_cast<std::int64_t>(std::ceil(player.StartMicros()));

    VirtualTakeResult result;
    RecordStreamWriter writer;
    keyboard.Open([&](std::int64_t arrival, std::span<const std::uint8_t> bytes) {
        const std::int64_t now = lead + arrival;
        player.Advance(now);
        // Updated before the channel-message test, so unrecorded messages count towards the last
        // clock too.
        result.LastClocks = player.ClocksSinceStart(now);
        if (bytes.empty() || !IsChannelStatus(bytes[0])) return;
        if (writer.Write(result.LastClocks, bytes))
            ++result.Recorded;
        else
            ++result.Refused;
    });
    keyboard.DeliverAll();
    keyboard.Close();
    return result;
}

}  // namespace velmora
