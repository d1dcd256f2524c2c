/*
 * Plays a short list of timed MIDI messages into a callback and checks what arrives, in which
 * order and how many at a time. The fixture queues four messages while the input is still closed;
 * a test then opens it, and the callback appends each delivery to one shared record. Delivery
 * moves forward through the list, so each count depends on the calls made before it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/midi/ScriptedInput.h"

namespace velmora::midi {
namespace {

struct Received {
    std::int64_t micros;
    std::vector<std::uint8_t> bytes;
    bool operator==(const Received&) const = default;
};

class ScriptedInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Added out of time order on purpose; 0x90 and 0x91 share a time.
        input.Add(2000, {0x80, 60, 0});
        input.Add(1000, {0x90, 60, 100});
        input.Add(1000, {0x91, 64, 90});
        input.Add(3000, {0xF0, 0x7D, 0x01, 0xF7});
    }
    void OpenInput() {
        ASSERT_TRUE(input.Open([this](std::int64_t t, std::span<const std::uint8_t> b) {
            // Copied, since the span is only a view of bytes the test does not own.
            got.push_back({t, std::vector<std::uint8_t>(b.begin(), b.end())});
        }));
    }

    ScriptedInput input;
    std::vector<Received> got;
};

TEST_F(ScriptedInputTest, DeliversByTimeKeepingTheOrderOfEqualTimes) {
    OpenInput();
    // The limit is inclusive: 999 reaches nothing, 1000 takes both messages of that time, 2500 the
    // one at 2000.
    EXPECT_EQ(input.DeliverUntil(999), 0);
    EXPECT_EQ(input.DeliverUntil(1000), 2);
    EXPECT_EQ(input.DeliverUntil(2500), 1);
    EXPECT_EQ(input.DeliverAll(), 1);
    const std::vector<Received> expected = {{1000, {0x90, 60, 100}},
                                            {1000, {0x91, 64, 90}},
                                            {2000, {0x80, 60, 0}},
                                            {3000, {0xF0, 0x7D, 0x01, 0xF7}}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(input.Pending(), 0u);
}

TEST_F(ScriptedInputTest, ClosedDeviceHoldsItsMessages) {
    EXPECT_EQ(input.DeliverAll(), 0);
    OpenInput();
    input.Close();
    EXPECT_FALSE(input.IsOpen());
    EXPECT_EQ(input.DeliverAll(), 0);
    EXPECT_TRUE(got.empty());
    // The deliveries tried while closed used nothing up, so all four messages are still there.
    OpenInput();
    EXPECT_EQ(input.DeliverAll(), 4);
}

TEST_F(ScriptedInputTest, MessagesAddedLaterAndRewind) {
    OpenInput();
    input.DeliverUntil(1500);
    input.Add(1200, {0xB0, 64, 127});  // behind the delivered part: still comes next
    input.DeliverUntil(2000);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[2], (Received{1200, {0xB0, 64, 127}}));
    EXPECT_EQ(got[3].micros, 2000);
    input.Rewind();
    got.clear();
    // The late message stays in the script after a rewind: four from SetUp and one more.
    EXPECT_EQ(input.DeliverAll(), 5);
    EXPECT_EQ(got.front().bytes, (std::vector<std::uint8_t>{0x90, 60, 100}));
}

TEST(ScriptedInput, IsAScriptedDevice) {
    ScriptedInput input("Keyboard Script");
    EXPECT_EQ(input.Name(), "Keyboard Script");
    EXPECT_EQ(input.Kind(), MidiDeviceKind::Scripted);
}

}  // namespace
}  // namespace velmora::midi
