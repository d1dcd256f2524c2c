#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/MonotonicClock.h"
#include "platform/midi/CaptureOutput.h"
#include "platform/midi/JackInput.h"
#include "platform/midi/JackOutput.h"
#include "platform/midi/MidiDeviceList.h"
#include "platform/midi/Synthesizer.h"
#include "platform/midi/concurrency/JackServerTest.h"

namespace velmora::midi {
namespace {

using testing::JackProbe;
using testing::kTestSampleRate;
using testing::ProbeMessage;
using testing::WaitFor;

MidiDeviceOptions JackOnly() {
    MidiDeviceOptions options;
    options.useAlsa = false;
    options.synthAudio = false;
    return options;
}

using JackMidi = testing::JackServerTest;

TEST_F(JackMidi, OurPortsAreListedAfterTheSynthesizerAndBeforeAddedDevices) {
    MidiDeviceList devices(JackOnly());
    ASSERT_TRUE(devices.HasJack());
    devices.AddOutput(std::make_unique<CaptureOutput>());
    EXPECT_EQ(DescribeDevices(devices),
              "output 0 Velmora Synth (synthesizer)\n"
              "output 1 JACK Port A (JACK)\n"
              "output 2 JACK Port B (JACK)\n"
              "output 3 Velmora Capture (capture)\n"
              "input 0 JACK Input (JACK)\n");
    EXPECT_EQ(devices.FindOutput("JACK Port B"), 2);
    EXPECT_EQ(devices.FindInput("JACK Input"), 0);
}

TEST_F(JackMidi, NoDevicesWhenAskedToLeaveTheServerAlone) {
    MidiDeviceOptions options = JackOnly();
    options.useJack = false;
    const MidiDeviceList devices(options);
    EXPECT_FALSE(devices.HasJack());
    EXPECT_EQ(DescribeDevices(devices), "output 0 Velmora Synth (synthesizer)\n");
}

// Messages sent at known moments arrive in order, each at the frame of its moment plus one
// constant latency, within a frame or two of the dummy driver's own clock wobble.
TEST_F(JackMidi, OutputArrivesInOrderAtTheFramesOfItsMoments) {
    MidiDeviceList devices(JackOnly());
    JackProbe probe;
    ASSERT_TRUE(probe.Ok());
    auto* output = dynamic_cast<JackOutput*>(devices.Output(devices.FindOutput("JACK Port A")));
    ASSERT_NE(output, nullptr);
    std::string error;
    ASSERT_TRUE(output->ConnectTo(probe.InName(), &error)) << error;
    ASSERT_TRUE(output->Open(MidiPort::A));
    EXPECT_FALSE(output->SendShort(MidiPort::B, std::vector<std::uint8_t>{0x90, 60, 100}, 0))
        << "port B was never opened";

    constexpr int kCount = 12;
    std::vector<std::int64_t> sentAt;
    const std::int64_t start = MonotonicNanos();
    for (int i = 0; i < kCount; ++i) {
        // Every 1.5 ms, across period boundaries: note on, and a sysex every fourth.
        SleepUntilMonotonicNanos(start + i * 1'500'000);
        sentAt.push_back(MonotonicMicros());
        if (i % 4 == 3)
            ASSERT_TRUE(output->SendLong(
                MidiPort::A, std::vector<std::uint8_t>{0xF0, 0x7E, std::uint8_t(i), 0xF7}, 0));
        else
            ASSERT_TRUE(output->SendShort(
                MidiPort::A, std::vector<std::uint8_t>{0x90, std::uint8_t(60 + i), 100}, 0));
    }
    ASSERT_TRUE(WaitFor([&] { return probe.Count() >= kCount; }));
    const std::vector<ProbeMessage> got = probe.Received();
    ASSERT_EQ(got.size(), std::size_t{kCount});
    // Within a millisecond of its moment, but for one message: a machine busy with other work
    // now and then wakes the server or this thread late. A server that fell behind its own clock
    // says nothing of our timing, so then only the order counts.
    int late = 0;
    std::string lateOnes;
    for (int i = 0; i < kCount; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        ASSERT_EQ(got[at].bytes.size(), i % 4 == 3 ? 4u : 3u) << i;
        EXPECT_EQ(got[at].bytes[i % 4 == 3 ? 2 : 1], i % 4 == 3 ? i : 60 + i) << i;
        if (i == 0) continue;
        EXPECT_GE(std::int32_t(got[at].frame - got[at - 1].frame), 0) << i;
        const double due = double(sentAt[at] - sentAt[0]) * kTestSampleRate / 1e6;
        const double arrived = double(std::int32_t(got[at].frame - got[0].frame));
        if (std::abs(arrived - due) > 48.0) {
            ++late;
            lateOnes += " " + std::to_string(i) + ": " + std::to_string(arrived - due);
        }
    }
    if (probe.Xruns() == 0) {
        EXPECT_LE(late, 1) << "frames off their moment:" << lateOnes;
    }
}

TEST_F(JackMidi, InputArrivesWithItsTimeAndStopsAtClose) {
    MidiDeviceList devices(JackOnly());
    JackProbe probe;
    ASSERT_TRUE(probe.Ok());
    auto* input = dynamic_cast<JackInput*>(devices.Input(devices.FindInput("JACK Input")));
    ASSERT_NE(input, nullptr);
    std::string error;
    ASSERT_TRUE(input->ConnectFrom(probe.OutName(), &error)) << error;
    std::mutex lock;
    std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>> got;
    ASSERT_TRUE(input->Open([&](std::int64_t at, std::span<const std::uint8_t> bytes) {
        std::lock_guard<std::mutex> hold(lock);
        got.emplace_back(at, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }));
    const std::int64_t before = MonotonicMicros();
    probe.Send({{0, {0x90, 64, 90}}, {96, {0x80, 64, 0}}});
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> hold(lock);
        return got.size() >= 2;
    }));
    input->Close();
    std::lock_guard<std::mutex> hold(lock);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].second, (std::vector<std::uint8_t>{0x90, 64, 90}));
    EXPECT_EQ(got[1].second, (std::vector<std::uint8_t>{0x80, 64, 0}));
    // 96 frames apart at 48 kHz: 2 ms, to within the clocks' rounding and the rate the client
    // has found for the server's frames a few cycles after it opened (a busy machine wakes
    // those cycles unevenly).
    EXPECT_NEAR(double(got[1].first - got[0].first), 2000.0, 250.0);
    EXPECT_GT(got[0].first, before - 10'000);
    EXPECT_LT(got[0].first, MonotonicMicros());
}

// With a server running, the built-in synthesizer is a client of its own whose audio goes to
// the server's playback ports.
TEST_F(JackMidi, TheSynthesizerSoundsThroughTheServer) {
    MidiDeviceOptions options;
    options.useAlsa = false;
    MidiDeviceList devices(options);
    MidiOutput* synth = devices.Output(0);
    ASSERT_NE(synth, nullptr);
    if (!synth->Open(MidiPort::A)) GTEST_SKIP() << synth->LastError();  // no SoundFont here
    JackProbe probe;
    ASSERT_TRUE(probe.Ok());
    std::vector<std::string> ours;
    ASSERT_TRUE(WaitFor([&] {
        ours.clear();
        for (const std::string& port : probe.PortNames())
            if (port.rfind(std::string(kJackAudioClient) + ":", 0) == 0) ours.push_back(port);
        return ours.size() >= 2;
    })) << "the synthesizer has no audio ports on the server";
    for (const std::string& port : ours) {
        const std::vector<std::string> to = probe.ConnectionsOf(port);
        ASSERT_FALSE(to.empty()) << port;
        EXPECT_EQ(to.front().rfind("system:playback_", 0), 0u) << port << " -> " << to.front();
    }
    EXPECT_TRUE(synth->SendShort(MidiPort::A, std::vector<std::uint8_t>{0x90, 60, 100}, 0));
    synth->Close(MidiPort::A);
}

TEST_F(JackMidi, AServerThatStopsFailsTheOpenDevicesWithAMessage) {
    MidiDeviceList devices(JackOnly());
    MidiOutput* output = devices.Output(devices.FindOutput("JACK Port A"));
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(output->Open(MidiPort::A));
    server_.Stop();
    ASSERT_TRUE(WaitFor([&] { return output->Failed(); }));
    EXPECT_EQ(output->LastError(), "JACK Port A: the JACK server has stopped");
    EXPECT_FALSE(output->SendShort(MidiPort::A, std::vector<std::uint8_t>{0x90, 60, 100}, 0));
    EXPECT_FALSE(output->Open(MidiPort::B));
}

}  // namespace
}  // namespace velmora::midi
