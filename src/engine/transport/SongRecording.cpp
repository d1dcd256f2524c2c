/*
 * Connects a transport's stop and punch hooks to the song. At a stop, the take gets its start,
 * stop and punch points from the transport and goes to TranslateRecording; the punch hooks move
 * ties away and back around it. The hooks read the shared state when they are called, not when
 * they are set.
 */
#include "engine/transport/SongRecording.h"

#include "engine/record/PunchTies.h"
#include "song/SharedBlocks.h"

namespace velmora {

namespace {

PunchPoints PunchPointsNow() {
    const TransportState& s = GetTransportState();
    return {s.PunchInMeasure.load(), s.PunchInClock.load(), s.PunchOutMeasure.load()};
}

}  // namespace

void UseSongRecording(Transport& transport, std::function<RecordTake()> settings,
                      RecordingHooks recording, std::function<void(const RecordOutcome&)> done) {
    TransportHooks& hooks = transport.Hooks();
    hooks.protectPunchTies = [] { MovePunchTies(PunchPointsNow(), true); };
    hooks.restorePunchTies = [] { MovePunchTies(PunchPointsNow(), false); };
    hooks.translateRecording = [&transport, settings = std::move(settings),
                                recording = std::move(recording),
                                done = std::move(done)](int measure, int clock) {
        RecordTake take = settings ? settings() : RecordTake{};
        const TransportState& s = GetTransportState();
        const TransportPosition start = transport.StartPosition();
        // Overwrites whatever settings put in the positions and Punch; only Filter, Keys and
        // MultiTrack pass through.
        take.Start = {start.Measure, transport.StartClockInMeasure()};
        take.Stop = {measure, clock};
        // StopAll must call this before it resets Mode.
        take.Punch = s.Mode.load() == kModePunchRecording;
        take.PunchIn = {s.PunchInMeasure.load(), s.PunchInClock.load()};
        take.PunchOut = {s.PunchOutMeasure.load(), s.PunchOutClock.load()};
        const RecordOutcome outcome = TranslateRecording(take, recording);
        if (done) done(outcome);
    };
}

}  // namespace velmora
