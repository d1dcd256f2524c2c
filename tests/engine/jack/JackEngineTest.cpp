// The engine against a real JACK server (a private one with the dummy driver): a corpus song
// played to "JACK Port A" and received by another client at the frames of its due times, MIDI
// clock out and in, a take recorded from what another client plays into "JACK Input", and a
// server that goes away in the middle of a take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/jack/JackArrivals.h"
#include "engine/player/EngineDevices.h"
#include "engine/player/SongPlayback.h"
#include "engine/record/RecordBufferConnection.h"
#include "engine/record/TranslateRecording.h"
#include "files/SongFiles.h"
#include "platform/midi/CaptureOutput.h"
#include "platform/midi/JackInput.h"
#include "platform/midi/MidiDeviceList.h"
#include "platform/midi/concurrency/JackServerTest.h"
#include "setup/EngineSetupPorts.h"
#include "song/ClearSong.h"
#include "song/Conductor.h"
#include "song/Events.h"
#include "song/Measures.h"
#include "song/RecordBuffer.h"
#include "song/SharedBlocks.h"
#include "song/Undo.h"

namespace velmora {
namespace {

using midi::testing::JackProbe;
using midi::testing::kTestPeriod;
using midi::testing::kTestSampleRate;
using midi::testing::ProbeMessage;
using midi::testing::WaitFor;
using testing::DueMessage;
using testing::FitLine;
using testing::Line;
using testing::PairArrivals;
using testing::ReadCapture;
using testing::StreamArrivals;

// 120 quarter notes a minute at 240 clocks a quarter: one clock is 100 frames at 48 kHz.
constexpr int kFramesPerClock = 100;
constexpr int kMidiClockFrames = 10 * kFramesPerClock;  // 24 a quarter

// How many of `count` messages may lie more than kNearFrames off their place: on a machine
// shared with other work the engine's thread and the server's still wake late now and then.
// (bench/engine/jack-timing.sh measures the spread itself.)
constexpr double kNearFrames = 2.0;
std::size_t AllowedLate(std::size_t count) {
    return std::max<std::size_t>(2, count / 10);
}

class JackEngine : public midi::testing::JackServerTest {
protected:
    void SetUp() override {
        JackServerTest::SetUp();
        if (IsSkipped()) return;
        GetTransportState().Mode.store(kModeStopped);
        GetTransportState().CountInClocks.store(0);
        ResetEditStateForTests();
        ClearSong(true);
        GetSetupBlock().SyncSource = kSyncInternal;
        GetSetupBlock().SendSync = 1;
    }
    void TearDown() override {
        GetSetupBlock().SyncSource = kSyncInternal;
        ResetEditStateForTests();
        ClearSong(true);
        ResetRecordBufferForTests();
    }

    // A song of four empty 4/4 measures at 120, track 1 recording.
    static void EmptySong() {
        for (int m = 0; m < 4; ++m) ASSERT_TRUE(InsertConductorMeasure(m));
        GetTrackTable()[0].Flags = kTrackPlay | kTrackRecord;
    }

    static void LoadCorpusSong(const char* name) {
        const SongFileOutcome loaded = LoadSongFile(std::string(VELMORA_CORPUS_DIR) + "/" + name);
        ASSERT_TRUE(loaded.Ok) << name;
    }

    // The due times of the loaded song's first measures, played to the capture device.
    static void PlayToCapture(int measures, std::vector<DueMessage>& due) {
        const std::string log = ::testing::TempDir() + "jack-engine-capture.tsv";
        PlayRequest request;
        request.synthAudio = false;
        request.to = SongPosition{measures, 0};
        request.capturePath = log;
        const PlayOutcome captured = PlayCurrentSong(request);
        ASSERT_TRUE(captured.ok) << captured.message;
        due = ReadCapture(log);
        std::remove(log.c_str());
        ASSERT_FALSE(due.empty());
    }

    // Plays the loaded song's first measures to JACK Port A connected to the probe's input.
    // `steady`: the server kept its clock and the engine's thread had real-time priority, so
    // that every message could be sent within a period of its due time.
    static void PlayToProbe(int measures, std::vector<ProbeMessage>& got, bool* steady = nullptr) {
        JackProbe probe;
        ASSERT_TRUE(probe.Ok());
        PlayRequest request;
        request.synthAudio = false;
        request.to = SongPosition{measures, 0};
        request.device = "JACK Port A";
        request.connect = probe.InName();
        const PlayOutcome played = PlayCurrentSong(request);
        ASSERT_TRUE(played.ok) << played.message;
        // Every message is out when the play returns: the client sends its last before it closes.
        got = probe.Received();
        if (steady != nullptr) *steady = probe.Xruns() == 0 && played.realTime;
        if (steady != nullptr && !*steady)
            std::printf(
                "the server fell behind %d times; real-time priority %s: arrival frames "
                "not compared\n",
                probe.Xruns(), played.realTime ? "granted" : "refused");
    }
};

midi::MidiDeviceOptions JackOnly() {
    midi::MidiDeviceOptions options;
    options.useAlsa = false;
    options.synthAudio = false;
    return options;
}

TEST_F(JackEngine, APatchbaySeesOurPorts) {
    const midi::MidiDeviceList devices(JackOnly());
    JackProbe probe;
    ASSERT_TRUE(probe.Ok());
    const std::vector<std::string> ports = probe.PortNames();
    for (const char* name : {"Velmora:Port A", "Velmora:Port B", "Velmora:Input"})
        EXPECT_NE(std::find(ports.begin(), ports.end(), name), ports.end()) << name;
}

TEST_F(JackEngine, ACorpusSongArrivesInOrderAtTheFramesOfItsDueTimes) {
    LoadCorpusSong("test-multichannel-chords-1.mid");
    std::vector<DueMessage> due;
    std::vector<ProbeMessage> got;
    PlayToCapture(1, due);
    bool steady = false;
    PlayToProbe(1, got, &steady);
    std::vector<StreamArrivals> streams;
    std::string why;
    ASSERT_TRUE(PairArrivals(due, got, streams, &why)) << why;
    // Where the server fell behind its clock, its frames' moments shifted; without real-time
    // priority the engine may send later than a period: the timing holds only for a steady run.
    if (!steady) return;
    // Each arrival within a frame or two of latency plus due time (all but one in ten).
    for (const StreamArrivals& stream : streams) {
        EXPECT_NEAR(stream.fit.slope * 1e6, kTestSampleRate, kTestSampleRate * 1e-3);
        const std::vector<double> offsets = stream.Offsets();
        std::size_t far = 0;
        for (std::size_t i = 0; i < offsets.size(); ++i)
            if (std::fabs(offsets[i]) > kNearFrames) ++far;
        EXPECT_LE(far, AllowedLate(offsets.size())) << "of " << offsets.size();
    }
}

// MIDI clock 24 a quarter, time code quarter frames four a frame, each evenly spaced in frames.
TEST_F(JackEngine, MidiClockAndTimeCodeOutComeEvenlySpaced) {
    LoadCorpusSong("test-c-major-scale.mid");
    GetSetupBlock().SmpteFormat = kSmpte30;
    std::vector<ProbeMessage> got;
    bool steady = false;
    PlayToProbe(1, got, &steady);
    if (!steady) GTEST_SKIP() << "no steady timing on this machine now";
    for (const auto& [status, spacing] : {std::pair{0xF8, double(kMidiClockFrames)},
                                          std::pair{0xF1, double(kTestSampleRate) / 120}}) {
        std::vector<jack_nframes_t> ticks;
        for (const ProbeMessage& m : got)
            if (m.bytes[0] == status) ticks.push_back(m.frame);
        ASSERT_GE(ticks.size(), 40u) << status;  // a measure at 120: 96 clocks, 240 quarter frames
        // Each at its place on an even grid (the server's frame rate measured, as above), to
        // within a frame or two, all but one in ten.
        std::vector<double> index, at;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            index.push_back(double(i));
            at.push_back(double(std::int32_t(ticks[i] - ticks[0])));
        }
        const Line grid = FitLine(index, at);
        EXPECT_NEAR(grid.slope, spacing, spacing * 1e-3) << status;
        std::size_t beyondAFrame = 0;
        for (std::size_t i = 0; i < ticks.size(); ++i)
            if (std::fabs(at[i] - grid.at(index[i])) > kNearFrames) ++beyondAFrame;
        EXPECT_LE(beyondAFrame, AllowedLate(ticks.size()))
            << std::hex << status << " of " << std::dec << ticks.size();
    }
}

// The engine plays its own devices; the test stops it and puts the devices back.
class EngineOnJack {
public:
    EngineOnJack() : devices(JackOnly()) {
        auto owned = std::make_unique<midi::CaptureOutput>();
        capture = owned.get();
        captureIndex = devices.AddOutput(std::move(owned));
        SetEngineDeviceList(&devices);
        input = dynamic_cast<midi::JackInput*>(devices.Input(devices.FindInput("JACK Input")));
    }
    ~EngineOnJack() {
        Stop();
        CloseInputPort(kRecordInput);
        CloseInputPort(kSyncInput);
        CloseOutputPort(kPortA);
        SetEngineDeviceList(nullptr);
    }
    EngineOnJack(const EngineOnJack&) = delete;
    EngineOnJack& operator=(const EngineOnJack&) = delete;

    // Connects the probe's output to "JACK Input" and opens the engine's ports: port A on
    // `output`, input `inputPort` on JACK Input.
    ::testing::AssertionResult Wire(JackProbe& probe, int output, int inputPort) {
        if (input == nullptr || !probe.Ok()) return ::testing::AssertionFailure() << "no ports";
        std::string error;
        if (!input->ConnectFrom(probe.OutName(), &error))
            return ::testing::AssertionFailure() << error;
        if (OpenOutputPort(kPortA, output) == 0 ||
            OpenInputPort(inputPort, devices.FindInput("JACK Input")) == 0)
            return ::testing::AssertionFailure() << EngineError();
        return ::testing::AssertionSuccess();
    }
    // An empty record buffer the engine records into.
    static ::testing::AssertionResult PrepareTake() {
        ConnectEngineRecordBuffer();
        if (!SizeRecordBufferTo(64 * 1024)) return ::testing::AssertionFailure() << "no buffer";
        ResetRecordBuffer();
        return ::testing::AssertionSuccess();
    }
    // The probe plays `performance`; returns once it has gone through the server.
    static bool Perform(JackProbe& probe, const std::vector<ProbeMessage>& performance) {
        probe.Schedule(performance);
        const jack_nframes_t last = performance.back().frame;
        return WaitFor([&] {
            return probe.AllSent() && std::int32_t(probe.NowFrame() - last) > 3 * kTestPeriod;
        });
    }

    void Start(int mode) {
        GetTransportState().Mode.store(mode);
        Locate(0, 0);
        ArmStart(0, 0);
        StartTransport();
    }
    static void Stop() {
        StopTransport();
        EndTransport();
        ResetEngine();
        GetTransportState().Mode.store(kModeStopped);
    }

    midi::MidiDeviceList devices;
    midi::CaptureOutput* capture = nullptr;
    int captureIndex = -1;
    midi::JackInput* input = nullptr;
};

// MIDI Setup offers our ports beside the others, and assigning them opens them on the engine.
TEST_F(JackEngine, MidiSetupOffersAndOpensOurPorts) {
    EngineOnJack engine;
    const std::vector<std::string> outputs = EngineOutputNames();
    const std::vector<std::string> inputs = EngineInputNames();
    for (const char* name : {"JACK Port A", "JACK Port B"})
        EXPECT_NE(std::find(outputs.begin(), outputs.end(), name), outputs.end()) << name;
    EXPECT_NE(std::find(inputs.begin(), inputs.end(), "JACK Input"), inputs.end());
    EngineSetupPorts ports;
    EXPECT_TRUE(ports.Open(kAssignPortB, engine.devices.FindOutput("JACK Port B")));
    EXPECT_TRUE(ports.Open(kAssignRecord, engine.devices.FindInput("JACK Input")));
    EXPECT_TRUE(engine.input->IsOpen());
    CloseOutputPort(kPortB);
}

struct TakeNote {
    std::int64_t on = 0;  // clocks from the song's start
    std::int64_t off = 0;
    int pitch = 0;
    int velocity = 0;
};

std::vector<TakeNote> NotesOfTrack(int track) {
    std::vector<TakeNote> notes;
    MeasureBlock* b = MeasureAt(track, 0);
    for (int n = 0; b != nullptr; ++n, b = NextMeasure(b)) {
        for (const std::uint8_t* e = b->Data(); !IsEventEnd(e); e = NextEvent(e)) {
            if (!IsLive(e) || !IsNoteStatus(e[2])) continue;
            const auto* note = reinterpret_cast<const NoteEvent*>(e);
            const std::int64_t on = std::int64_t{n} * kClocksPerWholeNote + note->Time;
            notes.push_back({on, on + note->Duration, note->Pitch, note->OnVelocity});
        }
    }
    return notes;
}

// A performance of notes at frames after `first`: irregular times and lengths, overlapping, all
// inside the first measure.
std::vector<ProbeMessage> Performance(jack_nframes_t first, int notes) {
    std::vector<std::pair<jack_nframes_t, std::vector<std::uint8_t>>> events;
    for (int i = 0; i < notes; ++i) {
        const auto pitch = static_cast<std::uint8_t>(48 + (i * 7) % 30);
        const auto velocity = static_cast<std::uint8_t>(40 + i * 5);
        const jack_nframes_t on =
            first + static_cast<jack_nframes_t>((i / 2) * 4321 + (i % 2) * 1370);
        const jack_nframes_t off = on + 1500 + static_cast<jack_nframes_t>(i * 263);
        events.push_back({on, {0x90, pitch, velocity}});
        events.push_back({off, {0x80, pitch, 0}});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ProbeMessage> out;
    for (auto& [frame, bytes] : events) out.push_back({frame, std::move(bytes)});
    return out;
}

// Whether every note of the take lies at the clock of its frames for one moment of the take's
// start: clock = (frame - start) / 100 rounded down, the frames taken to within one.
bool TakeMatches(const std::vector<ProbeMessage>& played, const std::vector<TakeNote>& take,
                 std::string* why) {
    double lowest = -1e18, highest = 1e18;
    auto fits = [&](jack_nframes_t frame, std::int64_t clock) {
        const double f = double(std::int32_t(frame - played.front().frame));
        lowest = std::max(lowest, f - double(clock + 1) * kFramesPerClock - 1.0);
        highest = std::min(highest, f - double(clock) * kFramesPerClock + 1.0);
    };
    std::vector<TakeNote> open;
    std::size_t next = 0;
    for (const ProbeMessage& m : played) {
        if (m.bytes[0] != 0x90) continue;
        if (next >= take.size()) return *why = "the take has too few notes", false;
        const TakeNote& note = take[next++];
        if (note.pitch != m.bytes[1] || note.velocity != m.bytes[2])
            return *why = "note " + std::to_string(next) + " differs", false;
        fits(m.frame, note.on);
        for (const ProbeMessage& off : played)
            if (off.bytes[0] == 0x80 && off.bytes[1] == m.bytes[1] && off.frame > m.frame) {
                fits(off.frame, note.off);
                break;
            }
    }
    if (next != take.size()) return *why = "the take has more notes than were played", false;
    if (lowest > highest) return *why = "no start moment fits every note", false;
    return true;
}

TEST_F(JackEngine, ATakeFromAnotherClientHoldsThePerformanceAtTheSongsResolution) {
    EmptySong();
    EngineOnJack engine;
    JackProbe probe;
    ASSERT_TRUE(engine.Wire(probe, engine.captureIndex, kRecordInput));
    ASSERT_TRUE(EngineOnJack::PrepareTake());
    engine.Start(kModeRecording);
    const std::vector<ProbeMessage> performance = Performance(probe.NowFrame() + 4800, 12);
    ASSERT_TRUE(EngineOnJack::Perform(probe, performance));
    EngineOnJack::Stop();

    RecordTake take;
    take.Stop = {3, 0};
    const RecordOutcome outcome = TranslateRecording(take, {});
    EXPECT_TRUE(outcome.Kept);
    std::string error;
    EXPECT_TRUE(TakeMatches(performance, NotesOfTrack(0), &error)) << error;
}

// A master at 100 quarter notes a minute sends start and clocks into "JACK Input": the song
// (at 120 of its own) plays its quarters at the master's pace.
TEST_F(JackEngine, FollowsTheMidiClockOfAnotherClient) {
    EmptySong();
    ASSERT_TRUE(InsertNote(0, 0, NoteSpec{240, 0x90, 60, 100, 10}, 10, 0, 0));
    ASSERT_TRUE(InsertNote(0, 0, NoteSpec{720, 0x90, 62, 100, 10}, 10, 0, 0));
    GetSetupBlock().SyncSource = kSyncMidiClock;
    GetSetupBlock().SendSync = 0;
    EngineOnJack engine;
    JackProbe probe;
    ASSERT_TRUE(engine.Wire(probe, engine.captureIndex, kSyncInput));
    engine.Start(kModePlaying);

    constexpr jack_nframes_t kMasterClockFrames = 1200;  // 25 ms: 100 quarters a minute
    const jack_nframes_t first = probe.NowFrame() + 2400;
    std::vector<ProbeMessage> master = {{first, {0xFA}}};
    for (jack_nframes_t i = 0; i <= 80; ++i)
        master.push_back({first + kMasterClockFrames * (i + 1), {0xF8}});
    probe.Schedule(master);
    ASSERT_TRUE(WaitFor([&] { return engine.capture->Count() >= 4; }));
    EngineOnJack::Stop();
    std::vector<std::int64_t> ons;
    for (const midi::CapturedMessage& m : engine.capture->Messages())
        if (m.bytes.size() == 3 && m.bytes[0] == 0x90) ons.push_back(m.dueMicros);
    ASSERT_EQ(ons.size(), 2u);
    // A server that fell behind its clock handed on several of the master's clocks at once.
    if (probe.Xruns() > 0) GTEST_SKIP() << "the server fell behind its clock";
    // Two of the master's quarters: 1.2 s, where the song's own tempo would take 1 s.
    EXPECT_NEAR(double(ons[1] - ons[0]), 1'200'000.0, 2'000.0);
}

// The server quits in the middle of a take: the engine stops with the device's message, the
// notes played before are in the track, and the program plays on without the server.
TEST_F(JackEngine, AServerThatQuitsStopsTheTakeWithAMessageAndKeepsIt) {
    EmptySong();
    EngineOnJack engine;
    JackProbe probe;
    ASSERT_TRUE(engine.Wire(probe, engine.devices.FindOutput("JACK Port A"), kRecordInput));
    ASSERT_TRUE(EngineOnJack::PrepareTake());

    TransportState& ts = GetTransportState();
    ts.TakeSignal(kSignalSongEnd);
    TakeEngineFailure();
    engine.Start(kModeRecording);
    const std::vector<ProbeMessage> performance = Performance(probe.NowFrame() + 2400, 4);
    ASSERT_TRUE(EngineOnJack::Perform(probe, performance));
    server_.Stop();
    // MIDI clock goes out all the time: the next one finds the server gone.
    ASSERT_TRUE(WaitFor([&] { return ts.TakeSignal(kSignalSongEnd); }));
    EXPECT_EQ(TakeEngineFailure(), "JACK Port A: the JACK server has stopped");
    EngineOnJack::Stop();

    RecordTake take;
    take.Stop = {3, 0};
    EXPECT_TRUE(TranslateRecording(take, {}).Kept);
    std::string error;
    EXPECT_TRUE(TakeMatches(performance, NotesOfTrack(0), &error)) << error;

    PlayRequest again;
    again.synthAudio = false;
    again.to = SongPosition{0, 240};
    again.capturePath = ::testing::TempDir() + "jack-engine-after.tsv";
    const PlayOutcome played = PlayCurrentSong(again);
    std::remove(again.capturePath.c_str());
    EXPECT_TRUE(played.ok) << played.message;
}

}  // namespace
}  // namespace velmora
