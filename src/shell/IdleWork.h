#pragma once
// The idle work: what the program does between window messages, in a fixed order. It is the only
// reader of the engine's signal bits. The work of other parts of the program (the transport, the
// song play list, MIDI input, the conductor and marker refresh, memory housekeeping) is reached
// through the calls in IdleCalls, which those parts fill in; an empty call is skipped.
#include <cstdint>
#include <functional>

#include "shell/PlayedInput.h"
#include "shell/WindowRegistry.h"
#include "song/SharedBlocks.h"

namespace velmora {

struct IdleCalls {
    // Song play list: the song of a run ended; each pass (a wait for the next song ends at its
    // deadline); whether a run waits; a note or controller played while stopped (true: taken).
    std::function<void(std::int64_t nowMs)> PlayListSongEnded;
    std::function<void(std::int64_t nowMs)> PlayListIdle;
    std::function<bool()> PlayListWaiting;
    std::function<bool(const PlayedInput& input)> PlayListInput;
    // Transport.
    std::function<bool()> EngineRunning;
    std::function<void()> StopAll;
    // Handles and clears the sync signals that are set: with MIDI clock the song position and
    // the external start, with time code the time code start.
    std::function<void()> HandleSyncSignals;
    std::function<void(int message)> ShowMessage;
    // What else the engine reports: MCI markers it reached, a failure that stopped playing.
    std::function<void()> EngineNotices;
    // MIDI input while stopped: the record ring (-1 when empty), and where played chords,
    // program changes and controllers go besides the active editor.
    std::function<int()> ReadRecordByte;
    std::function<bool()> SysexLibrarianOpen;  // it reads the input itself
    std::function<bool()> MidiLearnOpen;
    // The MIDI-learn dialog gets message 1027 with kNoteOn (chord), kProgramChange or
    // kControlChange.
    std::function<void(int status, const PlayedInput& input)> SendMidiLearn;
    // A chord whose first key is one of the transport keys of the keyboard setup runs that
    // command; true when it did. The time is the pass's (two quick presses are a double click).
    std::function<bool(const PlayedInput& chord, std::int64_t nowMs)> TransportMidiKey;
    // MIDI input while running (the Stop and Pause keys, the key-start chord).
    std::function<void()> ScanRunningInput;
    std::function<void()> RefreshCounters;
    // The main window's caption follows the current song's title and whether it has changes.
    std::function<void()> RefreshCaption;
    std::function<void()> RefreshTimeCounter;
    std::function<bool()> FollowPlayback;
    std::function<void()> RefreshLiveValues;
    std::function<void(std::int64_t nowMs)> PunchLights;
    // A button blinks: the start waits for its chord.
    std::function<bool()> Blinking;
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
// Bytes of MIDI input read in one pass at most, so that a flood cannot hold up the windows.
inline constexpr int kInputBytesPerPass = 4096;

class IdleWork {
public:
    IdleWork(TransportState& transport, const SetupBlock& setup, WindowRegistry& windows,
             IdleCalls calls);

    // One pass, at the given monotonic time in milliseconds.
    void Run(std::int64_t nowMs);

    // Whether the next pass has something to do soon: the transport runs or records, a button
    // blinks, a song play list run waits for its next song.
    bool HasWork() const;

    int IdleCountdown() const { return idleCountdown_; }
    std::int64_t NextHousekeeping() const { return nextHousekeeping_; }

private:
    void ScanStoppedInput(int activeKind, std::int64_t nowMs);
    void HandPlayedInput(const PlayedInput& input, int activeKind, std::int64_t nowMs);
    void EngineSignals(std::int64_t nowMs);
    void FollowStep(int activeKind);
    bool Housekeeping(std::int64_t nowMs);

    TransportState& transport_;
    const SetupBlock& setup_;
    WindowRegistry& windows_;
    IdleCalls calls_;
    int idleCountdown_ = kIdlePassesPerConductorRefresh;
    std::int64_t nextHousekeeping_ = 0;
    int lastFollowMeasure_ = -1;
    PlayedInputScan scan_;
};

}  // namespace velmora
