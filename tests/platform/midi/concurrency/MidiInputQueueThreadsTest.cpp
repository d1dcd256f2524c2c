// The input queue between a device's reader thread and the engine's thread.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/midi/MidiInputQueue.h"

namespace velmora::midi {
namespace {

TEST(MidiInputQueueThreads, EveryMessageArrivesOnceAndInOrder) {
    constexpr int kMessages = 20000;
    MidiInputQueue queue(256);  // small, so the producer often finds it full and waits
    std::thread producer([&] {
        for (int i = 0; i < kMessages; ++i) {
            const std::uint8_t bytes[3] = {0x90, static_cast<std::uint8_t>(i & 0x7F),
                                           static_cast<std::uint8_t>((i >> 7) & 0x7F)};
            while (!queue.Push(i, bytes)) std::this_thread::yield();
        }
    });
    int next = 0;
    bool inOrder = true;
    while (next < kMessages) {
        const int got = queue.Drain([&](std::int64_t t, std::span<const std::uint8_t> b) {
            const int value = b[1] | (b[2] << 7);
            inOrder = inOrder && t == next && b.size() == 3 && value == (next & 0x3FFF);
            ++next;
        });
        if (got == 0) std::this_thread::yield();
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(queue.Empty());
}

}  // namespace
}  // namespace velmora::midi
