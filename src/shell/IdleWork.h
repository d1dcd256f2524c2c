#pragma once
// The idle work: what the program does between window messages, in a fixed order. It is the only
// reader of the engine's signal bits. The work of other parts of the program (the transport, the
// song play list, MIDI input, the conductor and marker refresh, memory housekeeping) is reached
// through the calls in IdleCalls, which those parts fill in; an empty call is skipped.
#include <cstdint>
#include <functional>

#include "engine/SharedBlocks.h"
#include "shell/WindowRegistry.h"

namespace velmora {

struct IdleCalls {
    // Song play list.
    std::function<bool()> PlayListPlaying;
    std::function<int()> PlayListPauseMs;  // pause between songs
    std::function<void()> AdvancePlayList;
    // Transport.
    std::function<bool()> EngineRunning;
    std::function<void()> StopAll;
    // Handles and clears the sync signals that are set: with MIDI clock the song position and
    // the external start, with time code the time code start.
    std::function<void()> HandleSyncSignals;
    std::function<void(int message)> ShowMessage;
    // What else the engine reports: MCI markers it reached, a failure that stopped playing.
    std::function<void()> EngineNotices;
    // MIDI input while stopped (chords, program changes, controllers), and while running.
    std::function<void(int activeKind)> ScanStoppedInput;
    std::function<void()> ScanRunningInput;
    std::function<void()> RefreshCounters;
    std::function<void()> RefreshTimeCounter;
    std::function<bool()> FollowPlayback;
    std::function<void()> RefreshLiveValues;
    std::function<void(std::int64_t nowMs)> PunchLights;
    // Every 20 passes: conductor values, the Conductor window, marker re-timing.
    std::function<void()> ConductorRefresh;
    // Every 500 ms: empty heap chunks go back to the system and the Memory window is redrawn
    // when the free memory changed.
    std::function<void()> MemoryHousekeeping;
    // Which kind's window is active (kNoKind when none of the program's windows is).
    std::function<int()> ActiveKind;
};

inline constexpr int kIdlePassesPerConductorRefresh = 20;
inline constexpr int kHousekeepingMs = 500;

class IdleWork {
public:
    IdleWork(TransportState& transport, const SetupBlock& setup, WindowRegistry& windows,
             IdleCalls calls);

    // One pass, at the given monotonic time in milliseconds.
    void Run(std::int64_t nowMs);

    // A song play list advance waiting for its pause to pass.
    bool PlayListPending() const { return playListPending_; }
    std::int64_t PlayListDue() const { return playListDue_; }
    int IdleCountdown() const { return idleCountdown_; }
    std::int64_t NextHousekeeping() const { return nextHousekeeping_; }

private:
    void PlayListStep(std::int64_t nowMs);
    void EngineSignals(std::int64_t nowMs);
    void FollowStep(int activeKind);
    bool Housekeeping(std::int64_t nowMs);

    TransportState& transport_;
    const SetupBlock& setup_;
    WindowRegistry& windows_;
    IdleCalls calls_;
    bool playListPending_ = false;
    std::int64_t playListDue_ = 0;
    int idleCountdown_ = kIdlePassesPerConductorRefresh;
    std::int64_t nextHousekeeping_ = 0;
    int lastFollowMeasure_ = -1;
};

}  // namespace velmora
