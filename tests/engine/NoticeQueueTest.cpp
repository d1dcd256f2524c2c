// Copies from the engine to the program: in order, the oldest giving way when nobody takes them,
// and those the real-time step kept while the program was taking handed over by the next flush.
#include <gtest/gtest.h>

#include <vector>

#include "engine/player/NoticeQueue.h"

namespace velmora {
namespace {

std::vector<int> TakeAll(NoticeQueue<int, 4>& queue) {
    std::vector<int> taken;
    while (auto item = queue.Take()) taken.push_back(*item);
    return taken;
}

TEST(NoticeQueue, CopiesArriveInOrderAndTheOldestGiveWay) {
    struct Case {
        const char* name;
        bool withoutWaiting;
        int posts;
        std::vector<int> taken;
    } cases[] = {
        {"waiting, not full", false, 3, {1, 2, 3}},
        {"waiting, full", false, 6, {3, 4, 5, 6}},
        {"without waiting, not full", true, 3, {1, 2, 3}},
        {"without waiting, full", true, 6, {3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoticeQueue<int, 4> queue;
        for (int i = 1; i <= c.posts; ++i) {
            if (c.withoutWaiting)
                queue.PostWithoutWaiting(i);
            else
                queue.Post(i);
        }
        EXPECT_EQ(queue.Waiting(), c.taken.size());
        EXPECT_EQ(TakeAll(queue), c.taken);
        EXPECT_EQ(queue.Waiting(), 0u);
    }
}

TEST(NoticeQueue, ClearForgetsEveryCopy) {
    NoticeQueue<int, 4> queue;
    queue.Post(1);
    queue.PostWithoutWaiting(2);
    queue.Clear();
    EXPECT_EQ(queue.Waiting(), 0u);
    EXPECT_TRUE(TakeAll(queue).empty());
    queue.PostWithoutWaiting(3);
    EXPECT_EQ(TakeAll(queue), std::vector<int>{3});
}

}  // namespace
}  // namespace velmora
