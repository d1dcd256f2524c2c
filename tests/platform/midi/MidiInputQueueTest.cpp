/*
 * Checks that the input queue hands over timed messages whole and in order, and counts those it
 * cannot take. Tests push messages, empty the queue with DrainAll and compare the result with what
 * went in. The small queues of 64 bytes make wrapping and overflow happen after a few messages.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/midi/MidiInputQueue.h"
#include "platform/midi/ScriptedInput.h"

namespace velmora::midi {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Message {
    std::int64_t micros;
    Bytes bytes;
    // Lets whole lists of messages be compared, times and bytes together.
    bool operator==(const Message&) const = default;
};

std::vector<Message> DrainAll(MidiInputQueue& queue) {
    std::vector<Message> out;
    queue.Drain([&](std::int64_t t, std::span<const std::uint8_t> b) {
        // The bytes are copied, so the result stays good when later pushes reuse the ring.
        out.push_back({t, Bytes(b.begin(), b.end())});
    });
    return out;
}

TEST(MidiInputQueue, HandsOverMessagesInOrderAcrossTheRingsEnd) {
    MidiInputQueue queue(64);  // small, so records wrap around the end again and again
    for (int round = 0; round < 50; ++round) {
        // With a 10-byte header each, the three records take 13 + 12 + 14 = 39 bytes, so the
        // second round already runs past the end of the 64-byte ring.
        const std::vector<Message> sent = {
            {round * 10, {0x90, static_cast<std::uint8_t>(round), 100}},
            {round * 10 + 1, {0xC3, 7}},
            {round * 10 + 2, {0xF0, 0x7D, static_cast<std::uint8_t>(round), 0xF7}}};
        for (const Message& m : sent) ASSERT_TRUE(queue.Push(m.micros, m.bytes)) << round;
        ASSERT_EQ(DrainAll(queue), sent) << round;
        EXPECT_TRUE(queue.Empty());
    }
    EXPECT_EQ(queue.Dropped(), 0u);
}

TEST(MidiInputQueue, DropsAndCountsWhatDoesNotFit) {
    MidiInputQueue queue(64);
    const Bytes note = {0x90, 60, 100};  // 13 bytes with its header: four fit in 64
    int accepted = 0;
    // Four records take 52 bytes and a fifth would need 65, so the last two are dropped.
    for (int i = 0; i < 6; ++i) accepted += queue.Push(i, note) ? 1 : 0;
    EXPECT_EQ(accepted, 4);
    EXPECT_FALSE(queue.Push(0, Bytes{}));
    EXPECT_FALSE(queue.Push(0, Bytes(100, 0x01)));
    // The two notes that did not fit, the empty message and the one longer than the ring are all
    // counted.
    EXPECT_EQ(queue.Dropped(), 4u);
    // What was taken is intact, and draining makes room again.
    const std::vector<Message> got = DrainAll(queue);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[3], (Message{3, note}));
    EXPECT_TRUE(queue.Push(9, note));
}

TEST(MidiInputQueue, CollectsFromAnInputDevice) {
    MidiInputQueue queue;
    ScriptedInput input;
    // Added out of order on purpose: the input delivers by time, 100 before 500.
    input.Add(500, {0xB0, 64, 127});
    input.Add(100, {0x90, 62, 80});
    ASSERT_TRUE(input.Open(queue.Handler()));
    input.DeliverAll();
    const std::vector<Message> expected = {{100, {0x90, 62, 80}}, {500, {0xB0, 64, 127}}};
    EXPECT_EQ(DrainAll(queue), expected);
}

}  // namespace
}  // namespace velmora::midi
