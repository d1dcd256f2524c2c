#pragma once
// Transport control: every way of steering playback (the transport window's buttons and keys,
// MIDI keys, external sync, the song play list) ends in TransportCommand. Behind it StartAll,
// EngineStart, StopAll and Relocate drive the engine, and the counters' texts are made here.
// The window itself only draws the controls and calls these functions.
//
// The engine calls go through a TransportEngine so tests can watch them; what belongs to other
// parts of the program (message boxes, button faces, menus, MCI, the play list, chase, turning
// the recorded take into measures) goes through TransportHooks, each of which may be left empty.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "resources/TextIds.h"
#include "song/SharedBlocks.h"
#include "song/TrackRecord.h"

namespace velmora {

// Commands: the numbers of the window's controls.
enum TransportControl : int {
    kTransportStop = 0,
    kTransportPlay = 1,
    kTransportRecord = 2,
    kTransportPause = 3,
    kTransportRewind = 4,
    kTransportFastForward = 5,
    kTransportPunch = 6,
    kTransportKeyStart = 7,
    kTransportThru = 8,
    kTransportAutoReturn = 9,
    kTransportCountIn = 10,
    kTransportClick = 11,
    kTransportMeasureCounter = 12,
    kTransportBeatCounter = 13,
    kTransportClockCounter = 14,
    kTransportTimeCounter = 15,
    kTransportSync = 16,
};
inline constexpr int kTransportControls = 17;

// Texts the transport shows.

// The tempo offset that fast forward plays with while the button is held.
inline constexpr int kFastForwardTempoOffset = 600;
// The last measure index the transport moves to (shown as 9999).
inline constexpr int kLastMeasureIndex = 9998;

class TransportEngine {
public:
    virtual ~TransportEngine() = default;
    virtual void Locate(int measure, int clock) = 0;
    virtual void ArmStart(std::uint32_t timeCode) = 0;
    virtual void StartTransport() = 0;
    virtual void StopTransport() = 0;
    virtual void EndTransport() = 0;
    virtual void ResetEngine() = 0;
    virtual void RewindClock() = 0;
    virtual void RewindTracks() = 0;
    virtual void RewindChannels() = 0;
    virtual void PauseHold() = 0;
    virtual void PauseToggle() = 0;
    virtual void SetTempoOffset(int quarterNotesPerMinute) = 0;
    virtual void SetSongPosition(int sixteenths) = 0;
    virtual void ApplySync() = 0;
    virtual std::uint32_t GetTimeCode() = 0;
};

// The engine of engine/Engine.h.
TransportEngine& EngineTransport();

struct TransportHooks {
    std::function<void(int text)> showMessage;  // an error box with that text
    std::function<void(int control, bool pressed)> pressButton;
    std::function<void(bool playing)> greyPlayMenus;  // grey (true) or enable the commands
    std::function<bool()> mciControl;                 // MCI control is on
    std::function<void(const char* command)> sendMci;
    std::function<void()> endPlayList;      // a running song play list stops
    std::function<void()> advancePlayList;  // the song ended: next song
    std::function<void()> prepareMciMarkers;
    // Controllers chased before a start (from measure 0 up to the position) or after a stop
    // (from the position to the song's end, without programs); nothing when chase is off.
    std::function<void(int firstMeasure, int measure, int clock, bool programs)> chase;
    std::function<bool()> chaseAtStop;
    // Recording: punch ties protected at the start of a punch take and restored on every stop;
    // the take turned into measures from the start to the stop position (Mode 2 and 3 only).
    std::function<void()> protectPunchTies;
    std::function<void()> restorePunchTies;
    std::function<void(int measure, int clock)> translateRecording;
    std::function<void()> redrawRecordTracks;
    std::function<void()> refreshCounters;
    std::function<void()> refreshLiveValues;
    std::function<void()> resetLiveValues;
    std::function<bool()> openPunchDialog;  // true on OK
    std::function<bool()> openThruDialog;
    std::function<void()> openClickDialog;
    std::function<int()> songTempoOffset;  // the song's own offset (the Conductor window's)
    std::function<void(int milliseconds)> wait;
    std::function<void()> beep;
    std::function<void()> sendTimeCodePosition;
    // Record buffer sizing and use (song memory); left empty in tests.
    std::function<void(bool recording)> prepareRecordBuffer;
    std::function<void()> emptyRecordRing;
    std::function<void()> releaseRecordBuffer;
    std::function<void()> resetRecordBuffer;
};

// Fills the record buffer hooks with the song memory's record buffer (sized before a take,
// emptied before every start, given back after a take).
void UseSongRecordBuffer(TransportHooks& hooks);

struct TransportPosition {
    int Measure = 0;
    int Beat = 0;
    int BeatClock = 0;
    std::uint32_t Smpte = 0;
    friend bool operator==(const TransportPosition&, const TransportPosition&) = default;
};

class Transport {
public:
    Transport(TransportEngine& engine, TransportState& state, SetupBlock& setup,
              TrackRecord* tracks);

    TransportHooks& Hooks() { return hooks_; }

    // The command of a control; `fast` is a double click (or the fast form of a command).
    void TransportCommand(int command, bool fast = false);
    void StartAll(bool startEngine);
    void EngineStart();
    void StopAll();
    void Relocate(bool locate);
    // The engine reached the song's end: the transport stops as Stop stops it, with the media
    // devices closed when MCI control is on (a show played again opens them anew).
    void SongEnded();

    // The idle work's handling of the engine's signals (external start, song position, time
    // code start, song end); each handled bit is cleared.
    void HandleEngineSignals();
    // Key start: the chord that was played has been released; the start it held back goes.
    void KeyStartChordPlayed();
    // MIDI played while key start waits: the start goes when the first chord has been played
    // and every one of its keys released.
    void KeyStartInput(std::span<const std::uint8_t> message);
    // Fast forward held while playing (each repeat step) and released.
    void FastForwardStep();
    void FastForwardRelease();

    // Counters.
    [[nodiscard]] std::string PositionText() const;  // "0001:01:000"
    [[nodiscard]] std::string TimeText() const;      // "00:00:00:00"
    [[nodiscard]] std::string ThruText() const;      // "Thru\nA1"
    [[nodiscard]] std::string SyncText() const;      // "INT\nSync"

    // Typing into a counter field (12, 13 or 14) while stopped.
    bool BeginCounterEdit(int field);
    // Digits, Backspace ('\b'), '+', '-', '.' (next field); Enter ('\r') applies; false when the
    // key was refused (with a beep).
    bool CounterKey(char key);
    [[nodiscard]] int EditField() const { return editField_; }
    [[nodiscard]] int EditValue() const { return editValue_; }

    // Keys of the transport window and the main window.
    enum class Key { Enter, Space, Home, End, Left, Down, Up, Right };
    void TransportKey(Key key);
    // MIDI keys from the keyboard setup (message 1027): 0 Play, 1 Stop, 2 Record, 3 Rewind,
    // 4 Fast forward, 5 Pause.
    void MidiKey(int action, bool doubleClick);

    // Positions.
    void SetPosition(int measure, int clockInMeasure);
    [[nodiscard]] int ClockInMeasure() const { return clockInMeasure_; }
    [[nodiscard]] TransportPosition StartPosition() const { return startPosition_; }
    [[nodiscard]] int StartClockInMeasure() const;
    [[nodiscard]] TransportPosition StopPosition() const { return stopPosition_; }

    [[nodiscard]] bool EngineRunning() const { return engineRunning_; }
    [[nodiscard]] bool Paused() const { return paused_; }
    [[nodiscard]] bool PunchMode() const { return punchMode_; }
    [[nodiscard]] bool KeyStart() const { return keyStart_; }
    [[nodiscard]] bool KeyStartWaiting() const { return keyStartWaiting_; }
    [[nodiscard]] bool AutoReturn() const { return autoReturn_; }
    [[nodiscard]] bool CountIn() const { return countIn_; }
    // The three switches as the preferences keep them; key start stays off with external sync.
    void SetSwitches(bool keyStart, bool autoReturn, bool countIn);

private:
    [[nodiscard]] int ClocksPerBeat(int measure) const;
    [[nodiscard]] int ClocksPerMeasure(int measure) const;
    [[nodiscard]] int RecordTrackCount() const;
    [[nodiscard]] bool AtSongStart() const;
    void Press(int control, bool pressed);
    void Message(int text);
    // "close all" to the media devices while MCI control is on.
    void CloseMciDevices();
    void RewindEngine();
    void StepRewind(bool fast);
    void StepFastForward(bool fast);
    void ApplyCounterEdit();

    TransportEngine& engine_;
    TransportState& state_;
    SetupBlock& setup_;
    TrackRecord* tracks_;
    TransportHooks hooks_;

    bool engineRunning_ = false;
    bool paused_ = false;
    bool punchMode_ = false;
    bool keyStart_ = false;
    bool keyStartWaiting_ = false;  // Play pressed, the start waits for a chord
    int keysHeld_ = 0;
    bool chordBegun_ = false;
    bool autoReturn_ = false;
    bool countIn_ = false;
    bool fastForwarding_ = false;
    TransportPosition startPosition_;
    TransportPosition stopPosition_;
    int clockInMeasure_ = 0;
    std::uint64_t playBitsCleared_ = 0;  // record tracks whose Play bit the take switched off
    int editField_ = -1;
    int editValue_ = 0;
    bool editTyped_ = false;
};

// The program's transport: the engine of engine/Engine.h over the engine's shared blocks, with
// the song memory's record buffer. The window, the keys, MIDI keys, the idle work and the song
// play list all use this one.
Transport& TheTransport();
// TheTransport().TransportCommand(command, fast).
void TransportCommand(int command, bool fast = false);

}  // namespace velmora
