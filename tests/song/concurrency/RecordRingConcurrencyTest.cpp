// The engine fills the record ring on its own thread while the program reads it. The count of
// unread bytes is the only thing both change, so every byte must arrive once and in order.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "song/RecordBuffer.h"

namespace velmora {
namespace {

struct RingWriter {
    static inline RecordDescriptor descriptor;
    static inline std::uint8_t* start = nullptr;
    static inline std::uint8_t* end = nullptr;
    static void Pause() {}
    static void Resume() {}
    static void SetBounds(std::uint8_t* s, std::uint8_t* e) {
        start = s;
        end = e;
    }
    static bool Running() { return true; }
    // As the engine stores a byte: never over unread ones.
    static bool Store(std::uint8_t byte) {
        if (descriptor.ByteCount.load() >= static_cast<std::uint32_t>(end - start)) return false;
        std::uint8_t* w = descriptor.WritePointer.load();
        *w++ = byte;
        if (w >= end) w = start;
        descriptor.WritePointer.store(w);
        descriptor.ByteCount.fetch_add(1);
        return true;
    }
};

TEST(RecordRingConcurrencyTest, EveryByteArrivesOnceAndInOrder) {
    ResetRecordBufferForTests();
    ConnectRecordBuffer({&RingWriter::descriptor, &RingWriter::Pause, &RingWriter::Resume,
                         &RingWriter::SetBounds, &RingWriter::Running});
    ResetRecordBuffer();
    constexpr int kBytes = 300000;  // the 1,024-byte ring wraps hundreds of times
    std::atomic<bool> writerDone{false};
    std::thread engine([&] {
        int spins = 0;
        for (int i = 0; i < kBytes; ++i)
            while (!RingWriter::Store(static_cast<std::uint8_t>(i * 7)))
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
            if (writerDone && RingWriter::descriptor.ByteCount.load() == 0) break;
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
    EXPECT_EQ(RingWriter::descriptor.ByteCount.load(), 0u);
    ResetRecordBufferForTests();
}

}  // namespace
}  // namespace velmora
