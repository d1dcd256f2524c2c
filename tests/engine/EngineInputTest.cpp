// MIDI played into the engine while it runs: recorded into the ring with time stamps, and echoed
// on the thru port.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineSongFixture.h"
#include "engine/player/EngineDevices.h"
#include "platform/midi/MidiDeviceList.h"
#include "platform/midi/ScriptedInput.h"
#include "song/RecordRing.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;

// Routes a scripted keyboard into the engine and catches what comes out on port A. These devices
// go through the engine's own port table, apart from the base fixture's player and its two capture
// ports.
class EngineInputTest : public EngineSongTest {
protected:
    midi::MidiDeviceList devices{midi::MidiDeviceOptions{"", false, false}};
    midi::CaptureOutput* capture = nullptr;
    midi::ScriptedInput* keyboard = nullptr;
    std::uint8_t ring[64] = {};

    void SetUp() override {
        EngineSongTest::SetUp();
        auto out = std::make_unique<midi::CaptureOutput>();
        // The plain pointer has to be taken before the move, which leaves the unique_ptr empty.
        // From then on the device list owns the device, and the pointer is only for looking at it.
        capture = out.get();
        const int output = devices.AddOutput(std::move(out));
        auto in = std::make_unique<midi::ScriptedInput>();
        keyboard = in.get();
        const int input = devices.AddInput(std::move(in));
        // The port calls below name devices by their index in this list, so the engine must know
        // the list first.
        SetEngineDeviceList(&devices);
        ASSERT_NE(OpenOutputPort(kPortA, output), 0);
        ASSERT_NE(OpenInputPort(kRecordInput, input), 0);
        SetRecordBuffer(ring, ring + sizeof ring);
        // The descriptor is shared engine state, so each test starts it at the ring's first byte
        // with nothing counted.
        GetRecordDescriptor().WritePointer.store(ring);
        GetRecordDescriptor().ByteCount.store(0);
    }
    void TearDown() override {
        // The transport stops and the ports close before the device list is taken away. The engine
        // must also let go of the ring, which is a member and ends with this fixture, while the
        // transport state lives on into the next test.
        StopTransport();
        EndTransport();
        ResetEngine();
        CloseInputPort(kRecordInput);
        CloseOutputPort(kPortA);
        SetEngineDeviceList(nullptr);
        SetRecordBuffer(nullptr, nullptr);
        GetRecordDescriptor().WritePointer.store(nullptr);
        GetRecordDescriptor().ByteCount.store(0);
        ts.ThruOn.store(0);
        ts.ThruMask.store(0xFF);
        EngineSongTest::TearDown();
    }
    void PlayIn() {
        keyboard->Add(0, {0x90, 60, 100});
        keyboard->Add(0, {0xF8});  // not recorded
        keyboard->Add(0, {0x80, 60, 0});
        keyboard->DeliverAll();
    }
    // Bytes are written in decimal, unlike the hex of Line, and messages from 0xF0 up are left
    // out.
    std::vector<std::string> ChannelMessages() const {
        std::vector<std::string> lines;
        for (const midi::CapturedMessage& m : capture->Messages()) {
            if (m.bytes.empty() || m.bytes[0] >= 0xF0) continue;
            std::string line;
            for (std::uint8_t b : m.bytes) line += (line.empty() ? "" : " ") + std::to_string(b);
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(EngineInputTest, RecordingStoresStampedChannelMessages) {
    AddMeasures(4);
    ts.Mode.store(kModeRecording);
    Locate(0, 0);
    ArmStart(0, 0);
    StartTransport();
    PlayIn();
    // Four bytes of stamp and two messages of three bytes make 10. The one stamp serves both
    // messages, and the clock byte adds nothing.
    ASSERT_EQ(GetRecordDescriptor().ByteCount.load(), 10u);
    // One stamp (0xFF and 24 bits of clocks since the start), then the two messages.
    EXPECT_EQ(ring[0], 0xFF);
    EXPECT_THAT(std::vector<int>(ring + 4, ring + 10), ElementsAre(0x90, 60, 100, 0x80, 60, 0));
}

TEST_F(EngineInputTest, NothingIsRecordedWhilePlaying) {
    AddMeasures(4);
    ts.Mode.store(kModePlaying);
    StartTransport();
    PlayIn();
    EXPECT_EQ(GetRecordDescriptor().ByteCount.load(), 0u);
}

TEST_F(EngineInputTest, ThruRechannelsToTheThruChannel) {
    ts.ThruOn.store(1);
    ts.ThruMask.store(0xF0);
    ts.ThruChannel.store(3);
    PlayIn();
    // The mask 0xF0 keeps the kind of message and drops its channel, then 3 is put in: 0x90
    // becomes 0x93, which is 147, and 0x80 becomes 0x83, which is 131. The transport is not
    // started for this.
    EXPECT_THAT(ChannelMessages(), ElementsAre("147 60 100", "131 60 0"));
}

TEST_F(EngineInputTest, PlayedMessagesAreHandedToTheProgram) {
    // Empties the queue first, so that the messages taken below are the ones played here.
    while (TakeInputMessage()) {
    }
    PlayIn();
    std::optional<InputMessage> m = TakeInputMessage();
    ASSERT_TRUE(m.has_value());
    EXPECT_THAT(std::vector<int>(m->bytes, m->bytes + m->length), ElementsAre(0x90, 60, 100));
    m = TakeInputMessage();
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->bytes[0], 0x80);
    EXPECT_FALSE(TakeInputMessage().has_value());  // the clock was not a channel message
}

TEST_F(EngineInputTest, MediaMessagesKeepOffTheSongsPortAChannels) {
    const std::uint8_t note[3] = {0x90, 60, 100};
    // Without a port B device: port A's device, on its second set of channels.
    ASSERT_TRUE(SendMediaMessage(note));
    ASSERT_EQ(capture->Messages().size(), 1u);
    EXPECT_EQ(capture->Messages()[0].port, midi::MidiPort::B);
    // With one: that device.
    auto other = std::make_unique<midi::CaptureOutput>();
    midi::CaptureOutput* portB = other.get();
    ASSERT_NE(OpenOutputPort(kPortB, devices.AddOutput(std::move(other))), 0);
    ASSERT_TRUE(SendMediaMessage(note));
    // The count on port A's device stays at 1, so the second message went to the new device alone.
    EXPECT_EQ(capture->Messages().size(), 1u);
    ASSERT_EQ(portB->Messages().size(), 1u);
    EXPECT_EQ(portB->Messages()[0].bytes, (std::vector<std::uint8_t>{0x90, 60, 100}));
    // TearDown closes only port A and the record input, so this port is closed here.
    CloseOutputPort(kPortB);
}

}  // namespace
}  // namespace velmora::testing
