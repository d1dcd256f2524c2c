/*
 * Turns button commands, keys, MIDI keys and engine signals into starts, stops and moves of the
 * song position. Play and record set the mode first, then StartAll either waits for a key chord or
 * goes on to EngineStart; StopAll halts the engine, hands over the take and sets the mode back to
 * stopped. The position lives in the shared state as measure, beat and beat clock, counted from 0,
 * and clockInMeasure_ is a working copy in clocks. Code that stores a new position must call
 * Relocate afterwards, or that copy and the song position pointer go stale.
 */
#include "engine/transport/Transport.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/player/PlayerShared.h"
#include "resources/StringTable.h"
#include "song/MidiMessages.h"
#include "song/RecordBuffer.h"
#include "song/SharedBlocks.h"
#include "song/Smpte.h"
#include "song/TimeBase.h"

namespace velmora {

namespace {

// The velmora:: prefix is needed: inside the class a bare name finds the member first, so most of
// these methods would call themselves without end.
class EngineCalls final : public TransportEngine {
public:
    void Locate(int measure, int clock) override { velmora::Locate(measure, clock); }
    void ArmStart(std::uint32_t timeCode) override { velmora::ArmStart(timeCode, 0); }
    void StartTransport() override { velmora::StartTransport(); }
    void StopTransport() override { velmora::StopTransport(); }
    void EndTransport() override { velmora::EndTransport(); }
    void ResetEngine() override { velmora::ResetEngine(); }
    void RewindClock() override { velmora::RewindClock(); }
    void RewindTracks() override { velmora::RewindTracks(); }
    void RewindChannels() override { velmora::RewindChannels(); }
    void PauseHold() override { velmora::PauseHold(); }
    void PauseToggle() override { velmora::PauseToggle(); }
    void SetTempoOffset(int q) override { velmora::SetTempoOffset(q); }
    void SetSongPosition(int sixteenths) override { velmora::SetSongPosition(sixteenths); }
    void ApplySync() override { velmora::ApplySync(); }
    std::uint32_t GetTimeCode() override { return velmora::GetTimeCode(); }
};

// MIDI sends a song position as 14 bits, so Relocate gives the engine nothing above this.
constexpr int kMaxSongPosition = 16383;
constexpr int kClocksPerSixteenth = 60;

}  // namespace

TransportEngine& EngineTransport() {
    static EngineCalls calls;
    return calls;
}

// The ring is reset through two hooks because they fire at different moments: emptyRecordRing just
// before the engine starts, resetRecordBuffer before plain playing and at the end of each stop.
void UseSongRecordBuffer(TransportHooks& hooks) {
    hooks.prepareRecordBuffer = [](bool recording) {
        if (recording) SizeRecordBuffer(kRecordBufferRecord, false);
    };
    hooks.emptyRecordRing = [] { ResetRecordBuffer(); };
    hooks.releaseRecordBuffer = [] { ReleaseRecordBuffer(); };
    hooks.resetRecordBuffer = [] { ResetRecordBuffer(); };
}

// The tracks pointer must cover the whole table, since the methods index it from 0 to kTrackCount
// - 1 and also at kConductorList.
Transport::Transport(TransportEngine& engine, TransportState& state, SetupBlock& setup,
                     TrackRecord* tracks)
    : engine_(engine), state_(state), setup_(setup), tracks_(tracks) {}

// ---- Helpers ----------------------------------------------------------------------------------

namespace {

// The table's entry at kConductorList is read as a conductor record instead of a track, so the two
// types must stay compatible in layout.
SongConductor ConductorOf(TrackRecord* tracks) {
    return SongConductor(*reinterpret_cast<ConductorRecord*>(tracks + kConductorList));
}

}  // namespace

// The result is at least 1 and at most the measure's length, so callers can divide by it. A
// missing or too long beat makes the whole measure one beat: 960 clocks with a beat of 0 gives
// 960.
int Transport::ClocksPerBeat(int measure) const {
    SongConductor conductor = ConductorOf(tracks_);
    const ConductorMeasure* c = ConductorData(conductor.At(measure));
    const int cpm = std::max<int>(1, c->ClocksPerMeasure);
    return c->ClocksPerBeat > 0 && c->ClocksPerBeat <= cpm ? c->ClocksPerBeat : cpm;
}

// At least 1, which keeps the upper bound of clocks, this value minus 1, from going below 0.
int Transport::ClocksPerMeasure(int measure) const {
    SongConductor conductor = ConductorOf(tracks_);
    return std::max<int>(1, ConductorData(conductor.At(measure))->ClocksPerMeasure);
}

// A track with both flags counts once.
int Transport::RecordTrackCount() const {
    int count = 0;
    for (int t = 0; t < kTrackCount; ++t)
        if (tracks_[t].Flags & (kTrackRecord | kTrackRecordVolume)) ++count;
    return count;
}

// Relies on clockInMeasure_, so the answer is current only after Relocate or EngineStart has
// refreshed it.
bool Transport::AtSongStart() const {
    return state_.Measure.load() == 0 && clockInMeasure_ == 0;
}

void Transport::Press(int control, bool pressed) {
    if (hooks_.pressButton) hooks_.pressButton(control, pressed);
}

void Transport::Message(int text) {
    if (hooks_.showMessage) hooks_.showMessage(text);
}

void Transport::RewindEngine() {
    engine_.RewindClock();
    engine_.RewindTracks();
    engine_.RewindChannels();
}

// The measure is clamped first because the clock's limit depends on it. With 960 clocks in the
// measure and 240 in a beat, clock 1000 becomes 959, stored as beat 3 and beat clock 239.
void Transport::SetPosition(int measure, int clockInMeasure) {
    measure = std::clamp(measure, 0, kLastMeasureIndex);
    const int cpm = ClocksPerMeasure(measure);
    const int cpb = ClocksPerBeat(measure);
    clockInMeasure = std::clamp(clockInMeasure, 0, cpm - 1);
    state_.Measure.store(static_cast<std::uint16_t>(measure));
    state_.Beat.store(static_cast<std::uint16_t>(clockInMeasure / cpb));
    state_.BeatClock.store(static_cast<std::uint16_t>(clockInMeasure % cpb));
    Relocate(false);
}

// ---- Commands ---------------------------------------------------------------------------------

void Transport::TransportCommand(int command, bool fast) {
    // A start held back for a key chord counts as not stopped, so the commands that need a stopped
    // transport are refused then too.
    const bool stopped = !engineRunning_ && !keyStartWaiting_;
    switch (command) {
        case kTransportStop:
            CloseMciDevices();
            if (hooks_.endPlayList) hooks_.endPlayList();
            if (engineRunning_ || keyStartWaiting_) {
                StopAll();
            } else {
                // With nothing to stop, the button is only shown pressed for a moment and the
                // position worked out again.
                Press(kTransportStop, true);
                if (hooks_.wait) hooks_.wait(60);
                Press(kTransportStop, false);
                Relocate(false);
            }
            return;
        case kTransportPlay:
            if (!stopped || state_.Mode.load() != kModeStopped) return;
            if (state_.Measure.load() >= state_.SongMeasureCount.load()) {
                Message(kTextNoMeasures);
                return;
            }
            // The mode must be set before StartAll, because StartAll and EngineStart choose their
            // steps by it.
            state_.Mode.store(kModePlaying);
            if (hooks_.prepareMciMarkers) hooks_.prepareMciMarkers();
            StartAll(true);
            return;
        case kTransportRecord:
            if (!stopped || state_.Mode.load() != kModeStopped) return;
            if (RecordTrackCount() == 0) {
                Message(kTextNoRecordTrack);
                return;
            }
            state_.Mode.store(punchMode_ ? kModePunchRecording : kModeRecording);
            StartAll(true);
            return;
        case kTransportPause:
            // Pausing works only on the internal clock; under an outside source the command is
            // ignored.
            if (!engineRunning_ || setup_.SyncSource != kSyncInternal) return;
            engine_.PauseToggle();
            paused_ = !paused_;
            if (paused_) engine_.PauseHold();
            Press(kTransportPause, paused_);
            return;
        case kTransportRewind:
            if (stopped) StepRewind(fast);
            return;
        case kTransportFastForward:
            if (stopped) StepFastForward(fast);
            return;
        case kTransportPunch: {
            if (!stopped) return;
            if (RecordTrackCount() == 0) {
                Message(kTextNoRecordTrack);
                return;
            }
            const bool before = punchMode_;
            if (fast) {
                // The second click of a double click: the dialog decides.
                punchMode_ = true;
                // The first click has already flipped the mode, so a refused dialog flips it back
                // to where it was before both clicks: off, then on by the first click, then off
                // again.
                if (!hooks_.openPunchDialog || !hooks_.openPunchDialog()) punchMode_ = !before;
            } else {
                punchMode_ = !punchMode_;
            }
            Press(kTransportPunch, punchMode_);
            if (hooks_.redrawRecordTracks) hooks_.redrawRecordTracks();
            return;
        }
        case kTransportKeyStart:
            if (setup_.SyncSource != kSyncInternal) {
                keyStart_ = false;
            } else {
                keyStart_ = !keyStart_;
            }
            Press(kTransportKeyStart, keyStart_);
            if (!keyStart_ && keyStartWaiting_)
                KeyStartChordPlayed();  // off while armed: start now
            return;
        case kTransportThru:
            if (fast) {
                // As with punch, the first click has already switched thru, so a refused dialog
                // restores the opposite of the value read here.
                const std::uint8_t before = state_.ThruOn.load();
                if (hooks_.openThruDialog && hooks_.openThruDialog())
                    state_.ThruOn.store(1);
                else
                    state_.ThruOn.store(before ? 0 : 1);
            } else {
                state_.ThruOn.store(state_.ThruOn.load() ? 0 : 1);
            }
            Press(kTransportThru, state_.ThruOn.load() != 0);
            return;
        case kTransportAutoReturn:
            autoReturn_ = !autoReturn_;
            Press(kTransportAutoReturn, autoReturn_);
            return;
        case kTransportCountIn:
            countIn_ = !countIn_;
            Press(kTransportCountIn, countIn_);
            return;
        case kTransportClick:
            if (fast && hooks_.openClickDialog) {
                hooks_.openClickDialog();
                return;
            }
            state_.ClickOn.store(state_.ClickOn.load() ? 0 : 1);
            Press(kTransportClick, state_.ClickOn.load() != 0);
            return;
        case kTransportMeasureCounter:
        case kTransportBeatCounter:
        case kTransportClockCounter:
            BeginCounterEdit(command);
            return;
        case kTransportSync:
            if (!stopped) return;
            // Steps to the next source and wraps from the last one to 0.
            setup_.SyncSource =
                static_cast<std::uint8_t>((setup_.SyncSource + 1) % kSyncSourceCount);
            engine_.ApplySync();
            // Key start exists only on the internal clock, so leaving that source turns it off.
            if (setup_.SyncSource != kSyncInternal) {
                keyStart_ = false;
                Press(kTransportKeyStart, false);
            }
            return;
        default:
            return;
    }
}

// The caller sets the mode beforehand. With startEngine false only the buttons are shown pressed,
// and a transport that runs or waits for a chord is left alone.
void Transport::StartAll(bool startEngine) {
    if (engineRunning_ || keyStartWaiting_) return;
    const std::uint16_t mode = state_.Mode.load();
    // Playing needs a measure to play, but a recording may begin at or after the end of the song.
    if (state_.Measure.load() >= state_.SongMeasureCount.load() && mode < kModeRecording) return;
    // Play (and Record) show pressed also while key start holds the start back.
    Press(kTransportPlay, true);
    if (mode >= kModeRecording) Press(kTransportRecord, true);
    if (!startEngine) return;
    if (hooks_.greyPlayMenus) hooks_.greyPlayMenus(true);
    // The count starts from 0 here, and the engine stays still until KeyStartInput sees a whole
    // chord pressed and released.
    if (keyStart_ && setup_.SyncSource == kSyncInternal) {
        keyStartWaiting_ = true;
        keysHeld_ = 0;
        chordBegun_ = false;
        return;
    }
    EngineStart();
}

// The start comes when the last key of the chord is released: two note-ons count up to 2, two
// releases bring it to 0. A note-on with velocity 0 is a release in MIDI. Keys already down when
// the wait began send releases without a counted press; the floor of 0 and chordBegun_ keep those
// from starting the song.
void Transport::KeyStartInput(std::span<const std::uint8_t> message) {
    if (!keyStartWaiting_ || message.size() < 3) return;
    const int kind = StatusKind(message[0]);
    if (kind == kNoteOn && message[2] > 0) {
        ++keysHeld_;
        chordBegun_ = true;
    } else if (kind == kNoteOff || kind == kNoteOn) {
        keysHeld_ = std::max(0, keysHeld_ - 1);
    }
    if (chordBegun_ && keysHeld_ == 0) KeyStartChordPlayed();
}

// The flag is cleared before the start, so a second call does nothing.
void Transport::KeyStartChordPlayed() {
    if (!keyStartWaiting_) return;
    keyStartWaiting_ = false;
    EngineStart();
}

// Gets everything ready before the engine moves: the buffer, the start position, the tracks, the
// locate and the start message. Mode and position must already be set in the shared state.
void Transport::EngineStart() {
    const std::uint16_t mode = state_.Mode.load();
    if (mode >= kModeRecording) {
        if (hooks_.prepareRecordBuffer) hooks_.prepareRecordBuffer(true);
    } else if (hooks_.resetRecordBuffer) {
        hooks_.resetRecordBuffer();
    }
    const int measure = state_.Measure.load();
    const int cpb = ClocksPerBeat(measure);
    // Beat 2 and beat clock 30 with 240 clocks to the beat give 510, held to the measure's last
    // clock.
    clockInMeasure_ =
        std::min(state_.Beat.load() * cpb + state_.BeatClock.load(), ClocksPerMeasure(measure) - 1);
    {
        SongConductor conductor = ConductorOf(tracks_);
        // Kept for the whole run: auto-return goes back to it, and the take's region begins at it.
        startPosition_ = {measure, clockInMeasure_ / cpb, clockInMeasure_ % cpb,
                          SmpteAt(conductor, {measure, clockInMeasure_}, setup_)};
    }
    playBitsCleared_ = 0;
    if (mode == kModeRecording) {
        // The take replaces what the record tracks hold: they do not play while it is made.
        for (int t = 0; t < kTrackCount; ++t) {
            // Only tracks that were playing are noted, so StopAll does not switch on one that was
            // already silent. The mask has one bit per track, which limits kTrackCount to 64.
            if ((tracks_[t].Flags & kTrackRecord) && (tracks_[t].Flags & kTrackPlay)) {
                tracks_[t].Flags &= static_cast<std::uint8_t>(~kTrackPlay);
                playBitsCleared_ |= std::uint64_t{1} << t;
            }
        }
    } else if (mode == kModePunchRecording && hooks_.protectPunchTies) {
        hooks_.protectPunchTies();
    }
    state_.StartMessage.store(0);
    state_.CountInClocks.store(0);
    state_.BeatClock.store(static_cast<std::uint16_t>(clockInMeasure_ % cpb));
    // Under an outside source HandleEngineSignals locates and arms when the start signal arrives,
    // so it is not done here.
    if (setup_.SyncSource == kSyncInternal) {
        if (!AtSongStart() && hooks_.chase) hooks_.chase(0, measure, clockInMeasure_, true);
        engine_.Locate(measure, clockInMeasure_);
        engine_.ArmStart(0);
        // The count-in is as long as the measure the start lies in.
        if (countIn_)
            state_.CountInClocks.store(static_cast<std::uint16_t>(ClocksPerMeasure(measure)));
    }
    // A start inside the song sends continue and one at the top sends start. When following MIDI
    // clock neither is set, and StartMessage keeps the 0 stored above.
    if (!AtSongStart()) {
        if (setup_.SyncSource != kSyncMidiClock) state_.StartMessage.store(kMidiContinue);
    } else {
        RewindEngine();
        if (setup_.SyncSource == kSyncMidiClock)
            state_.Smpte.store(setup_.SmpteStart);
        else
            state_.StartMessage.store(kMidiStart);
    }
    // Emptied last, so that messages which came in during the preparation do not end up in the
    // take.
    if (hooks_.emptyRecordRing) hooks_.emptyRecordRing();
    engine_.StartTransport();
    engineRunning_ = true;
}

// Joins the kept beat and beat clock back into clocks of the measure: beat 2 and clock 30 at 240
// to the beat give 510.
int Transport::StartClockInMeasure() const {
    return startPosition_.Beat * ClocksPerBeat(startPosition_.Measure) + startPosition_.BeatClock;
}

void Transport::CloseMciDevices() {
    // The text is a temporary string, so the hook must not keep the pointer after it returns.
    if (hooks_.mciControl && hooks_.mciControl() && hooks_.sendMci)
        hooks_.sendMci(std::string(LoadText(kTextCloseAll)).c_str());
}

// Unlike the stop command, this leaves the play list alone, because the caller moves it on to the
// next song. It does nothing when the engine is already stopped.
void Transport::SongEnded() {
    if (!engineRunning_) return;
    StopAll();
    CloseMciDevices();
}

// Also ends a key start that never began; the engine and take steps are then skipped and only the
// buttons, menus and mode are reset. The order matters for a take: stop the engine, read the end
// position, restore the ties, translate, and only then move the position and release the buffer.
void Transport::StopAll() {
    Press(kTransportStop, true);
    // Read once, because the branches further down need the mode of the run after the shared one
    // has been reset.
    const std::uint16_t mode = state_.Mode.load();
    if (engineRunning_) {
        engine_.StopTransport();
        engineRunning_ = false;
        engine_.EndTransport();
        if (hooks_.wait) hooks_.wait(10);
        // Where the take ends, taken before auto-return moves the position.
        int measure = state_.Measure.load();
        const int cpb = ClocksPerBeat(measure);
        stopPosition_ = {measure, state_.Beat.load(), state_.BeatClock.load(), state_.Smpte.load()};
        int stopClock = std::min(state_.Beat.load() * cpb + state_.BeatClock.load(),
                                 ClocksPerMeasure(measure) - 1);
        if (setup_.SyncSource == kSyncMidiClock) {
            // Following a master's clock the position moved in whole MIDI clocks: the take ends
            // at the next one, which may open the next measure.
            stopClock = (stopClock + player::kClocksPerMidiClock - 1) /
                        player::kClocksPerMidiClock * player::kClocksPerMidiClock;
            // Rounding up can land on the measure's end. With 40 clocks to a MIDI clock and 960 to
            // the measure, 930 rounds to 960 and becomes clock 0 of the next measure, while 920 is
            // already a whole one and stays.
            if (stopClock >= ClocksPerMeasure(measure)) {
                stopClock -= ClocksPerMeasure(measure);
                ++measure;
            }
        }
        if (hooks_.chaseAtStop && hooks_.chaseAtStop() && hooks_.chase)
            hooks_.chase(measure, state_.SongMeasureCount.load(), 0, false);
        // The parked ties come back first, so the take's region clears ties it cuts and the undo
        // copy holds them as they were.
        if (mode == kModePunchRecording && hooks_.restorePunchTies) hooks_.restorePunchTies();
        // The take is still in the ring and the shared mode still says how it was recorded; both
        // are gone after the steps below.
        if (mode >= kModeRecording && hooks_.translateRecording)
            hooks_.translateRecording(measure, stopClock);
        // Record tracks play again whatever became of the take.
        for (int t = 0; t < kTrackCount; ++t)
            if (playBitsCleared_ & (std::uint64_t{1} << t)) tracks_[t].Flags |= kTrackPlay;
        // Cleared so that a later stop does not switch these tracks on again.
        playBitsCleared_ = 0;
        if (autoReturn_ && setup_.SyncSource == kSyncInternal) {
            state_.Measure.store(static_cast<std::uint16_t>(startPosition_.Measure));
            state_.Beat.store(static_cast<std::uint16_t>(startPosition_.Beat));
            state_.BeatClock.store(static_cast<std::uint16_t>(startPosition_.BeatClock));
            // AtSongStart cannot be asked here, because clockInMeasure_ is not refreshed until
            // Relocate runs further down.
            if (startPosition_.Measure == 0 && startPosition_.Beat == 0 &&
                startPosition_.BeatClock == 0)
                RewindEngine();
        }
        engine_.ResetEngine();
    }
    // The menus come back on every stop, also one that ends a key start that never began.
    if (hooks_.greyPlayMenus) hooks_.greyPlayMenus(false);
    keyStartWaiting_ = false;
    if (paused_) paused_ = false;
    Press(kTransportPause, false);
    Press(kTransportPlay, false);
    Press(kTransportRecord, false);
    // True for both kinds of recording, which are the modes that sized a record buffer at the
    // start.
    if (mode > kModePlaying) {
        if (hooks_.redrawRecordTracks) hooks_.redrawRecordTracks();
        state_.Mode.store(kModeStopped);
        if (hooks_.releaseRecordBuffer) hooks_.releaseRecordBuffer();
    }
    state_.Mode.store(kModeStopped);
    Press(kTransportStop, false);
    if (hooks_.resetRecordBuffer) hooks_.resetRecordBuffer();
    // Comes after engineRunning_ is cleared, since Relocate works out the SMPTE time only for a
    // stopped transport.
    Relocate(false);
    if (hooks_.refreshCounters) hooks_.refreshCounters();
    if (hooks_.sendTimeCodePosition) hooks_.sendTimeCodePosition();
    if (hooks_.refreshLiveValues) hooks_.refreshLiveValues();
}

// Brings everything derived from the stored measure, beat and beat clock up to date. With locate
// true it also chases and moves the engine there, ready to start.
void Transport::Relocate(bool locate) {
    const int measure = state_.Measure.load();
    const int cpb = ClocksPerBeat(measure);
    clockInMeasure_ =
        std::min(state_.Beat.load() * cpb + state_.BeatClock.load(), ClocksPerMeasure(measure) - 1);
    SongConductor conductor = ConductorOf(tracks_);
    if (setup_.SyncSource != kSyncMidiClock) {
        const std::int64_t total = AbsoluteClock(conductor, {measure, clockInMeasure_});
        // Rounded up to the next sixteenth: clock 130 gives (130 + 59) / 60 = 3, and the remainder
        // stored below is (180 - 130) / 10 = 5, the gap in tens of clocks.
        const std::int64_t spp = (total + kClocksPerSixteenth - 1) / kClocksPerSixteenth;
        // Past the limit the engine is not told, while the stored value goes on up to 65535.
        if (spp <= kMaxSongPosition) engine_.SetSongPosition(static_cast<int>(spp));
        state_.Spp.store(static_cast<std::uint16_t>(std::min<std::int64_t>(spp, 0xFFFF)));
        state_.SppRemainder.store(
            static_cast<std::uint16_t>((spp * kClocksPerSixteenth - total) / 10));
    }
    // Left alone while running, when the low byte holds tenths of a second instead of frames.
    if (!engineRunning_) TransportSmpte(conductor, state_, setup_);
    if (!locate) return;
    if (!AtSongStart() && hooks_.chase) hooks_.chase(0, measure, clockInMeasure_, true);
    engine_.Locate(measure, clockInMeasure_);
    engine_.ArmStart(0);
}

// Goes to the start of the measure before, even from the middle of one: measure 5, beat 3 becomes
// measure 4, beat 1. A fast step goes to the start of the song.
void Transport::StepRewind(bool fast) {
    state_.Beat.store(0);
    state_.BeatClock.store(0);
    const int measure = state_.Measure.load();
    state_.Measure.store(static_cast<std::uint16_t>(fast ? 0 : std::max(0, measure - 1)));
    // Also runs when the position was in the first measure already, so a rewind there still resets
    // the engine and the live values.
    if (state_.Measure.load() == 0) {
        RewindEngine();
        if (hooks_.resetLiveValues) hooks_.resetLiveValues();
    }
    Relocate(false);
    if (hooks_.refreshCounters) hooks_.refreshCounters();
}

// A fast step goes just past the last measure: a song of 12 measures ends up at index 12, shown as
// 13. Playing is refused there, but recording can begin.
void Transport::StepFastForward(bool fast) {
    state_.Beat.store(0);
    state_.BeatClock.store(0);
    const int measure = state_.Measure.load();
    // Index 9,998 (measure 9999) is the last the counters can show.
    const int to = fast ? state_.SongMeasureCount.load() : measure + 1;
    state_.Measure.store(static_cast<std::uint16_t>(std::min(to, kLastMeasureIndex)));
    Relocate(false);
    if (hooks_.refreshCounters) hooks_.refreshCounters();
}

// On a running internal clock this speeds up the tempo until FastForwardRelease. Otherwise it is
// one ordinary step, which TransportCommand ignores unless the transport is stopped.
void Transport::FastForwardStep() {
    if (engineRunning_ && setup_.SyncSource == kSyncInternal) {
        engine_.SetTempoOffset(kFastForwardTempoOffset);
        fastForwarding_ = true;
        return;
    }
    TransportCommand(kTransportFastForward, false);
}

void Transport::FastForwardRelease() {
    // The flag keeps a release after an ordinary step from touching the tempo. Without a
    // songTempoOffset hook the offset returns to 0.
    if (fastForwarding_) {
        engine_.SetTempoOffset(hooks_.songTempoOffset ? hooks_.songTempoOffset() : 0);
        fastForwarding_ = false;
    }
    if (!engineRunning_) Relocate(false);
    if (hooks_.refreshCounters) hooks_.refreshCounters();
}

// ---- Signals from the engine ------------------------------------------------------------------

void Transport::HandleEngineSignals() {
    if (state_.TakeSignal(kSignalExternalStart)) {
        // Locates and arms the engine before StartAll, because EngineStart does so only on the
        // internal clock.
        Relocate(true);
        // The end of the song is checked before the mode is set; StartAll would refuse the start
        // and leave the mode at playing.
        if (!engineRunning_ && state_.Measure.load() < state_.SongMeasureCount.load()) {
            state_.Mode.store(kModePlaying);
            StartAll(true);
        }
    }
    if (state_.TakeSignal(kSignalSongPosition)) Relocate(false);
    if (state_.TakeSignal(kSignalTimeCodeStart)) {
        const std::uint32_t code = engine_.GetTimeCode();
        SongConductor conductor = ConductorOf(tracks_);
        const SongPosition p = PositionAtSmpte(conductor, code, setup_);
        if (p.Measure >= state_.SongMeasureCount.load()) {
            Message(kTextTimeCodeBeyondEnd);
            // A start already made is undone completely, not left running in the program's eyes.
            if (engineRunning_)
                StopAll();
            else
                engine_.StopTransport();
        } else {
            // Comes first because it clamps the position and refreshes clockInMeasure_, which
            // AtSongStart, the chase and the locate then use.
            SetPosition(p.Measure, p.Clock);
            if (!AtSongStart() && hooks_.chase) hooks_.chase(0, p.Measure, clockInMeasure_, true);
            engine_.Locate(p.Measure, clockInMeasure_);
            // Armed with the received time code, where the other paths arm with 0.
            engine_.ArmStart(code);
            // A transport that already runs has only been moved to the new position and keeps its
            // mode.
            if (!engineRunning_) {
                state_.Mode.store(kModePlaying);
                StartAll(true);
            }
        }
    }
    if (state_.TakeSignal(kSignalSongEnd)) {
        // The transport has to be stopped before the play list moves on, as a new start is refused
        // while the engine runs.
        SongEnded();
        if (hooks_.advancePlayList) hooks_.advancePlayList();
    }
}

// ---- Counters ---------------------------------------------------------------------------------

std::string Transport::PositionText() const {
    // With key start on, the clock shows 0 for as long as the engine runs. Measure and beat are
    // shown from 1, the clock from 0.
    const int clock = engineRunning_ && keyStart_ ? 0 : state_.BeatClock.load();
    return FormatMbc(state_.Measure.load() + 1, state_.Beat.load() + 1, clock);
}

std::string Transport::TimeText() const {
    std::uint32_t smpte = state_.Smpte.load();
    if (engineRunning_) {
        // While running the frame byte holds tenths of a second.
        const int fps = SmpteFramesPerSecond(setup_);
        // Tenths become frames, rounded down: 5 tenths at 25 frames a second give 12. When
        // following time code the lowest bit is dropped, so 15 shows as 14.
        std::uint32_t frames = (smpte & 0xFF) * static_cast<std::uint32_t>(fps) / 10;
        if (setup_.SyncSource == kSyncTimeCode) frames &= ~1u;
        smpte = (smpte & 0xFFFFFF00u) | (frames & 0xFF);
    }
    return FormatSmpte(smpte);
}

std::string Transport::ThruText() const {
    std::string text(LoadText(kTextThru));
    text += state_.ThruPort.load() ? "B" : "A";
    // A channel number, counted from 1, is shown only for exactly this mask; other masks show a
    // dash.
    if (state_.ThruMask.load() == 0xF0)
        text += std::to_string(state_.ThruChannel.load() + 1);
    else
        text += "-";
    return text;
}

std::string Transport::SyncText() const {
    const int text = setup_.SyncSource == kSyncMidiClock  ? kTextSyncExternal
                     : setup_.SyncSource == kSyncTimeCode ? kTextSyncTimeCode
                                                          : kTextSyncInternal;
    return std::string(LoadText(text)) + std::string(LoadText(kTextSync));
}

// Starts from the value on display, with measure and beat counted from 1. A refused call leaves an
// edit in progress as it was.
bool Transport::BeginCounterEdit(int field) {
    if (engineRunning_ || keyStartWaiting_) return false;
    if (field < kTransportMeasureCounter || field > kTransportClockCounter) return false;
    editField_ = field;
    // Makes the first digit replace the shown value instead of being added to it.
    editTyped_ = false;
    editValue_ = field == kTransportMeasureCounter ? state_.Measure.load() + 1
                 : field == kTransportBeatCounter  ? state_.Beat.load() + 1
                                                   : state_.BeatClock.load();
    return true;
}

bool Transport::CounterKey(char key) {
    if (editField_ < 0) return false;
    const int measure = state_.Measure.load();
    const int cpb = ClocksPerBeat(measure);
    const int low = editField_ == kTransportClockCounter ? 0 : 1;
    // With 960 clocks to the measure and 240 to the beat, the beat runs from 1 to 4 and the clock
    // from 0 to 239.
    const int high = editField_ == kTransportMeasureCounter ? kLastMeasureIndex + 1
                     : editField_ == kTransportBeatCounter  ? ClocksPerMeasure(measure) / cpb
                                                            : cpb - 1;
    auto refuse = [&] {
        if (hooks_.beep) hooks_.beep();
        return false;
    };
    if (key >= '0' && key <= '9') {
        // With 7 on display, the keys 1 and 2 give 1 and then 12. A digit that would pass the
        // upper limit is refused and the value stays. A value under the lower limit, such as
        // measure 0, is accepted here and raised by ApplyCounterEdit.
        const int value = (editTyped_ ? editValue_ * 10 : 0) + (key - '0');
        if (value > high) return refuse();
        editValue_ = value;
        editTyped_ = true;
        return true;
    }
    switch (key) {
        case '\b':
            editValue_ /= 10;
            // Counts as typing, so the next digit is added to what is left: 12 becomes 1, then 5
            // makes 15.
            editTyped_ = true;
            return true;
        case '+':
            if (editValue_ + 1 > high) return refuse();
            ++editValue_;
            return true;
        case '-':
            if (editValue_ - 1 < low) return refuse();
            --editValue_;
            return true;
        case '.': {
            ApplyCounterEdit();
            // Needs the three counter commands to be numbered in a row as measure, beat, clock;
            // after the clock it goes round to the measure.
            const int next =
                editField_ == kTransportClockCounter ? kTransportMeasureCounter : editField_ + 1;
            return BeginCounterEdit(next);
        }
        case '\r':
            // Must come before the field is cleared, since the edit is applied to the field still
            // open.
            ApplyCounterEdit();
            editField_ = -1;
            return true;
        default:
            return refuse();
    }
}

// Only the edited field changes, but the other two are fitted to the measure chosen: going from
// beat 4 to a measure of three beats gives beat 3.
void Transport::ApplyCounterEdit() {
    int measure = state_.Measure.load();
    int beat = state_.Beat.load();
    int clock = state_.BeatClock.load();
    if (editField_ == kTransportMeasureCounter)
        measure = std::clamp(editValue_, 1, kLastMeasureIndex + 1) - 1;
    if (editField_ == kTransportBeatCounter) beat = std::max(1, editValue_) - 1;
    if (editField_ == kTransportClockCounter) clock = std::max(0, editValue_);
    // The beat and clock are clipped to the measure.
    const int cpb = ClocksPerBeat(measure);
    const int beats = std::max(1, ClocksPerMeasure(measure) / cpb);
    beat = std::min(beat, beats - 1);
    clock = std::min(clock, cpb - 1);
    state_.Measure.store(static_cast<std::uint16_t>(measure));
    state_.Beat.store(static_cast<std::uint16_t>(beat));
    state_.BeatClock.store(static_cast<std::uint16_t>(clock));
    Relocate(false);
    if (hooks_.refreshCounters) hooks_.refreshCounters();
}

// ---- Keys -------------------------------------------------------------------------------------

void Transport::TransportKey(Key key) {
    const bool stopped = !engineRunning_ && !keyStartWaiting_;
    switch (key) {
        case Key::Enter:
            // An open counter edit takes Enter for itself, so that finishing an edit does not
            // start a recording.
            if (editField_ >= 0)
                CounterKey('\r');
            else
                TransportCommand(kTransportRecord);
            return;
        case Key::Space:
            // Space resumes a paused song instead of stopping it, and also calls off a start that
            // waits for a chord.
            if (stopped)
                TransportCommand(kTransportPlay);
            else if (paused_)
                TransportCommand(kTransportPause);
            else
                TransportCommand(kTransportStop);
            return;
        case Key::Home:
            if (stopped) SetPosition(0, 0);
            return;
        case Key::End:
            // Goes just past the last measure, as the fast step forward does, but no further than
            // the counters can show.
            if (stopped)
                SetPosition(std::min<int>(state_.SongMeasureCount.load(), kLastMeasureIndex), 0);
            return;
        case Key::Left:
        case Key::Down:
            TransportCommand(kTransportRewind);
            return;
        case Key::Up:
        case Key::Right:
            TransportCommand(kTransportFastForward);
            return;
    }
}

void Transport::SetSwitches(bool keyStart, bool autoReturn, bool countIn) {
    // The wish for key start is dropped under an outside source, and the button shows what was
    // really set.
    keyStart_ = keyStart && setup_.SyncSource == kSyncInternal;
    autoReturn_ = autoReturn;
    countIn_ = countIn;
    Press(kTransportKeyStart, keyStart_);
    Press(kTransportAutoReturn, autoReturn_);
    Press(kTransportCountIn, countIn_);
}

void Transport::MidiKey(int action, bool doubleClick) {
    const bool running = engineRunning_ || keyStartWaiting_;
    // While the song runs or waits for a chord, only stop (1) and pause (5) get through.
    if (running && action != 1 && action != 5) return;
    switch (action) {
        case 0:
            TransportCommand(kTransportPlay);
            return;
        case 1:
            TransportCommand(kTransportStop);
            return;
        case 2:
            TransportCommand(kTransportRecord);
            return;
        case 3:
            TransportCommand(kTransportRewind, doubleClick);
            return;
        case 4:
            TransportCommand(kTransportFastForward, doubleClick);
            return;
        case 5:
            TransportCommand(kTransportPause);
            return;
        default:
            return;
    }
}

// Built at the first call and shared from then on. The record buffer hooks are in place before a
// caller can reach it.
Transport& TheTransport() {
    static Transport transport = [] {
        Transport t(EngineTransport(), GetTransportState(), GetSetupBlock(), GetTrackTable());
        UseSongRecordBuffer(t.Hooks());
        return t;
    }();
    return transport;
}

void TransportCommand(int command, bool fast) {
    TheTransport().TransportCommand(command, fast);
}

}  // namespace velmora
