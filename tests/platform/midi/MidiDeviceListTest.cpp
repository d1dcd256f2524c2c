/*
 * Checks how MIDI devices are numbered, described, found by name and looked up by a stored index.
 * Outputs and inputs are counted separately from 0, and the synthesizer takes output 0, so devices
 * added by a test follow it. Nearly all tests build the list without ALSA, which makes its
 * contents the same on every machine. What cannot be found is answered with -1 or a null pointer.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/midi/CaptureOutput.h"
#include "platform/midi/MidiDeviceList.h"
#include "platform/midi/ScriptedInput.h"

namespace velmora::midi {
namespace {

// Also turns the synthesizer's audio off, so that the tests need no sound device.
MidiDeviceOptions WithoutAlsa() {
    MidiDeviceOptions options;
    options.useAlsa = false;
    options.synthAudio = false;
    return options;
}

TEST(MidiDeviceList, WithoutAlsaTheSynthesizerIsTheOnlyOutput) {
    const MidiDeviceList devices(WithoutAlsa());
    EXPECT_FALSE(devices.HasAlsa());
    ASSERT_EQ(devices.OutputCount(), 1);
    EXPECT_EQ(devices.InputCount(), 0);
    EXPECT_EQ(devices.Output(0)->Name(), "Velmora Synth");
    EXPECT_EQ(devices.Output(0)->Kind(), MidiDeviceKind::Synthesizer);
    EXPECT_EQ(DescribeDevices(devices), "output 0 Velmora Synth (synthesizer)\n");
}

TEST(MidiDeviceList, MachineWithoutSequencerListsTheSameWithoutCrashing) {
    // With a sequencer present the list would hold that machine's own ports and could not be
    // compared with a fixed text.
    if (::access("/dev/snd/seq", F_OK) == 0) GTEST_SKIP() << "this machine has an ALSA sequencer";
    MidiDeviceOptions options = WithoutAlsa();
    // ALSA is asked for but cannot be reached: the list must fall back to the synthesizer alone.
    options.useAlsa = true;
    const MidiDeviceList devices(options);
    EXPECT_FALSE(devices.HasAlsa());
    EXPECT_EQ(DescribeDevices(devices), "output 0 Velmora Synth (synthesizer)\n");
}

TEST(MidiDeviceList, AddedDevicesFollowAndAreFoundByName) {
    MidiDeviceList devices(WithoutAlsa());
    // Adding returns the new device's index. The synthesizer is output 0, so the first added
    // output is 1, while the first input is 0.
    EXPECT_EQ(devices.AddOutput(std::make_unique<CaptureOutput>()), 1);
    EXPECT_EQ(devices.AddOutput(std::make_unique<CaptureOutput>("Second Capture")), 2);
    EXPECT_EQ(devices.AddInput(std::make_unique<ScriptedInput>()), 0);
    // A null device is refused with -1 and takes up no index, as the description below shows.
    EXPECT_EQ(devices.AddOutput(nullptr), -1);
    EXPECT_EQ(DescribeDevices(devices),
              "output 0 Velmora Synth (synthesizer)\n"
              "output 1 Velmora Capture (capture)\n"
              "output 2 Second Capture (capture)\n"
              "input 0 Velmora Scripted Input (scripted)\n");
    const struct {
        const char* name;
        int output;
        int input;
    } cases[] = {
        {"Velmora Synth", 0, -1},
        {"Second Capture", 2, -1},
        {"Velmora Scripted Input", -1, 0},
        {"velmora synth", -1, -1},  // names match exactly
        {"", -1, -1},
    };
    // Each name is looked up in both directions, since an output's name must not be found among
    // the inputs, nor the other way round.
    for (const auto& c : cases) {
        EXPECT_EQ(devices.FindOutput(c.name), c.output) << c.name;
        EXPECT_EQ(devices.FindInput(c.name), c.input) << c.name;
    }
    const std::vector<MidiDeviceEntry> outputs = devices.Outputs();
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[2].index, 2);
    EXPECT_EQ(outputs[2].kind, MidiDeviceKind::Capture);
}

TEST(MidiDeviceList, StoredIndicesOutsideTheListAreNoDevice) {
    MidiDeviceList devices(WithoutAlsa());
    devices.AddInput(std::make_unique<ScriptedInput>());
    // Only output 0 exists, so 1 is the first index past the end. A stored index may be stale or
    // out of range and must give null, not a read outside the list.
    for (int index : {kNoMidiDevice, 1, 254, -1, 1000})
        EXPECT_EQ(devices.Output(index), nullptr) << index;
    for (int index : {kNoMidiDevice, 1, -1}) EXPECT_EQ(devices.Input(index), nullptr) << index;
    EXPECT_NE(devices.Input(0), nullptr);
}

TEST(MidiDeviceList, HoldsNoMoreDevicesThanAByteCanIndex) {
    MidiDeviceList devices(WithoutAlsa());
    int last = 0;
    // The loop ends when an add is refused with -1. The bound of 300 ends it too if the list had
    // no limit, and the count below then fails.
    while (last >= 0 && devices.OutputCount() < 300)
        last = devices.AddOutput(std::make_unique<CaptureOutput>());
    EXPECT_EQ(devices.OutputCount(), kMaxMidiDevices);
    // Even in a full list the value that means "no device" must not point to one.
    EXPECT_EQ(devices.Output(kNoMidiDevice), nullptr);
}

}  // namespace
}  // namespace velmora::midi
