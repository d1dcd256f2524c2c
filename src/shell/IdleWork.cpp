/*
 * Performs one pass of background work per call to Run. A pass handles the engine's signals, reads
 * MIDI input according to whether the transport is stopped, refreshes displays, and ends with
 * either the conductor refresh or the housekeeping. Other parts are reached through the functions
 * in calls_, and the windows through messages sent by the registry. Between passes the object
 * keeps the countdown, the housekeeping deadline, the last measure sent and the state of the input
 * scan.
 */
#include "shell/IdleWork.h"

#include "song/MidiMessages.h"

namespace velmora {

namespace {

// Calling an empty std::function throws, so the test is what makes each entry of IdleCalls
// optional.
template <typename F, typename... A>
void Call(const F& f, A&&... args) {
    if (f) f(std::forward<A>(args)...);
}

template <typename R, typename F>
R Ask(const F& f, R otherwise) {
    return f ? f() : otherwise;
}

bool EditorFollowsPlayback(int kind) {
    return kind == kTrackEditor || kind == kEventEditor || kind == kPianoRoll ||
           kind == kGraphWindow || kind == kNotationEditor;
}

bool BecomesSelectionOwner(int kind) {
    return kind == kTrackEditor || kind == kEventEditor || kind == kPianoRoll ||
           kind == kGraphWindow || kind == kNotationEditor;
}

}  // namespace

IdleWork::IdleWork(TransportState& transport, const SetupBlock& setup, WindowRegistry& windows,
                   IdleCalls calls)
    : transport_(transport), setup_(setup), windows_(windows), calls_(std::move(calls)) {}

void IdleWork::Run(std::int64_t nowMs) {
    Call(calls_.PlayListIdle, nowMs);
    // Asked once, so that input and follow work in this pass agree on the active window.
    const int active = Ask(calls_.ActiveKind, kNoKind);
    EngineSignals(nowMs);
    Call(calls_.EngineNotices);

    // Read after EngineSignals, so a change of mode made there already counts in this pass.
    const bool stopped = transport_.Mode.load() == kModeStopped;
    if (stopped) {
        if (!Ask(calls_.SysexLibrarianOpen, false)) ScanStoppedInput(active, nowMs);
    } else if (setup_.SyncSource == kSyncInternal) {
        Call(calls_.ScanRunningInput);
    }
    Call(calls_.RefreshCounters);
    Call(calls_.RefreshCaption);
    if (active != kNoKind) FollowStep(active);
    Call(calls_.PunchLights, nowMs);

    // The countdown starts at 20: twenty passes go through Housekeeping and bring it to 0, then
    // the next one does the conductor refresh instead and starts over.
    if (idleCountdown_ <= 0) {
        Call(calls_.ConductorRefresh);
        idleCountdown_ = kIdlePassesPerConductorRefresh;
        return;
    }
    Housekeeping(nowMs);
    --idleCountdown_;
}

bool IdleWork::HasWork() const {
    return transport_.Mode.load() != kModeStopped || Ask(calls_.EngineRunning, false) ||
           Ask(calls_.Blinking, false) || Ask(calls_.PlayListWaiting, false);
}

void IdleWork::ScanStoppedInput(int activeKind, std::int64_t nowMs) {
    if (!calls_.ReadRecordByte) return;
    // Bytes beyond the limit wait for the next pass. As scan_ is a member, a message cut in two by
    // the limit is carried on there.
    for (int n = 0; n < kInputBytesPerPass; ++n) {
        const int byte = calls_.ReadRecordByte();
        if (byte < 0) return;
        if (std::optional<PlayedInput> input = scan_.Feed(static_cast<std::uint8_t>(byte)))
            HandPlayedInput(*input, activeKind, nowMs);
    }
}

// Offers the input to its takers in order of priority: play list, MIDI learn, transport keys,
// active window. The first that takes it ends the search; program changes and controllers go no
// further than MIDI learn.
void IdleWork::HandPlayedInput(const PlayedInput& input, int activeKind, std::int64_t nowMs) {
    if (calls_.PlayListInput && calls_.PlayListInput(input)) return;
    const bool learning = Ask(calls_.MidiLearnOpen, false) && calls_.SendMidiLearn;
    if (input.What != PlayedInput::Kind::Chord) {
        if (learning)
            calls_.SendMidiLearn(
                input.What == PlayedInput::Kind::ProgramChange ? kProgramChange : kControlChange,
                input);
        return;
    }
    if (learning) {
        calls_.SendMidiLearn(kNoteOn, input);
        return;
    }
    if (calls_.TransportMidiKey && calls_.TransportMidiKey(input, nowMs)) return;
    if (activeKind < 1) return;
    // Stored before the message is sent, since the message carries no chord itself.
    PlayedChord() = input.Chord;
    windows_.Send(activeKind, kMsgMidiInput, 0, -1);
}

void IdleWork::EngineSignals(std::int64_t nowMs) {
    // The engine is stopped before the play list hears of the end, so a next song begins from a
    // stopped transport.
    if (transport_.TakeSignal(kSignalSongEnd)) {
        if (Ask(calls_.EngineRunning, false)) Call(calls_.StopAll);
        Call(calls_.PlayListSongEnded, nowMs);
    }
    // Signals of a sync source that is not in use are dropped: kept, they would start the
    // transport long afterwards, when the source is switched.
    constexpr std::uint8_t kSyncSignals =
        kSignalExternalStart | kSignalSongPosition | kSignalTimeCodeStart;
    const std::uint8_t source = setup_.SyncSource;
    // With MIDI clock, song position and external start are kept and a time code start is dropped.
    // A source that is neither time code nor MIDI clock gives 0: all three signals are dropped and
    // the function returns below.
    const std::uint8_t inUse = source >= kSyncTimeCode ? kSignalTimeCodeStart
                               : source == kSyncMidiClock
                                   ? kSignalSongPosition | kSignalExternalStart
                                   : 0;
    transport_.TakeSignal(kSyncSignals & ~inUse);
    if ((transport_.SignalBits.load() & inUse) == 0) return;
    if (calls_.HandleSyncSignals)
        calls_.HandleSyncSignals();
    else
        transport_.TakeSignal(inUse);
}

void IdleWork::FollowStep(int activeKind) {
    if (Ask(calls_.EngineRunning, false)) Call(calls_.RefreshTimeCounter);
    if (Ask(calls_.FollowPlayback, false)) {
        Call(calls_.RefreshLiveValues);
        const int measure = transport_.Measure.load();
        // Editors hear of a measure once, when it changes, not on every pass.
        if (measure != lastFollowMeasure_) {
            lastFollowMeasure_ = measure;
            for (int kind = 0; kind < kKindCount; ++kind) {
                if (EditorFollowsPlayback(kind) && windows_.Record(kind).Open)
                    windows_.Send(kind, kMsgPlayPosition, 0, measure);
            }
        }
    } else {
        // Forgetting the measure makes a renewed follow send its position even if it has not
        // moved: 12 sent, follow off and on again, 12 is sent once more.
        lastFollowMeasure_ = -1;
    }
    if (BecomesSelectionOwner(activeKind)) windows_.Send(activeKind, kMsgBecomeSelectionOwner);
}

// The deadline starts at 0, so the first call normally runs. After a run at 1000 ms, a call at
// 1499 does nothing and one at 1500 runs again. Counting from now instead of the old deadline
// prevents a burst of runs after a long gap.
bool IdleWork::Housekeeping(std::int64_t nowMs) {
    if (nowMs < nextHousekeeping_) return false;
    nextHousekeeping_ = nowMs + kHousekeepingMs;
    Call(calls_.MemoryHousekeeping);
    return true;
}

}  // namespace velmora
