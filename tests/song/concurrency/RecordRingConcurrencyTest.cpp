// The engine fills the record ring on its own thread while the program reads it. The count of
// unread bytes is the only thing both change, so every byte must arrive once and in order.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "song/FakeRecordEngine.h"
#include "song/RecordBuffer.h"

namespace velmora {
namespace {

TEST(RecordRingConcurrencyTest, EveryByteArrivesOnceAndInOrder) {
    using Engine = testing::FakeRecordEngine;
    ResetRecordBufferForTests();
    Engine::Connect();
    ResetRecordBuffer();
    constexpr int kBytes = 300000;  // the 1,024-byte ring wraps hundreds of times
    std::atomic<bool> writerDone{false};
    std::thread engine([&] {
        int spins = 0;
        for (int i = 0; i < kBytes; ++i)
            while (!Engine::Store(static_cast<std::uint8_t>(i * 7)))
                if (++spins % 65536 == 0) std::this_thread::yield();
        writerDone = true;
    });
    // Both sides spin (yielding now and then) so that reading and writing really overlap.
    int received = 0;
    int spins = 0;
    bool inOrder = true;
    while (received < kBytes) {
        const int byte = ReadRecordByte();
        if (byte < 0) {
            // Bytes lost to a miscount would otherwise be waited for forever.
            if (writerDone && Engine::descriptor.ByteCount.load() == 0) break;
            if (++spins % 65536 == 0) std::this_thread::yield();
            continue;
        }
        inOrder = inOrder && byte == static_cast<std::uint8_t>(received * 7);
        ++received;
    }
    engine.join();
    EXPECT_EQ(received, kBytes);
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(writerDone);
    EXPECT_EQ(ReadRecordByte(), -1);
    EXPECT_EQ(Engine::descriptor.ByteCount.load(), 0u);
    ResetRecordBufferForTests();
}

}  // namespace
}  // namespace velmora
