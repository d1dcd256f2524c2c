// The engine stores recorded bytes on its own thread; while the program has the ring paused it
// stores none, so the program may move the buffer or reset its counters at any moment.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "song/RecordBuffer.h"
#include "song/RecordRing.h"
#include "song/SharedBlocks.h"

namespace velmora {
namespace {

TEST(RecordRingPauseConcurrencyTest, NothingIsStoredWhilePaused) {
    ResetRecordBufferForTests();
    ConnectRecordBuffer({&GetRecordDescriptor(), &PauseRecordBuffer, &ResumeRecordBuffer,
                         &SetRecordBuffer, [] { return true; }});
    ResetRecordBuffer();
    RecordDescriptor& d = GetRecordDescriptor();
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> stored{0};
    std::thread engine([&] {
        std::uint8_t next = 0;
        while (!stop.load()) {
            if (EngineStoreRecordByte(next)) {
                ++next;
                stored.fetch_add(1);
            } else {
                std::this_thread::yield();
            }
        }
    });
    // On a busy machine the engine thread may start late: let it store something first.
    for (int wait = 0; wait < 5000 && stored.load() == 0; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int changedWhilePaused = 0;
    for (int i = 0; i < 2000; ++i) {
        PauseRecordBuffer();
        const std::uint32_t before = d.ByteCount.load();
        std::this_thread::yield();
        if (d.ByteCount.load() != before) ++changedWhilePaused;
        ResumeRecordBuffer();
        // Reading and resetting while the engine writes.
        for (int k = 0; k < 100; ++k) ReadRecordByte();
        if (i % 10 == 0) ResetRecordBuffer();
    }
    stop.store(true);
    engine.join();
    EXPECT_EQ(changedWhilePaused, 0);
    EXPECT_GT(stored.load(), 0u);
    EXPECT_LE(d.ByteCount.load(), RecordRingCapacity());
    ResetRecordBufferForTests();
    SetRecordBuffer(nullptr, nullptr);
    d.WritePointer.store(nullptr);
    d.ByteCount.store(0);
}

}  // namespace
}  // namespace velmora
