// The real-time step posts without waiting while the program takes copies as fast as it can:
// every copy arrives once and in order, none is lost while the program holds the queue.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "engine/player/NoticeQueue.h"

namespace velmora {
namespace {

TEST(NoticeQueueConcurrency, EveryCopyArrivesOnceAndInOrder) {
    constexpr int kCopies = 20000;
    // Room for every copy: this checks the handover, not the oldest giving way.
    static NoticeQueue<int, kCopies> queue;
    std::atomic<bool> posted{false};
    std::thread engine([&] {
        for (int i = 0; i < kCopies; ++i) queue.PostWithoutWaiting(i);
        // The step goes on running after the last notice and hands the kept ones over.
        while (queue.Waiting() > 0) {
            queue.Flush();
            std::this_thread::yield();
        }
        posted.store(true);
    });
    int expected = 0;
    while (expected < kCopies) {
        std::optional<int> item = queue.Take();
        // Once the engine says all is handed over, one more look finds what came meanwhile.
        if (!item && posted.load()) item = queue.Take();
        if (!item) {
            if (posted.load()) break;
            continue;
        }
        ASSERT_EQ(*item, expected);
        ++expected;
    }
    engine.join();
    EXPECT_EQ(expected, kCopies);
}

}  // namespace
}  // namespace velmora
