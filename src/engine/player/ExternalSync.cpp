// The player following an external master: MIDI clock (with song position, start, continue and
// stop) or MIDI time code arriving on the sync input.
#include <algorithm>
#include <cmath>

#include "engine/player/PlayerCore.h"
#include "engine/player/PlayerShared.h"
#include "song/Smpte.h"

namespace velmora {

using namespace player;

// Turns the master's messages into the player's time base, in the input device's thread with
// OnInput holding the engine's lock. With MIDI clock, the incoming clocks re-anchor the song clock
// to their arrival times, and start, continue, stop and song position update the transport or
// raise signals for the program. With time code, an accepted label is compared with the song's own
// position, and FollowTimeCode shifts the player's times by the difference. Advance then sends
// what has fallen due on the corrected times.
void PlayerCore::ReceiveSync(std::int64_t arrivalMicros, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    const double arrival = static_cast<double>(arrivalMicros);
    if (ExternalClock()) {
        switch (bytes[0]) {
            case kMidiClock:
                if (!running_ && sync_.masterGoing) {
                    // The master plays already while the program gets ready to follow.
                    ++sync_.masterTicks;
                    sync_.lastTickArrival = arrival;
                    return;
                }
                if (!running_ || paused_ || ended_) return;
                if (waitingForMaster_) {
                    // The master's first clock after a start or continue: the song goes.
                    waitingForMaster_ = false;
                    transport_.SyncPending.store(0);
                    // Counting starts from where the player stands, so later clocks are absolute
                    // song clocks that survive a change of measure.
                    sync_.tickClock = measureStart_ + clock_;
                    sync_.lastTickArrival = arrival;
                    startMicros_ = arrival;
                    Reanchor(clock_, arrival);
                    Advance(arrivalMicros);
                    return;
                }
                // What fell due before this clock goes out on the old anchor, and measureStart_,
                // clock_ and cpm_ are current before the new clock is compared with them.
                Advance(arrivalMicros);
                // A negative lastTickArrival means no clock came before, so there is no interval
                // to measure.
                if (sync_.lastTickArrival >= 0 && arrival > sync_.lastTickArrival) {
                    const double us = (arrival - sync_.lastTickArrival) / kClocksPerMidiClock;
                    // Averages the old value with the new one to damp jitter: 1000 held and 1200
                    // measured give 1100.
                    sync_.usPerClock = sync_.usPerClock > 0 ? (sync_.usPerClock + us) / 2 : us;
                }
                sync_.lastTickArrival = arrival;
                sync_.tickClock += kClocksPerMidiClock;
                {
                    const std::int64_t rel = sync_.tickClock - measureStart_;
                    // The anchor moves to the master's clock only inside the current measure and
                    // never backwards. Otherwise clock_ stays, timed no earlier than it was
                    // already due, so nothing is played twice.
                    if (rel >= clock_ && rel < cpm_)
                        Reanchor(static_cast<int>(rel), arrival);
                    else
                        Reanchor(clock_, std::max(arrival, TimeOfClock(clock_)));
                }
                Advance(arrivalMicros);
                return;
            case kMidiStart:
                sync_.sppClock = 0;
                sync_.masterGoing = true;
                sync_.masterClock = 0;
                sync_.masterTicks = 0;
                if (!running_) {
                    transport_.Measure.store(0);
                    transport_.Beat.store(0);
                    transport_.BeatClock.store(0);
                    transport_.RaiseSignal(kSignalExternalStart);
                }
                return;
            case kMidiContinue:
                sync_.masterGoing = true;
                // Continue resumes from the last song position pointer, where start goes back to
                // 0.
                sync_.masterClock = sync_.sppClock;
                sync_.masterTicks = 0;
                if (!running_) transport_.RaiseSignal(kSignalExternalStart);
                return;
            case kMidiStop:
                sync_.masterGoing = false;
                sync_.masterTicks = 0;
                // While still waiting for the first clock there is nothing moving to freeze.
                if (running_ && !waitingForMaster_) FreezeForMaster(arrival);
                return;
            case kSongPosition:
                if (bytes.size() < 3 || running_) return;
                // Two 7-bit halves, low one first, count sixteenths: data bytes 0x10 and 0x01 give
                // 16 + 128 = 144.
                sync_.sppClock =
                    static_cast<std::int64_t>((bytes[1] & 0x7F) | ((bytes[2] & 0x7F) << 7)) *
                    kClocksPerSixteenth;
                // If the conductor list can't be entered, the displayed position stays as it was,
                // but sppClock is kept and the signal still goes out.
                if (EnterSoon(kConductorList)) {
                    SongConductor conductor(ConductorRec());
                    const SongPosition p = PositionAtClock(conductor, sync_.sppClock);
                    const MeasureBlock* b = conductor.At(p.Measure);
                    // At least 1, since it divides below: with 120 clocks per beat, clock 250
                    // shows as beat 2, clock 10.
                    const int cpb = std::max<int>(1, ConductorData(b)->ClocksPerBeat);
                    EngineLeaveTrack(kConductorList);
                    transport_.Measure.store(
                        static_cast<std::uint16_t>(std::min(p.Measure, 65535)));
                    transport_.Beat.store(static_cast<std::uint16_t>(p.Clock / cpb));
                    transport_.BeatClock.store(static_cast<std::uint16_t>(p.Clock % cpb));
                }
                transport_.RaiseSignal(kSignalSongPosition);
                return;
            default:
                return;
        }
    }
    if (!ExternalTimeCode() || !sync_.timeCode.Receive(bytes)) return;
    sync_.receivedTimeCode = sync_.timeCode.Label();
    sync_.lastTimeCodeArrival = arrival;
    if (!running_ || waitingForMaster_) {
        // Labels keep streaming in, so the flag limits the start signal to the first one.
        if (!sync_.timeCodeSignalled) {
            sync_.timeCodeSignalled = true;
            transport_.RaiseSignal(kSignalTimeCodeStart);
        }
        if (!running_) return;
        waitingForMaster_ = false;
        transport_.SyncPending.store(0);
        // A master far from where the player stands: play on from the master's place. Near it
        // (a start just after the located place), the player catches up instead.
        if (EnterSoon(kConductorList)) {
            SongConductor conductor(ConductorRec());
            const SongPosition p = PositionAtSmpte(conductor, sync_.receivedTimeCode, setup_);
            const double here = SongSeconds(conductor, {measure_, clock_});
            const double there = SongSeconds(conductor, p);
            // Both positions are worked out by now, so the list is released before either
            // FinishSong or PlaceAt runs.
            EngineLeaveTrack(kConductorList);
            if (p.Measure >= transport_.SongMeasureCount.load()) {
                FinishSong(arrival);
                return;
            }
            // Up to a quarter of a second either way is left to FollowTimeCode, which moves the
            // times and not the place.
            if (std::fabs(there - here) > 0.25) {
                PlaceAt(p, arrival);
                startMicros_ = arrival;
            }
        }
    }
    FollowTimeCode(arrival);
    Advance(arrivalMicros);
}

// Works out when the start position would have played by the master's label and shifts the
// player's times to match.
void PlayerCore::FollowTimeCode(double arrival) {
    SetupBlock setup = setup_;
    // A copy takes the master's format, so the label and the song's SMPTE start are counted in the
    // same frames and can be subtracted.
    setup.SmpteFormat = static_cast<std::uint8_t>(sync_.timeCode.SmpteFormat());
    setup.FramesPerSecond = static_cast<std::uint8_t>(setup.SmpteFormat == kSmpte24   ? 24
                                                      : setup.SmpteFormat == kSmpte25 ? 25
                                                                                      : 30);
    const double rate = TimeCodeFrameRate(setup.SmpteFormat);
    const double frames = static_cast<double>(FrameCount(sync_.receivedTimeCode, setup) -
                                              FrameCount(setup_.SmpteStart, setup)) -
                          (sync_.timeCode.FromQuarterFrames() ? 0.25 : 0.0);
    // At 25 frames a second, 100 frames past the SMPTE start is 4 s; a song started at 1 s should
    // then have begun 3 s before this arrival.
    const double songSeconds = frames / rate;
    // When the start position plays according to the master.
    const double expectedStart = arrival - (songSeconds - songSecondsAtStart_) * 1e6;
    const double shift = expectedStart - startMicros_;
    // Differences under half a millisecond are left alone, so small arrival jitter doesn't move
    // the times.
    if (std::fabs(shift) < 500) return;
    startMicros_ += shift;
    anchorMicros_ += shift;
    // Waiting events move with the anchor and by the same amount, which keeps their order and
    // their distance from the song clock.
    for (Timed& t : timed_) t.due += shift;
}

}  // namespace velmora
