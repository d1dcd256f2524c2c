/*
 * Plays a song in small steps: Advance repeats StepOnce until nothing more is due, and a step
 * handles the earliest of a timed message, a time code piece or the next song clock. Clocks count
 * within the current measure; an anchor pair of clock and microseconds, together with the
 * measure's tempo points, turns them into times and back. Track and conductor lists are read
 * inside their hold, and remembered places are checked against edit counts, so editing can go on
 * during play. Start places the position first, then plays, joins a master already going or waits
 * for one.
 */
#include "engine/player/PlayerCore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/Engine.h"
#include "engine/player/PlayerShared.h"
#include "song/EditHold.h"
#include "song/ExactTempo.h"
#include "song/MidiMessages.h"
#include "song/SharedBlocks.h"
#include "song/Smpte.h"

namespace velmora {

using namespace player;

namespace {

// Larger than any clock of a measure, so std::min passes over a track that has nothing to play.
constexpr int kNone = INT_MAX;
// Times are sums of clock lengths in floating point; a clock due this close to now counts as due.
constexpr double kTimeSlack = 1e-3;

// Low byte first and at any alignment: the bytes 0x34 0x12 give 0x1234.
std::uint16_t Word(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Enters the hold of a list for as long as the object lives, if the list is not held.
class ListVisit {
public:
    // The entry can be refused, so a caller has to test Inside() before it reads the list; the
    // destructor leaves only a hold that was really entered.
    explicit ListVisit(int list) : list_(list), inside_(EngineEnterTrack(list)) {}
    ~ListVisit() {
        if (inside_) EngineLeaveTrack(list_);
    }
    // A copy would leave the same hold a second time.
    ListVisit(const ListVisit&) = delete;
    ListVisit& operator=(const ListVisit&) = delete;
    [[nodiscard]] bool Inside() const { return inside_; }

private:
    int list_;
    bool inside_;
};

}  // namespace

PlayerCore::PlayerCore(TrackRecord* trackTable, TransportState& transport, const SetupBlock& setup,
                       LiveValues& live)
    : table_(trackTable), transport_(transport), setup_(setup), live_(live) {
    // Room set aside here lets the playing steps add notes and messages without allocating, as
    // long as the counts stay within it.
    sounding_.reserve(512);
    timed_.reserve(64);
    changes_.reserve(16);
}

void PlayerCore::SetPort(int port, midi::MidiOutput* device, midi::MidiPort devicePort) {
    if (port != 0 && port != 1) return;
    device_[port] = device;
    devicePort_[port] = devicePort;
}

// Keeps the pointer and not a copy, so the array has to stay valid until it is replaced. A null
// array or a negative count gives no markers.
void PlayerCore::SetMarkers(const MarkerRecord* markers, int count) {
    markers_ = markers;
    markerCount_ =
        markers == nullptr ? 0 : static_cast<std::size_t>(std::clamp(count, 0, kMaxMarkers));
    nextMarker_ = 0;
    // Finds the first marker not before the current position, which relies on the array being
    // sorted by measure and clock. At measure 4 clock 96, a marker on exactly that clock is still
    // to come.
    while (nextMarker_ < markerCount_ &&
           (markers_[nextMarker_].Measure < measure_ ||
            (markers_[nextMarker_].Measure == measure_ && markers_[nextMarker_].Clock < clock_)))
        ++nextMarker_;
}

// ---- Conductor --------------------------------------------------------------------------------

ConductorRecord& PlayerCore::ConductorRec() const {
    // The conductor takes up one entry of the track table but has a layout of its own, hence the
    // cast. Callers enter the hold of kConductorList before reading through it.
    return *reinterpret_cast<ConductorRecord*>(table_ + kConductorList);
}

// Takes over the tempo, measure length, beat length and tempo changes of a measure. False means
// the conductor is held by someone else and nothing here was changed, so the caller can simply try
// again.
bool PlayerCore::LoadMeasure(int measure) {
    ListVisit visit(kConductorList);
    if (!visit.Inside()) return false;
    ConductorRecord& rec = ConductorRec();
    const std::uint32_t edits = TrackEditCount(kConductorList);
    const MeasureBlock* block = nullptr;
    // The walk goes on from the block found last time if the list is unedited and the measure does
    // not lie before that block. After an edit the remembered reference may no longer belong to
    // the list, so the walk starts again at the template, which counts as index -1.
    if (conductorPlaced_ && edits == conductorEdits_ && conductorIndex_ <= measure) {
        block = conductorIndex_ < 0 ? &rec.Template : RefTo<MeasureBlock>(conductorBlock_);
    } else {
        block = &rec.Template;
        conductorIndex_ = -1;
    }
    // Beyond the song's end the last measure stays in force.
    while (conductorIndex_ < measure) {
        const MeasureBlock* next = RefTo<MeasureBlock>(block->Next);
        if (next == nullptr) break;
        block = next;
        ++conductorIndex_;
    }
    conductorBlock_ = conductorIndex_ < 0 ? kNullRef : PointerToRef(block);
    conductorEdits_ = edits;
    conductorPlaced_ = true;

    const ConductorMeasure* c = ConductorData(block);
    tempo_ = {0, ClampTempo(c->Tempo), TempoPointMicros(block, 0)};
    // Neither value may be zero, because cpb_ is a divisor in UpdatePosition, NextClock and
    // StepOnce. A missing beat length makes the whole measure one beat.
    cpm_ = std::max<int>(1, c->ClocksPerMeasure);
    cpb_ = c->ClocksPerBeat > 0 ? c->ClocksPerBeat : cpm_;
    changes_.clear();
    if (c->HasTempoChanges && block->DataLength > kConductorDataLength) {
        const std::uint8_t* p = block->Data() + kConductorDataLength;
        const std::uint8_t* end = block->Data() + block->DataLength;
        int last = 0;
        // A point is four bytes, a clock word and a tempo word. Kept clocks rise strictly and lie
        // inside the measure, because TempoAt and MicrosBetween stop at the first later point: 96,
        // 96, 192 in a measure of 384 keeps 96 and 192. The counter also moves over ignored
        // entries, so it stays the entry's place in the block.
        for (int point = 1; p + 4 <= end; p += 4, ++point) {
            const int clock = Word(p);
            if (clock == kEventEnd) break;
            if (clock <= last || clock >= cpm_) continue;  // out of order: ignored
            changes_.push_back({clock, ClampTempo(Word(p + 2)), TempoPointMicros(block, point)});
            last = clock;
        }
    }
    return true;
}

// A clock length taken from the MIDI clock master wins; while it is still 0, as after Start, the
// song's own tempo applies. Under time code the offset is left out.
double PlayerCore::UsPerClock(const TempoPoint& tempo) const {
    if (ExternalClock() && sync_.usPerClock > 0) return sync_.usPerClock;
    const int offset = ExternalTimeCode() ? 0 : tempoOffset_;
    // Without an offset a tempo plays exactly as kept; an offset acts on the whole tempo.
    if (offset == 0) return tempo.Micros / static_cast<double>(kClocksPerQuarter);
    return 250000.0 / EffectiveTempo(tempo.Tempo, offset);
}

// A change applies from its own clock on: with changes at 96 and 192, clock 95 still has the
// measure's first tempo and clock 96 has the first change.
const PlayerCore::TempoPoint& PlayerCore::TempoAt(int clock) const {
    const TempoPoint* tempo = &tempo_;
    for (const TempoPoint& ch : changes_) {
        if (ch.Clock > clock) break;
        tempo = &ch;
    }
    return *tempo;
}

// Adds up the stretches between tempo changes, each at its own tempo. With 5000 microseconds a
// clock before a change at 96 and 2500 after it, going from 90 to 100 takes 6 * 5000 + 4 * 2500 =
// 40000. Swapped limits give the same sum with a minus sign.
double PlayerCore::MicrosBetween(int from, int to) const {
    if (to < from) return -MicrosBetween(to, from);
    double sum = 0;
    int clock = from;
    const TempoPoint* tempo = &TempoAt(from);
    for (const TempoPoint& ch : changes_) {
        if (ch.Clock <= from) continue;
        if (ch.Clock >= to) break;
        sum += (ch.Clock - clock) * UsPerClock(*tempo);
        clock = ch.Clock;
        tempo = &ch;
    }
    return sum + (to - clock) * UsPerClock(*tempo);
}

// Valid for clocks of the loaded measure, as changes_ covers no other. Clock cpm_ gives the time
// at which the next measure begins.
double PlayerCore::TimeOfClock(int clock) const {
    return anchorMicros_ + MicrosBetween(anchorClock_, clock);
}

// The reverse of TimeOfClock: passes over whole tempo stretches while their end has been reached,
// then takes whole clocks at the tempo left. The result lies between the anchor and cpm_.
int PlayerCore::ClockAtTime(double micros) const {
    if (micros <= anchorMicros_) return anchorClock_;
    int clock = anchorClock_;
    double time = anchorMicros_;
    const TempoPoint* tempo = &TempoAt(anchorClock_);
    for (const TempoPoint& ch : changes_) {
        if (ch.Clock <= anchorClock_) continue;
        const double end = time + (ch.Clock - clock) * UsPerClock(*tempo);
        if (micros < end) break;
        time = end;
        clock = ch.Clock;
        tempo = &ch;
    }
    const double steps = std::floor((micros - time) / UsPerClock(*tempo));
    // The limit is applied before the conversion, so that a time far ahead cannot overflow the
    // int.
    return static_cast<int>(std::min<double>(cpm_, clock + steps));
}

// Moves the estimate until it fits TimeOfClock. If ClockAtTime says 95 but clock 96 lies just
// 0.0005 microseconds ahead, the second loop moves on to 96, as StepOnce would with the same
// slack.
int PlayerCore::ReachedClock(double micros) const {
    // ClockAtTime works in steps of clocks; its rounding must agree with TimeOfClock exactly.
    int c = ClockAtTime(micros);
    while (c > anchorClock_ && TimeOfClock(c) > micros + kTimeSlack) --c;
    while (c < cpm_ && TimeOfClock(c + 1) <= micros + kTimeSlack) ++c;
    return c;
}

// The two values have to belong together, since later times are measured from this pair.
void PlayerCore::Reanchor(int clock, double micros) {
    anchorClock_ = clock;
    anchorMicros_ = micros;
}

// ---- Position ---------------------------------------------------------------------------------

void PlayerCore::Locate(int measure, int clock) {
    // Negative values become 0, and the place is kept for the next Start. This also drops a
    // position given by SetSongPosition, so that call has to come after this one.
    located_ = {std::max(0, measure), std::max(0, clock)};
    spp_ = -1;
    if (running_) {
        // Plays on from the new place at once.
        ReleaseAll(lastNow_, false);
        ended_ = false;
        PlaceAt(located_, lastNow_);
        startMicros_ = lastNow_;
        if (tcOn_) StartTimeCode(lastNow_);
    }
}

// Moves everything that depends on the position: absolute clocks, elapsed seconds, measure,
// anchor, track cursors, next MIDI clock and next marker. If the conductor cannot be entered, the
// absolute start, the seconds and the stop clock keep their earlier values.
void PlayerCore::PlaceAt(SongPosition position, double startMicros) {
    // Makes LoadMeasure search from the template rather than from the block of the old place.
    conductorPlaced_ = false;
    if (EnterSoon(kConductorList)) {
        SongConductor conductor(ConductorRec());
        measureStart_ = AbsoluteClock(conductor, {position.Measure, 0});
        songSecondsAtStart_ =
            SongSeconds(conductor, position, ExternalTimeCode() ? 0 : tempoOffset_);
        stopClock_.reset();
        if (stopPosition_) stopClock_ = AbsoluteClock(conductor, *stopPosition_);
        EngineLeaveTrack(kConductorList);
    }
    measure_ = position.Measure;
    // The program finishes a conductor edit quickly; should it hold on, the values in force stay.
    for (int i = 0; i < 100000 && !LoadMeasure(measure_); ++i) std::this_thread::yield();
    // A clock past the end is moved to the measure's last clock, 383 in a measure of 384; it does
    // not carry over into the next measure.
    clock_ = std::min(position.Clock, cpm_ - 1);
    Reanchor(clock_, startMicros);
    for (TrackCursor& c : cursors_) c = TrackCursor{};
    const std::int64_t here = measureStart_ + clock_;
    // MIDI clocks fall on the song position sent before a continue: the next sixteenth.
    const std::int64_t sixteenths = (here + kClocksPerSixteenth - 1) / kClocksPerSixteenth;
    // Rounds up to a whole sixteenth. If a sixteenth had 60 clocks, position 60 would stay and 61
    // would become 120.
    nextTick_ = sixteenths * kClocksPerSixteenth;
    // Same array, but the next marker is looked up again, which needs the new measure_ and clock_
    // to be set already.
    SetMarkers(markers_, static_cast<int>(markerCount_));
}

// Zero while stopped, waiting for a master or counting in; during a pause the count stands at the
// moment of pausing. With the measure starting at 768, clock 96 reached and a start at 480, the
// result is 384.
std::int64_t PlayerCore::ClocksSinceStart(std::int64_t nowMicros) const {
    if (!running_ || waitingForMaster_) return 0;
    const double now = paused_ ? pausedAt_ : static_cast<double>(nowMicros);
    if (now < startMicros_) return 0;
    // The clock whose time has come, as the position counts it: a message played exactly on a
    // clock's time is stamped with that clock, not the one before.
    return std::max<std::int64_t>(0, measureStart_ + ReachedClock(now) - startClock_);
}

// Replaces the pointer that Start would work out from nextTick_ before a continue; a negative
// value goes back to working it out.
void PlayerCore::SetSongPosition(int sixteenths) {
    spp_ = sixteenths;
}

// Takes effect when PlaceAt next turns it into stopClock_, so a song already playing keeps its
// stop clock until it is placed again.
void PlayerCore::SetStopPosition(std::optional<SongPosition> position) {
    stopPosition_ = position;
}

// Publishes the position through the transport's atomics. Before the song's first clock, during a
// pause or while waiting for a master it shows clock_ instead of working a clock out from the
// time.
void PlayerCore::UpdatePosition(double now) {
    if (!running_ || ended_) return;
    int clock = clock_;
    if (!paused_ && !waitingForMaster_ && now >= startMicros_) clock = ReachedClock(now);
    // Both clock_ and ReachedClock can equal cpm_ when the next measure has not been entered yet;
    // the position shown then stays on this measure's last clock.
    clock = std::clamp(clock, 0, cpm_ - 1);
    transport_.Measure.store(static_cast<std::uint16_t>(measure_));
    transport_.Beat.store(static_cast<std::uint16_t>(clock / cpb_));
    transport_.BeatClock.store(static_cast<std::uint16_t>(clock % cpb_));
    double ms = songSecondsAtStart_ * 1000.0;
    // The elapsed time follows real time since the start, not the clocks. SetPaused moves
    // startMicros_ on by the length of a pause, so paused time is not counted.
    if (now > startMicros_ && !waitingForMaster_)
        ms += (std::min(now, paused_ ? pausedAt_ : now) - startMicros_) / 1000.0;
    const auto whole = static_cast<std::int64_t>(ms);
    // While running the frame byte holds tenths of a second.
    const std::uint32_t label = SmpteAtMilliseconds(whole, setup_);
    // At 12345 milliseconds this is 345 / 100 = 3, which takes the place of the label's lowest
    // byte.
    const std::uint32_t tenths = static_cast<std::uint32_t>((whole % 1000) / 100);
    transport_.Smpte.store((label & 0xFFFFFF00u) | tenths);
}

// ---- Start and stop ---------------------------------------------------------------------------

void PlayerCore::AddTimed(double due, int port, std::span<const std::uint8_t> bytes) {
    // Keeps a message of up to three bytes until StepOnce finds it due; anything longer is cut to
    // three.
    Timed t{due,
            static_cast<std::uint8_t>(port),
            {0, 0, 0},
            static_cast<std::uint8_t>(std::min<std::size_t>(bytes.size(), 3))};
    std::memcpy(t.bytes, bytes.data(), t.length);
    // Messages with equal times stay in the order they were added. Start relies on this to get a
    // song position pointer out before its continue.
    auto at = std::upper_bound(timed_.begin(), timed_.end(), due,
                               [](double d, const Timed& x) { return d < x.due; });
    timed_.insert(at, t);
}

// Does nothing while already running. PlaceAt has to come first, as the count-in needs the tempo
// and beat of the start measure; the anchor is then moved to the end of the count-in. After that
// the song either ends at once, joins a master, waits for one or sends its own sync.
void PlayerCore::Start(std::int64_t nowMicros) {
    if (running_) return;
    const double now = static_cast<double>(nowMicros);
    lastNow_ = now;
    ended_ = false;
    paused_ = false;
    stopSent_ = false;
    // Fail acts once until this is cleared, so a new start can report a failure again.
    failing_ = false;
    failure_.clear();
    sounding_.clear();
    timed_.clear();
    tcOn_ = false;
    waitingForMaster_ = false;
    sync_.timeCodeSignalled = false;
    sync_.tickClock = -1;
    sync_.usPerClock = 0;

    PlaceAt(located_, now);
    double songStart = now;
    const int countIn = transport_.CountInClocks.load();
    if (countIn > 0 && setup_.SyncSource == kSyncInternal) {
        // One measure of clicks at the start measure's tempo, then the song.
        const double us = UsPerClock(TempoAt(clock_));
        // A count-in of 384 clocks with 96 to a beat gives clicks at 0, 96, 192 and 288, the first
        // accented, and the song begins at 384.
        for (int beat = 0; beat * cpb_ < countIn; ++beat) {
            const double at = now + beat * cpb_ * us;
            const ClickVoice& v = beat == 0 ? click_.accent : click_.beat;
            const std::uint8_t on[3] = {ChannelStatus(kNoteOn, v.channel), v.note, v.velocity};
            const std::uint8_t off[3] = {ChannelStatus(kNoteOff, v.channel), v.note, 0};
            AddTimed(at, v.port, on);
            // A click is cut to one beat at most, so it ends no later than the next one begins.
            AddTimed(at + std::min(v.lengthClocks, cpb_) * us, v.port, off);
        }
        songStart = now + countIn * us;
    }
    // PlaceAt tied clock_ to now; the same clock now belongs to the end of the count-in, so no
    // song clock is due while the clicks go out.
    Reanchor(clock_, songStart);
    startMicros_ = songStart;
    startClock_ = measureStart_ + clock_;
    StartTrackValues(now);
    running_ = true;

    // Nothing is left to play from here. The player still counts as running, but ended, until Stop
    // is called.
    if ((measure_ >= transport_.SongMeasureCount.load() && !RecordsPastTheEnd()) ||
        (stopClock_ && *stopClock_ <= measureStart_ + clock_)) {
        FinishSong(now);
        return;
    }
    // The first tick stands for the starting position itself, so five ticks put the master four
    // MIDI clocks further on, not five.
    if (ExternalClock() && sync_.masterGoing && sync_.masterTicks > 0) {
        // The master's clocks came before the start: join it where its last clock put it (its
        // first clock after the start or continue marks the position it started from).
        const std::int64_t at = sync_.masterClock + (sync_.masterTicks - 1) * kClocksPerMidiClock;
        sync_.masterTicks = 0;
        SongPosition p{};
        if (EnterSoon(kConductorList)) {
            SongConductor conductor(ConductorRec());
            p = PositionAtClock(conductor, at);
            EngineLeaveTrack(kConductorList);
        }
        if (p.Measure >= transport_.SongMeasureCount.load()) {
            FinishSong(now);
            return;
        }
        // Anchored at the arrival of the last tick rather than at now, so that the Advance below
        // catches up on the time since then.
        PlaceAt(p, sync_.lastTickArrival);
        startMicros_ = sync_.lastTickArrival;
        startClock_ = measureStart_ + clock_;
        sync_.tickClock = startClock_;
        Advance(nowMicros);
        return;
    }
    // While waitingForMaster_ is set StepOnce looks for no song clock, though timed messages still
    // go out.
    if (ExternalClock() || ExternalTimeCode()) {
        sync_.masterTicks = 0;
        waitingForMaster_ = true;  // the master's first clock or time code starts the song
        transport_.SyncPending.store(1);
        return;
    }
    if (SyncOut()) {
        const bool atStart = measureStart_ + clock_ == 0;
        // At the very beginning of the song a start is sent in any case; elsewhere the transport
        // chooses, and a continue is preceded by a song position pointer.
        const std::uint8_t message =
            atStart
                ? kMidiStart
                : static_cast<std::uint8_t>(
                      transport_.StartMessage.load() == kMidiStart ? kMidiStart : kMidiContinue);
        for (int port = 0; port < 2; ++port) {
            if (!(setup_.SendSync & (1 << port))) continue;
            if (message == kMidiContinue) {
                const int spp =
                    spp_ >= 0 ? spp_ : static_cast<int>(nextTick_ / kClocksPerSixteenth);
                // A place too far on for the pointer gets the continue alone.
                if (spp <= kMaxSongPosition) {
                    // The low seven bits go first: position 300 is sent as 44 and 2.
                    const std::uint8_t pointer[3] = {kSongPosition,
                                                     static_cast<std::uint8_t>(spp & 0x7F),
                                                     static_cast<std::uint8_t>((spp >> 7) & 0x7F)};
                    AddTimed(songStart, port, pointer);
                }
            }
            const std::uint8_t start[1] = {message};
            AddTimed(songStart, port, start);
        }
        // With the next tick at 0, NextClock makes the first MIDI clock due together with the
        // first song clock, even if the song starts between sixteenths.
        if (message == kMidiStart) nextTick_ = 0;
        StartTimeCode(songStart);
    }
}

// Sends the tracks' programs and levels ahead of the first notes. The record counts from 1, so a
// volume of 101 goes out as 100, and values outside 1 to 128, such as 0, send nothing. Tracks held
// by an edit are passed over.
void PlayerCore::StartTrackValues(double due) {
    for (int t = 0; t < kTrackCount; ++t) {
        ListVisit visit(t);
        if (!visit.Inside()) continue;
        const TrackRecord& r = table_[t];
        if (MixerLinePlays(r)) {
            if (r.Volume >= 1 && r.Volume <= 128) {
                mixerLevel_(r.Program, r.Volume - 1);
                live_.Track[t].store(static_cast<std::uint8_t>(r.Volume - 1));
            }
            continue;
        }
        if (!TrackAudible(r) || r.Channel < 1 || r.Channel > 16) continue;
        const int port = r.Port & 1;
        const auto ch = static_cast<std::uint8_t>(r.Channel - 1);
        if (r.Program >= 1 && r.Program <= 128) {
            const std::uint8_t m[2] = {ChannelStatus(kProgramChange, ch),
                                       static_cast<std::uint8_t>(r.Program - 1)};
            Send(port, m, due);
        }
        // Controller 0 in the record stands for the default volume controller. Another controller
        // takes its value from ControllerValue, and numbers from 120 up are left out because MIDI
        // reserves them for channel mode messages such as all notes off.
        if (r.VolumeController == kDefaultVolumeController || r.VolumeController == 0) {
            if (r.Volume >= 1 && r.Volume <= 128) {
                const std::uint8_t m[3] = {ChannelStatus(kControlChange, ch),
                                           kDefaultVolumeController,
                                           static_cast<std::uint8_t>(r.Volume - 1)};
                Send(port, m, due);
                live_.Track[t].store(m[2]);
            }
        } else if (r.ControllerValue >= 1 && r.ControllerValue <= 128 && r.VolumeController < 120) {
            const std::uint8_t m[3] = {ChannelStatus(kControlChange, ch), r.VolumeController,
                                       static_cast<std::uint8_t>(r.ControllerValue - 1)};
            Send(port, m, due);
            live_.Track[t].store(m[2]);
        }
    }
}

// Works from any running state, also paused, waiting or ended. Clicks that have not begun are
// dropped with timed_, sounding notes are released, and then the sync stop goes out.
void PlayerCore::Stop(std::int64_t nowMicros) {
    const double now = static_cast<double>(nowMicros);
    lastNow_ = now;
    if (!running_) return;
    // Clicks of a count-in still waiting to end.
    for (const Timed& t : timed_)
        if (StatusKind(t.bytes[0]) == kNoteOff) Send(t.port, std::span(t.bytes, t.length), now);
    timed_.clear();
    ReleaseAll(now, true);
    if (SyncOut() && !stopSent_) {
        const std::uint8_t stop[1] = {kMidiStop};
        SendSync(stop, now);
    }
    stopSent_ = true;
    running_ = false;
    paused_ = false;
    waitingForMaster_ = false;
    tcOn_ = false;
    sync_.timeCodeSignalled = false;
    transport_.SyncPending.store(0);
}

// While recording, StepOnce lets the song go on past its last measure, up to kLastRecordedMeasure.
bool PlayerCore::RecordsPastTheEnd() const {
    return transport_.Mode.load() >= kModeRecording;
}

// Leaves running_ set: ended_ alone halts the steps and the position. The sync stop message is
// left to Stop, which the program can call on seeing the signal.
void PlayerCore::FinishSong(double due) {
    ReleaseAll(due, false);
    ended_ = true;
    endedAt_ = due;
    tcOn_ = false;
    transport_.RaiseSignal(kSignalSongEnd);
}

// The order matters: first everything due is played at the old tempo, then the anchor moves, and
// only then does the offset change. Changed earlier, it would also stretch or shrink the clocks
// already passed, and the song would jump.
void PlayerCore::SetTempoOffset(int quarterNotesPerMinute, std::int64_t nowMicros) {
    if (running_ && !paused_ && !waitingForMaster_ && !ended_) {
        // The new tempo counts from the last clock already reached.
        Advance(nowMicros);
        // Not past clock_, so that no unplayed clock is left behind, and not before the present
        // anchor.
        const int reached =
            std::max(anchorClock_, std::min(ReachedClock(static_cast<double>(nowMicros)), clock_));
        Reanchor(reached, TimeOfClock(reached));
    }
    tempoOffset_ = quarterNotesPerMinute;
}

// A repeated call with the same state does nothing. Pausing stops the steps; resuming moves the
// kept times on by the length of the pause. Note ends are kept as clocks, so they move along with
// the anchor.
void PlayerCore::SetPaused(bool paused, std::int64_t nowMicros) {
    const double now = static_cast<double>(nowMicros);
    if (!running_ || paused == paused_) return;
    if (paused) {
        // Has to come before paused_ is set, because StepOnce does nothing during a pause.
        Advance(nowMicros);
        paused_ = true;
        pausedAt_ = now;
        if (SyncOut()) {
            const std::uint8_t stop[1] = {kMidiStop};
            SendSync(stop, now);
        }
        return;
    }
    // Paused at 2000000 and resumed at 5000000, a message due at 2100000 becomes due at 5100000.
    // All of timed_ moves by the same amount, so it stays sorted.
    const double shift = now - pausedAt_;
    anchorMicros_ += shift;
    startMicros_ += shift;
    tcFrameMicros_ += shift;
    for (Timed& t : timed_) t.due += shift;
    paused_ = false;
    if (SyncOut()) {
        const std::uint8_t go[1] = {kMidiContinue};
        SendSync(go, now);
    }
}

// Sends the note-offs of one track at once. Clicks carry track -1 and so are not touched by a
// track's number.
void PlayerCore::SilenceTrack(int track, std::int64_t nowMicros) {
    const double now = static_cast<double>(nowMicros);
    for (std::size_t i = 0; i < sounding_.size();) {
        if (sounding_[i].track == track) {
            NoteOff(sounding_[i], now);
            sounding_.erase(sounding_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// Reaches just the channels that had a message since the last reset; bit 0 of usedChannels_ is the
// first channel.
void PlayerCore::ResetChannels(std::int64_t nowMicros) {
    const double now = static_cast<double>(nowMicros);
    ReleaseAll(now, false);
    for (int port = 0; port < 2; ++port) {
        for (int ch = 0; ch < 16; ++ch) {
            if (!(usedChannels_[port] & (1u << ch))) continue;
            const std::uint8_t off[3] = {ChannelStatus(kControlChange, ch), kAllNotesOff, 0};
            const std::uint8_t reset[3] = {ChannelStatus(kControlChange, ch), kResetAllControllers,
                                           0};
            Send(port, off, now);
            Send(port, reset, now);
        }
        // Cleared after the sends, since Send marks the channel again for the two controllers.
        usedChannels_[port] = 0;
    }
}

// ---- Output -----------------------------------------------------------------------------------

bool PlayerCore::Send(int port, std::span<const std::uint8_t> bytes, double due) {
    // False when the port has no device, the message is empty or the device refused it. Times are
    // rounded to whole microseconds, and system exclusive messages take the device's way for long
    // ones.
    midi::MidiOutput* dev = PortDevice(port);
    if (dev == nullptr || bytes.empty()) return false;
    const auto at = static_cast<std::int64_t>(std::llround(due));
    const bool ok = bytes[0] == kSysexStart ? dev->SendLong(devicePort_[port], bytes, at)
                                            : dev->SendShort(devicePort_[port], bytes, at);
    // Marked even if the device refused the message, so a later all notes off still covers the
    // channel.
    if (IsChannelStatus(bytes[0])) usedChannels_[port] |= 1u << StatusChannel(bytes[0]);
    // A refused message alone does not end the song; the device has to report itself failed.
    if (!ok && dev->Failed()) Fail(dev->LastError(), due);
    return ok;
}

// With an external source no sync goes out, whatever ports SendSync names.
bool PlayerCore::SyncOut() const {
    return setup_.SyncSource == kSyncInternal && (setup_.SendSync & 3) != 0;
}

// Bit 0 is port 0 and bit 1 is port 1: a value of 2 reaches port 1 alone.
void PlayerCore::SendSync(std::span<const std::uint8_t> bytes, double due) {
    for (int port = 0; port < 2; ++port)
        if (setup_.SendSync & (1 << port)) Send(port, bytes, due);
}

// Uses the port and channel the note began on, so a track whose channel is changed meanwhile still
// gets its old note released.
void PlayerCore::NoteOff(const Sounding& s, double due) {
    const std::uint8_t m[3] = {ChannelStatus(kNoteOff, s.channel), s.pitch, s.offVelocity};
    Send(s.port, m, due);
}

// The list is emptied before anything is sent, because a send that fails calls Fail, which comes
// back here; that inner call then finds no notes and cannot disturb the loop. With allNotesOff the
// used channels also get the all notes off controller.
void PlayerCore::ReleaseAll(double due, bool allNotesOff) {
    std::vector<Sounding> notes;
    notes.swap(sounding_);
    for (const Sounding& s : notes) NoteOff(s, due);
    notes.clear();
    sounding_.swap(notes);  // keeps the reserved room
    if (!allNotesOff) return;
    for (int port = 0; port < 2; ++port) {
        for (int ch = 0; ch < 16; ++ch) {
            if (!(usedChannels_[port] & (1u << ch))) continue;
            const std::uint8_t m[3] = {ChannelStatus(kControlChange, ch), kAllNotesOff, 0};
            Send(port, m, due);
        }
    }
}

// failing_ is set before anything else, as the sends below can fail too and would otherwise call
// this again without end. The song ends the same way as in FinishSong, with the signal raised.
void PlayerCore::Fail(const std::string& message, double due) {
    if (failing_) return;
    failing_ = true;
    failure_ = message.empty() ? std::string("The MIDI output device stopped working.") : message;
    // Whatever still works gets its notes released.
    for (Timed& t : timed_)
        if (StatusKind(t.bytes[0]) == kNoteOff) Send(t.port, std::span(t.bytes, t.length), due);
    timed_.clear();
    ReleaseAll(due, true);
    ended_ = true;
    tcOn_ = false;
    transport_.RaiseSignal(kSignalSongEnd);
}

// ---- Tracks -----------------------------------------------------------------------------------

bool PlayerCore::TrackAudible(const TrackRecord& r) const {
    // Once any solo counts, tracks without solo fall silent. Mixer lines are answered by
    // MixerLinePlays instead.
    if (!(r.Flags & kTrackPlay) || (r.Port & kPortMixerLine)) return false;
    return transport_.SoloCount.load() == 0 || r.Solo != 0;
}

// Also requires the mixerLevel_ callback to be set, which lets the callers use it without a test
// of their own.
bool PlayerCore::MixerLinePlays(const TrackRecord& r) const {
    if (!(r.Flags & kTrackPlay) || !(r.Port & kPortMixerLine) || !mixerLevel_) return false;
    return transport_.SoloCount.load() == 0 || r.Solo != 0;
}

// A looping track repeats its own measures: with 4 of them, song measure 9 plays block 9 % 4 = 1.
// Without a loop there is nothing past the last measure. The caller holds the track.
SongRef PlayerCore::TrackBlock(const TrackRecord& r, int measure) const {
    const int count = r.MeasureCount;
    if (count == 0 || measure < 0) return kNullRef;
    int k = measure;
    if (k >= count) {
        if (!r.Loop) return kNullRef;
        k %= count;
    }
    SongRef ref = r.FirstMeasure;
    for (int i = 0; i < k && ref != kNullRef; ++i) ref = RefTo<MeasureBlock>(ref)->Next;
    return ref;
}

// Finds the block that plays in measure_ and the first event not before clock_. The caller holds
// the track, and the edit count is kept so that later calls notice a change.
void PlayerCore::PlaceCursor(int track) {
    TrackCursor& c = cursors_[track];
    const TrackRecord& r = table_[track];
    const std::uint32_t edits = TrackEditCount(track);
    const int count = r.MeasureCount;
    int k = -1;
    if (count > 0 && measure_ >= 0)
        k = measure_ < count ? measure_ : (r.Loop ? measure_ % count : -1);
    // The step to the next block is allowed only when the list is unedited and both the song
    // measure and the block index went up by one. A loop going from block 3 back to 0 is searched
    // from the first block.
    if (c.placed && c.edits == edits && c.measure == measure_ - 1 && k == c.index + 1 &&
        c.block != kNullRef) {
        c.block = RefTo<MeasureBlock>(c.block)->Next;  // the usual step: the next block
    } else {
        c.block = k < 0 ? kNullRef : TrackBlock(r, measure_);
    }
    c.index = k;
    c.edits = edits;
    c.measure = measure_;
    c.placed = true;
    c.offset = 0;
    if (c.block == kNullRef) return;
    const MeasureBlock* b = RefTo<MeasureBlock>(c.block);
    const std::uint8_t* data = b->Data();
    const int length = b->DataLength;
    while (c.offset + 2 <= length) {
        const std::uint8_t* e = data + c.offset;
        if (IsEventEnd(e) || EventTime(e) >= clock_) break;
        // With two bytes left there is no status byte to take a size from; adding the whole length
        // ends the loop.
        const int size = c.offset + 3 <= length ? EventSize(e) : length;
        c.offset += size;
    }
}

// Gives the clock of the track's next event without playing it. The cursor moves over events that
// are not live or lie before clock_, but stops at the one found, so PlayTrackAt meets it again.
int PlayerCore::PeekTrack(int track) {
    ListVisit visit(track);
    if (!visit.Inside()) return kNone;  // held by an edit: skipped for now
    TrackCursor& c = cursors_[track];
    if (!c.placed || c.measure != measure_ || c.edits != TrackEditCount(track)) PlaceCursor(track);
    if (c.block == kNullRef || !(TrackAudible(table_[track]) || MixerLinePlays(table_[track])))
        return kNone;
    const MeasureBlock* b = RefTo<MeasureBlock>(c.block);
    const std::uint8_t* data = b->Data();
    const int length = b->DataLength;
    while (c.offset + 3 <= length) {
        const std::uint8_t* e = data + c.offset;
        if (IsEventEnd(e)) return kNone;
        const int size = EventSize(e);
        if (c.offset + size > length) return kNone;  // a damaged measure ends here
        if (IsLive(e) && EventTime(e) >= clock_) return EventTime(e);
        c.offset += size;
    }
    return kNone;
}

// The track was let go after PeekTrack, so an edit may have come in between; the cursor is then
// placed anew. Events of an inaudible track are passed without a sound, so it goes on from the
// present place when it is heard again.
void PlayerCore::PlayTrackAt(int track, int clock, double due) {
    ListVisit visit(track);
    if (!visit.Inside()) return;
    TrackCursor& c = cursors_[track];
    if (!c.placed || c.measure != measure_ || c.edits != TrackEditCount(track)) PlaceCursor(track);
    if (c.block == kNullRef) return;
    const TrackRecord& r = table_[track];
    const bool audible = TrackAudible(r) || MixerLinePlays(r);
    const MeasureBlock* b = RefTo<MeasureBlock>(c.block);
    const std::uint8_t* data = b->Data();
    const int length = b->DataLength;
    while (c.offset + 3 <= length) {
        const std::uint8_t* e = data + c.offset;
        if (IsEventEnd(e) || EventTime(e) > clock) return;
        const int size = EventSize(e);
        if (c.offset + size > length) return;
        // clock_ is the first clock not yet played, so an event that falls before it, as after a
        // hold, is passed over instead of sounding late.
        if (audible && IsLive(e) && EventTime(e) >= clock_)
            PlayEvent(track, r, e, EventTime(e), due);
        c.offset += size;
    }
}

void PlayerCore::PlayEvent(int track, const TrackRecord& r, const std::uint8_t* e, int clock,
                           double due) {
    const std::uint8_t status = e[2];
    if (r.Port & kPortMixerLine) {
        // A mixer line has a level and nothing else: only the volume controller reaches it.
        if ((status & 0xF0) == 0xB0 && (e[3] & 0x7F) == kDefaultVolumeController) {
            mixerLevel_(r.Program, e[4] & 0x7F);
            live_.Track[track].store(static_cast<std::uint8_t>(e[4] & 0x7F));
        }
        return;
    }
    // The track's channel takes the place of the event's own; a value outside 1 to 16 leaves the
    // channel from the status byte.
    const std::uint8_t ch = (r.Channel >= 1 && r.Channel <= 16)
                                ? static_cast<std::uint8_t>(r.Channel - 1)
                                : StatusChannel(status);
    const int port = r.Port & 1;
    if (IsNoteStatus(status)) {
        NoteEvent n;
        // An event can begin at any byte, so it is copied out rather than read through a cast
        // pointer.
        std::memcpy(&n, e, sizeof n);
        const std::uint8_t pitch = n.Pitch & 0x7F;
        // Counted from the song's start, so a note can outlast its measure: measure start 768,
        // clock 96 and duration 480 end at 1344.
        const std::int64_t end = measureStart_ + clock + n.Duration;
        const bool continues = (n.Attribute & kContinuesToNext) != 0;
        // A later part of a tied note sends nothing. It finds the sounding note still open, with
        // endClock -1, and gives it an end, or leaves it open if another part follows. If play
        // began in the middle of the tie there is no open note, and the part stays silent.
        if (n.Attribute & kContinuedFromPrevious) {
            for (Sounding& s : sounding_) {
                if (s.track == track && s.pitch == pitch && s.rawStatus == status &&
                    s.endClock < 0) {
                    s.endClock = continues ? -1 : end;
                    s.offVelocity = n.OffVelocity & 0x7F;
                    break;
                }
            }
            return;
        }
        // The velocity is at least 1, because a MIDI note-on with velocity 0 means a note-off.
        const std::uint8_t m[3] = {ChannelStatus(kNoteOn, ch), pitch,
                                   static_cast<std::uint8_t>(std::max(1, n.OnVelocity & 0x7F))};
        if (!Send(port, m, due)) return;  // no device, or it failed: nothing sounds
        sounding_.push_back({track, static_cast<std::uint8_t>(port), ch, pitch, status,
                             static_cast<std::uint8_t>(n.OffVelocity & 0x7F),
                             continues ? -1 : end});
        return;
    }
    // Data bytes are cut to seven bits so that none can pass for a status byte, and the length
    // follows the kind: a program change goes out as two bytes, a controller as three. A value for
    // the track's volume controller is also put into live_.
    const std::uint8_t kind = StatusKind(status);
    if (kind < kKeyPressure || kind > kPitchBend) return;  // not a channel message: never sent
    const std::uint8_t m[3] = {ChannelStatus(kind, ch), static_cast<std::uint8_t>(e[3] & 0x7F),
                               static_cast<std::uint8_t>(e[4] & 0x7F)};
    const std::size_t size = 1 + ChannelDataBytes(status);
    Send(port, std::span(m, size), due);
    if (kind == kControlChange &&
        m[1] == (r.VolumeController == 0 ? kDefaultVolumeController : r.VolumeController))
        live_.Track[track].store(m[2]);
}

// ---- Steps ------------------------------------------------------------------------------------

int PlayerCore::NextClock() {
    // Gives the nearest clock of this measure at which something happens. With nothing else to do
    // that is cpm_, which StepOnce takes as the end of the measure.
    int next = cpm_;
    for (int t = 0; t < kTrackCount; ++t) next = std::min(next, PeekTrack(t));
    // An end in a later measure exceeds cpm_ and does not count yet. An end before clock_ can come
    // out here, and StepOnce then sends note-offs only.
    for (const Sounding& s : sounding_)
        if (s.endClock >= 0)
            next = static_cast<int>(std::min<std::int64_t>(next, s.endClock - measureStart_));
    if (SyncOut() && !waitingForMaster_)
        next = static_cast<int>(std::min<std::int64_t>(
            next, std::max<std::int64_t>(nextTick_ - measureStart_, clock_)));
    if (transport_.ClickOn.load()) {
        // Rounds clock_ up to a beat: with 96 clocks to a beat, 96 stays and 97 becomes 192. A
        // beat at cpm_ is left to the next measure's clock 0.
        const int beat = (clock_ + cpb_ - 1) / cpb_ * cpb_;
        if (beat < cpm_) next = std::min(next, beat);
    }
    while (nextMarker_ < markerCount_ && markers_[nextMarker_].Measure < measure_) ++nextMarker_;
    if (nextMarker_ < markerCount_ && markers_[nextMarker_].Measure == measure_)
        next = std::min(next, std::max<int>(markers_[nextMarker_].Clock, clock_));
    // A stop clock before this measure is negative here and is ignored.
    if (stopClock_) {
        const std::int64_t rel = *stopClock_ - measureStart_;
        if (rel >= 0 && rel < next) next = static_cast<int>(rel);
    }
    return next;
}

// Does one thing that is due by now and returns true, so callers repeat it until it returns false.
// nextDue_ then holds the time of what comes next, or infinity when nothing is planned.
bool PlayerCore::StepOnce(double now) {
    nextDue_ = INFINITY;
    if (!running_ || ended_ || paused_) return false;
    const double tcDue = NextTimeCodeDue();
    const double timedDue = timed_.empty() ? INFINITY : timed_.front().due;
    int next = waitingForMaster_ ? kNone : NextClock();
    // If a MIDI clock were 10 song clocks, a last tick at 480 would let 480 to 489 play and keep
    // 490 for the next tick. The end of the measure is not held back this way.
    if (next != kNone && ExternalClock() && next < cpm_) {
        // Following MIDI clock: nothing beyond the clock the master has reached.
        if (measureStart_ + next >= sync_.tickClock + kClocksPerMidiClock) next = kNone;
    }
    const double due = next == kNone ? INFINITY : TimeOfClock(next);
    const double earliest = std::min({due, tcDue, timedDue});
    nextDue_ = earliest;
    if (earliest > now + kTimeSlack || earliest == INFINITY) return false;
    // At equal times the timed messages go first, so the position pointer and start message leave
    // before the first MIDI clock of the song.
    if (timedDue <= due && timedDue <= tcDue) {
        const Timed t = timed_.front();
        timed_.erase(timed_.begin());
        Send(t.port, std::span(t.bytes, t.length), t.due);
        return true;
    }
    if (tcDue <= due) {
        SendTimeCodeDue(tcDue);
        return true;
    }
    const std::int64_t abs = measureStart_ + next;
    // Tested before anything at this clock is played, so events on the stop clock itself do not
    // sound.
    if (stopClock_ && abs >= *stopClock_) {
        FinishSong(due);
        return true;
    }
    if (next >= cpm_) {
        // The end of the measure: on to the next one, or the song's end.
        if (measure_ + 1 >= transport_.SongMeasureCount.load() &&
            (!RecordsPastTheEnd() || measure_ + 1 > kLastRecordedMeasure)) {
            FinishSong(due);
            return true;
        }
        // LoadMeasure overwrites cpm_, but the absolute start has to grow by the length of the
        // measure just finished. If the load fails, nothing has moved yet and the same step is
        // tried again.
        const int oldCpm = cpm_;
        if (!LoadMeasure(measure_ + 1)) return false;  // the conductor is being edited: next step
        ++measure_;
        measureStart_ += oldCpm;
        clock_ = 0;
        // The new clock 0 takes the end time worked out with the old measure's tempos, so the
        // measures join without a gap.
        Reanchor(0, due);
        return true;
    }
    // Everything at this clock: note-offs first, then MIDI clock, click, the tracks in order,
    // markers.
    for (std::size_t i = 0; i < sounding_.size();) {
        // A note repeated on the clock where the previous one ends is released before it sounds
        // again; in the other order the note-off would cut the new note.
        if (sounding_[i].endClock >= 0 && sounding_[i].endClock <= abs) {
            NoteOff(sounding_[i], due);
            sounding_.erase(sounding_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (!running_ || ended_) return false;  // a device failed
    // False when the step was for an overdue note-off alone; clocks already played are not played
    // a second time.
    if (next >= clock_) {
        // One MIDI clock goes out even when nextTick_ lags several behind, as the loop moves it
        // beyond this clock.
        if (SyncOut() && nextTick_ <= abs) {
            const std::uint8_t tick[1] = {kMidiClock};
            SendSync(tick, due);
            while (nextTick_ <= abs) nextTick_ += kClocksPerMidiClock;
        }
        if (transport_.ClickOn.load() && next % cpb_ == 0) {
            const ClickVoice& v = next == 0 ? click_.accent : click_.beat;
            const std::uint8_t on[3] = {ChannelStatus(kNoteOn, v.channel), v.note, v.velocity};
            Send(v.port, on, due);
            // Kept with the song's notes so that its note-off comes by the same way; track -1
            // keeps it apart from the tracks.
            sounding_.push_back({-1, v.port, v.channel, v.note, on[0], 0, abs + v.lengthClocks});
        }
        // Ends early when a device fails, since Fail sets ended_.
        for (int t = 0; t < kTrackCount && running_ && !ended_; ++t) PlayTrackAt(t, next, due);
        while (nextMarker_ < markerCount_ && markers_[nextMarker_].Measure == measure_ &&
               markers_[nextMarker_].Clock <= next) {
            if (notify_ && markers_[nextMarker_].Kind == kMciMarker)
                notices_.PostWithoutWaiting(markers_[nextMarker_]);
            ++nextMarker_;
        }
        // From here on this clock counts as played, for the tracks, the click and the markers
        // alike.
        clock_ = next + 1;
    }
    return true;
}

// Has to be called again and again with the current time; one call plays everything due up to
// then, late items included, with their own due times. The step limit keeps a single call from
// running without end.
void PlayerCore::Advance(std::int64_t nowMicros) {
    const double now = static_cast<double>(nowMicros);
    lastNow_ = now;
    if (!running_) return;
    if (ExternalTimeCode() && !waitingForMaster_ && !ended_ && sync_.lastTimeCodeArrival >= 0) {
        // Time code stopped coming: hold still after the dropout time the setup allows.
        const int seconds = setup_.DropoutSeconds == 6 ? 2 : setup_.DropoutSeconds == 5 ? 1 : 0;
        // Settings 5 and 6 allow one and two seconds; the others give 0, and the minimum of 150
        // milliseconds applies. With setting 5 and the last time code at 10 s, the player holds
        // still as of 11 s.
        const double lastUntil = sync_.lastTimeCodeArrival + std::max(150000.0, seconds * 1e6);
        if (now > lastUntil) FreezeForMaster(lastUntil);
    }
    for (int guard = 0; guard < 1000000 && StepOnce(now); ++guard) {
    }
    // Under MIDI clock the master's ticks decide what has been played, so time alone may not move
    // clock_ on there.
    if (running_ && !ended_ && !paused_ && !waitingForMaster_ && !ExternalClock() &&
        now >= startMicros_) {
        // Every clock whose time has come is played, also on tracks that were held meanwhile:
        // they go on from here, not from where the hold began.
        clock_ = std::max(clock_, std::min(ReachedClock(now) + 1, cpm_));
    }
    UpdatePosition(now);
}

// Takes the moment the allowed time ran out, not now, so nothing beyond it is played even if
// Advance comes late.
void PlayerCore::FreezeForMaster(double due) {
    // Everything up to the moment the master went away plays; then the player holds still.
    for (int guard = 0; guard < 1000000 && StepOnce(due); ++guard) {
    }
    // Comes before waitingForMaster_ is set, because a waiting player no longer counts elapsed
    // time.
    UpdatePosition(due);
    ReleaseAll(due, false);
    waitingForMaster_ = true;
    sync_.timeCodeSignalled = false;
}

// ---- Time code out ----------------------------------------------------------------------------

void PlayerCore::StartTimeCode(double due) {
    // Sends the frame under way as a full frame message, then sets up the quarter frames that
    // follow. The song's seconds are counted on from the start frame in the setup.
    if (!SyncOut()) return;
    const int format = setup_.SmpteFormat;
    const double rate = TimeCodeFrameRate(format);
    const double startSeconds = songSecondsAtStart_ + FrameCount(setup_.SmpteStart, setup_) / rate;
    const auto first = static_cast<std::int64_t>(std::floor(startSeconds * rate));
    const auto full = FullFrameMessage(LabelOfFrame(first, format), format);
    SendSync(full, due);
    // Quarter frames begin with the next whole frame. At 25 frames a second, 10.01 s is frame
    // 250.25: the full message names 250, and frame 251 begins 30000 microseconds after due. The
    // small subtraction keeps a start exactly on a frame from being rounded up to the next.
    tcFrame_ = static_cast<std::int64_t>(std::ceil(startSeconds * rate - 1e-9));
    tcFrameMicros_ = due + (tcFrame_ / rate - startSeconds) * 1e6;
    tcPiece_ = 0;
    tcOn_ = true;
}

double PlayerCore::NextTimeCodeDue() const {
    // Four pieces go out per frame: at 25 frames a second piece 3 is due 30000 microseconds after
    // the frame began. Infinity keeps StepOnce from choosing time code while it is off.
    if (!tcOn_ || waitingForMaster_) return INFINITY;
    return tcFrameMicros_ + tcPiece_ * 1e6 / (4.0 * TimeCodeFrameRate(setup_.SmpteFormat));
}

void PlayerCore::SendTimeCodeDue(double due) {
    const int format = setup_.SmpteFormat;
    const std::uint8_t m[2] = {kTimeCodeQuarterFrame,
                               QuarterFrameData(LabelOfFrame(tcFrame_, format), tcPiece_, format)};
    SendSync(m, due);
    // Eight pieces carry one label and take two frames to send, so the label moves on by two and,
    // at 25 frames a second, the time by 80000 microseconds.
    if (++tcPiece_ == 8) {
        tcPiece_ = 0;
        tcFrame_ += 2;
        tcFrameMicros_ += 2e6 / TimeCodeFrameRate(format);
    }
}

}  // namespace velmora
