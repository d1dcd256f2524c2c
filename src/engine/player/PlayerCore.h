#pragma once
// The player: plays the song straight from song memory, on whatever clock it is given. It is a
// deterministic step function: Advance(now) sends every message due at or before `now` (in
// microseconds on the caller's clock) with its exact due time, so the real-time thread, offline
// rendering and tests all get the same messages at the same due times.
//
// What it follows: the track switches and record fields (play, solo, loop, channel and port,
// program, volume or controller value sent at the start), the conductor's tempo map with the
// tempo offset, continued notes (a piece continued from the previous measure sends no note-on,
// a piece continuing into the next sends no note-off at its end), removed events (skipped), the
// edit hold of every list it reads, and MCI markers. It keeps TransportState's position current,
// raises the song-end signal, sends MIDI clock and time code on the sync ports, and follows
// external MIDI clock or time code when the setup says so.
//
// Not thread-safe by itself: the engine calls it under one lock from both threads.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/player/ExternalSync.h"
#include "engine/player/MarkerNotices.h"
#include "engine/player/TimeCodeMessages.h"
#include "platform/midi/MidiOutput.h"
#include "song/MarkerRecord.h"
#include "song/SharedBlocks.h"
#include "song/TimeBase.h"
#include "song/TrackRecord.h"

namespace velmora {

// The metronome's sound: on the first beat of a measure the bar click, on the others the beat
// click, each on its own port (0 A, 1 B) and channel (0-based) with its pitch, velocity and
// length.
struct ClickVoice {
    std::uint8_t port = 0;
    std::uint8_t channel = 9;  // channel 10
    std::uint8_t note = 33;
    std::uint8_t velocity = 127;
    int lengthClocks = 30;
};
struct ClickSound {
    ClickVoice accent{0, 9, 33, 127, 30};
    ClickVoice beat{0, 9, 34, 64, 30};
};

// The last measure (0-based) a take may reach: songs hold at most 9,999 measures.
inline constexpr int kLastRecordedMeasure = 9998;

class PlayerCore {
public:
    PlayerCore(TrackRecord* trackTable, TransportState& transport, const SetupBlock& setup,
               LiveValues& live);
    PlayerCore(const PlayerCore&) = delete;
    PlayerCore& operator=(const PlayerCore&) = delete;

    // The device behind port 0 (A) or 1 (B) and the device port it plays on; null = no device
    // (messages for that port are dropped).
    void SetPort(int port, midi::MidiOutput* device, midi::MidiPort devicePort);
    [[nodiscard]] midi::MidiOutput* PortDevice(int port) const {
        return port == 0 || port == 1 ? device_[port] : nullptr;
    }
    void SetClickSound(const ClickSound& click) { click_ = click; }
    // What a track on a mixer line plays: its volume (the start value and the volume
    // controller's events) goes to the line whose table entry is the track's Program. Empty: such
    // tracks stay silent.
    using MixerLevel = std::function<void(int entry, int volume)>;
    void SetMixerLevel(MixerLevel level) { mixerLevel_ = std::move(level); }
    // The marker list to watch (sorted by measure and clock), valid until the next call; the
    // engine hands it over before every Advance. Reached MCI markers are posted as copies.
    void SetMarkers(const MarkerRecord* markers, int count);
    void SetNotify(bool on) { notify_ = on; }
    MarkerNotices& Notices() { return notices_; }

    // Where the next start plays from. While running: plays on from there.
    void Locate(int measure, int clock);
    // The time code a time-code start waits for (0 with MIDI clock).
    void ArmStart(std::uint32_t timeCode) { armedTimeCode_ = timeCode; }
    // Starts at the located position: sends the tracks' programs and volumes, the sync start
    // and, with a count-in, one measure of clicks before the song. With external sync it waits
    // for the master.
    void Start(std::int64_t nowMicros);
    // Stops: note-offs for every sounding note, all-notes-off on every channel used, MIDI stop.
    void Stop(std::int64_t nowMicros);
    [[nodiscard]] bool Running() const { return running_; }
    // Past the song's end (or the stop position): nothing more will play.
    [[nodiscard]] bool Ended() const { return ended_; }
    // When the song's end (or the stop position) was reached, on the player's clock.
    [[nodiscard]] double EndedAt() const { return endedAt_; }

    // Sends everything due at or before nowMicros and brings the position up to date.
    void Advance(std::int64_t nowMicros);
    // Due time of the first message Advance left for later (INFINITY: none scheduled).
    [[nodiscard]] double NextDue() const { return nextDue_; }
    // Waiting for an external master (MIDI clock or time code) to start or go on.
    [[nodiscard]] bool WaitingForMaster() const { return waitingForMaster_; }

    void SetTempoOffset(int quarterNotesPerMinute, std::int64_t nowMicros);
    [[nodiscard]] int TempoOffset() const { return tempoOffset_; }
    void SetPaused(bool paused, std::int64_t nowMicros);
    [[nodiscard]] bool Paused() const { return paused_; }
    // Releases every sounding note (pause).
    void ReleaseNotes(std::int64_t nowMicros) { ReleaseAll(static_cast<double>(nowMicros), false); }
    // When the start position plays (after the count-in), on the player's clock.
    [[nodiscard]] double StartMicros() const { return startMicros_; }
    // Clocks played since the start position (0 before it, during a count-in), for the time
    // stamps of recorded data.
    [[nodiscard]] std::int64_t ClocksSinceStart(std::int64_t nowMicros) const;
    // Releases the notes a track has sounding (it was muted by solo or its output changed).
    void SilenceTrack(int track, std::int64_t nowMicros);
    // All notes off and controllers reset on every channel the player used; forgets them.
    void ResetChannels(std::int64_t nowMicros);
    void SetSongPosition(int sixteenths);
    // Playing stops (as at the song's end) on reaching this position; nothing = the song's end.
    void SetStopPosition(std::optional<SongPosition> position);

    // External sync: a MIDI clock, song position, start/continue/stop or time code message
    // arriving from the sync input (engine/player/ExternalSync.cpp).
    void ReceiveSync(std::int64_t arrivalMicros, std::span<const std::uint8_t> bytes);
    [[nodiscard]] std::uint32_t ReceivedTimeCode() const { return sync_.receivedTimeCode; }

    // The message of the failure that stopped playing (a device that went away), or "".
    [[nodiscard]] const std::string& Failure() const { return failure_; }
    void ClearFailure() { failure_.clear(); }

    // Notes sounding now (for checks).
    [[nodiscard]] int SoundingCount() const { return static_cast<int>(sounding_.size()); }

private:
    struct TrackCursor {
        SongRef block = kNullRef;  // this track's block for the current measure, null = none
        int offset = 0;            // byte offset of the next event in the block's data
        std::uint32_t edits = 0;   // TrackEditCount when the cursor was placed
        int measure = -1;          // song measure the cursor was placed for
        int index = -1;            // the track measure that block is (loops repeat them)
        bool placed = false;
    };
    struct Sounding {
        int track;  // -1 for clicks
        std::uint8_t port, channel, pitch, rawStatus, offVelocity;
        std::int64_t endClock;  // absolute; -1 while the note continues into a later measure
    };
    struct Timed {  // messages due at a time rather than a clock (count-in clicks)
        double due;
        std::uint8_t port, bytes[3], length;
    };

    // Conductor.
    [[nodiscard]] ConductorRecord& ConductorRec() const;
    bool LoadMeasure(int measure);
    void PlaceAt(SongPosition position, double startMicros);
    [[nodiscard]] bool ExternalClock() const { return setup_.SyncSource == kSyncMidiClock; }
    [[nodiscard]] bool ExternalTimeCode() const { return setup_.SyncSource == kSyncTimeCode; }
    // A tempo of the measure being played: its clock, its whole tempo and its exact
    // microseconds per quarter.
    struct TempoPoint {
        int Clock = 0;
        int Tempo = 120;
        std::uint32_t Micros = 500000;
    };
    [[nodiscard]] double UsPerClock(const TempoPoint& tempo) const;
    [[nodiscard]] const TempoPoint& TempoAt(int clock) const;
    [[nodiscard]] double MicrosBetween(int from, int to) const;  // clocks of the current measure
    [[nodiscard]] double TimeOfClock(int clock) const;           // clock of the current measure
    [[nodiscard]] int ClockAtTime(double micros) const;
    [[nodiscard]] int ReachedClock(double micros) const;  // the last clock whose time has come
    void Reanchor(int clock, double micros);

    // Tracks.
    [[nodiscard]] bool TrackAudible(const TrackRecord& r) const;
    [[nodiscard]] bool MixerLinePlays(const TrackRecord& r) const;
    [[nodiscard]] SongRef TrackBlock(const TrackRecord& r, int measure) const;
    void PlaceCursor(int track);
    int PeekTrack(int track);  // next event clock in this measure, or INT32_MAX
    void PlayTrackAt(int track, int clock, double due);
    void PlayEvent(int track, const TrackRecord& r, const std::uint8_t* e, int clock, double due);
    void StartTrackValues(double due);

    // Output.
    bool Send(int port, std::span<const std::uint8_t> bytes, double due);
    void SendSync(std::span<const std::uint8_t> bytes, double due);
    [[nodiscard]] bool SyncOut() const;
    void NoteOff(const Sounding& s, double due);
    void ReleaseAll(double due, bool allNotesOff);
    void Fail(const std::string& message, double due);

    // Steps.
    int NextClock();
    bool StepOnce(double now);
    void AddTimed(double due, int port, std::span<const std::uint8_t> bytes);
    void FreezeForMaster(double due);
    void FinishSong(double due);
    // While recording the clock runs on past the song's end (in the last measure's meter and
    // tempo) until the transport stops, so that a take longer than the song keeps its timing.
    [[nodiscard]] bool RecordsPastTheEnd() const;
    void UpdatePosition(double now);
    void SendTimeCodeDue(double now);
    void StartTimeCode(double due);
    [[nodiscard]] double NextTimeCodeDue() const;
    void FollowTimeCode(double arrival);

    TrackRecord* table_;
    TransportState& transport_;
    const SetupBlock& setup_;
    LiveValues& live_;
    midi::MidiOutput* device_[2] = {nullptr, nullptr};
    midi::MidiPort devicePort_[2] = {midi::MidiPort::A, midi::MidiPort::B};
    ClickSound click_;
    MixerLevel mixerLevel_;
    const MarkerRecord* markers_ = nullptr;
    std::size_t markerCount_ = 0;
    std::size_t nextMarker_ = 0;
    bool notify_ = true;
    MarkerNotices notices_;

    // Position.
    SongPosition located_;
    std::uint32_t armedTimeCode_ = 0;
    int spp_ = -1;  // sixteenths set by SetSongPosition since the last locate, -1 = none
    std::optional<std::int64_t> stopClock_;
    std::optional<SongPosition> stopPosition_;
    bool running_ = false;
    bool ended_ = false;
    bool paused_ = false;
    double pausedAt_ = 0;
    int tempoOffset_ = 0;

    // The measure being played.
    int measure_ = 0;
    std::int64_t measureStart_ = 0;  // absolute clock of its clock 0
    int clock_ = 0;                  // next clock to play in it
    int cpb_ = 240, cpm_ = 960;
    TempoPoint tempo_;  // at clock 0
    std::vector<TempoPoint> changes_;
    SongRef conductorBlock_ = kNullRef;
    int conductorIndex_ = -1;  // measure number of conductorBlock_ (-1 = the template)
    std::uint32_t conductorEdits_ = 0;
    bool conductorPlaced_ = false;
    int anchorClock_ = 0;  // a clock of this measure and its time
    double anchorMicros_ = 0;
    double songSecondsAtStart_ = 0;  // time from the song's start to the start position
    double startMicros_ = 0;         // when the start position played
    std::int64_t startClock_ = 0;    // absolute clock of the start position

    TrackCursor cursors_[kTrackCount];
    std::vector<Sounding> sounding_;
    std::vector<Timed> timed_;                // kept sorted by due
    std::uint32_t usedChannels_[2] = {0, 0};  // bit per channel
    std::int64_t nextTick_ = 0;               // absolute clock of the next MIDI clock
    bool stopSent_ = true;

    // Time code out.
    std::int64_t tcFrame_ = 0;  // real frame of the run being sent
    int tcPiece_ = 0;
    double tcFrameMicros_ = 0;  // when tcFrame_ began
    bool tcOn_ = false;

    // External sync in.
    bool waitingForMaster_ = false;
    ExternalSync sync_;  // what is known of the master (engine/player/ExternalSync.cpp)

    std::string failure_;
    bool failing_ = false;
    double lastNow_ = 0;
    double nextDue_ = 0;
    double endedAt_ = 0;
};

}  // namespace velmora
