#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "SongMemoryFixture.h"
#include "song/SongMemoryRegion.h"

namespace velmora::testing {
namespace {

constexpr std::uint32_t kChunkBytes = kChunkGrowthUnits * kHeapUnitBytes;  // 4,068

using HeapTest = SongMemoryTest;

std::uint32_t BlockEnd(const HeapFreeBlockInfo& b) {
    return b.block + b.units * kHeapUnitBytes;
}

TEST_F(HeapTest, RequestsTakeWholeUnitsWithTheHeader) {
    struct Case {
        std::uint16_t bytes;
        std::uint16_t units;
    };
    const Case cases[] = {{0, 1},  {1, 2},  {5, 2},     {6, 2},        {7, 3},
                          {12, 3}, {13, 4}, {600, 101}, {65535, 10924}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(HeapUnitsFor(c.bytes), c.units);
        void* block = HeapAlloc(c.bytes);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(HeapBlockUnits(block), c.units);
        const std::uint32_t freeBefore = FreeBytes();
        HeapFree(block);
        EXPECT_EQ(FreeBytes(), freeBefore + c.units * kHeapUnitBytes);
    }
}

TEST_F(HeapTest, FirstRequestGrowsOneChunkAndHandsOutItsTail) {
    EXPECT_EQ(HeapBytes(), 0u);
    EXPECT_TRUE(HeapChunks().empty());
    void* block = HeapAlloc(1);
    ASSERT_NE(block, nullptr);
    const std::vector<HeapChunkInfo> chunks = HeapChunks();
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].units, kChunkGrowthUnits);
    EXPECT_EQ(HeapBytes(), kChunkBytes);
    EXPECT_EQ(FreeBytes(), kChunkBytes - 12);
    // The block is the last two units of the chunk; the rest stays free at its start.
    const SongRef space = chunks[0].chunk + kChunkHeaderBytes;
    EXPECT_EQ(RefOf(block), space + (kChunkGrowthUnits - 2) * kHeapUnitBytes);
    const std::vector<HeapFreeBlockInfo> free = HeapFreeList();
    ASSERT_EQ(free.size(), 1u);
    EXPECT_EQ(free[0].block, space);
    EXPECT_EQ(free[0].units, kChunkGrowthUnits - 2);
    EXPECT_EQ(HeapRover(), HeapBaseNode());
}

TEST_F(HeapTest, ChunksGrowInMultiplesOf678UnitsAndListInAllocationOrder) {
    void* small = HeapAlloc(4000);  // 668 units: the first chunk
    void* big = HeapAlloc(10000);   // 1,668 units: a chunk of 3 x 678
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    const std::vector<HeapChunkInfo> chunks = HeapChunks();
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].units, 678);
    EXPECT_EQ(chunks[1].units, 3 * 678);
    EXPECT_EQ(HeapBytes(), 4 * kChunkBytes);
    EXPECT_EQ(FreeBytes(), 4 * kChunkBytes - (668 + 1668) * kHeapUnitBytes);
    EXPECT_GE(CommittedSongPageBytes(), 4 * kChunkBytes + 2 * kChunkHeaderBytes);
}

// The largest request must be counted in 32 bits: in 16 bits (65535 + 5) wraps to 4 and the
// block would get a single unit.
TEST_F(HeapTest, LargestRequestGetsItsFullSize) {
    auto* block = static_cast<std::uint8_t*>(HeapAlloc(65535));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(HeapBlockUnits(block), 10924);
    EXPECT_EQ(HeapChunks().at(0).units, 17 * 678);
    std::memset(block, 0xA5, 65535);
    EXPECT_EQ(CheckHeapInvariants(), "");
    void* other = HeapAlloc(100);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(static_cast<std::uint8_t*>(other) + 100 <= block - kHeapHeaderBytes ||
                  static_cast<std::uint8_t*>(other) >= block + 65535,
              true);
}

TEST_F(HeapTest, FirstFitStartsAtTheRover) {
    // Blocks are cut from the top of the chunk downwards: a above b above c ...
    void* a = HeapAlloc(60);  // 11 units
    void* b = HeapAlloc(12);  // 3
    void* c = HeapAlloc(30);  // 6
    void* d = HeapAlloc(12);
    void* e = HeapAlloc(60);  // 11
    void* f = HeapAlloc(12);
    ASSERT_TRUE(a && b && c && d && e && f);
    // Every block so far came from the rest of the chunk, the first free block: the rover is
    // the base node in front of it.
    EXPECT_EQ(HeapRover(), HeapBaseNode());
    HeapFree(c);
    HeapFree(e);
    HeapFree(a);
    // Frees leave the rover where the last search ended, so the next search does not walk the
    // blocks before it again.
    EXPECT_EQ(HeapRover(), HeapBaseNode());
    // Address order: rest of chunk, e, c, a. c would fit exactly, but the rest comes first.
    void* g = HeapAlloc(30);
    EXPECT_EQ(RefOf(g) + 6 * kHeapUnitBytes, RefOf(f));
    // Leave the rest too small for anything: the walk goes on to e, whose tail fits.
    const std::uint32_t restUnits = HeapFreeList().front().units;
    std::uint16_t bytes = 1;
    while (HeapUnitsFor(bytes) < restUnits - 1) ++bytes;
    void* eat = HeapAlloc(bytes);
    ASSERT_NE(eat, nullptr);
    void* h = HeapAlloc(30);
    EXPECT_EQ(RefOf(h), RefOf(e) + 5 * kHeapUnitBytes);
    // The rover stays in front of e; freeing a block elsewhere does not move it.
    const SongRef rover = HeapRover();
    HeapFree(g);
    EXPECT_EQ(HeapRover(), rover);
    for (void* p : {b, d, f, h, eat}) HeapFree(p);
    EXPECT_EQ(FreeBytes(), HeapBytes());
}

TEST_F(HeapTest, ARoverWhoseBlockMergesFollowsIt) {
    // Top down: a, b, c, d, e; then the rest is used up.
    void* a = HeapAlloc(30);
    void* b = HeapAlloc(30);
    void* c = HeapAlloc(30);
    void* d = HeapAlloc(12);
    void* e = HeapAlloc(30);
    ASSERT_TRUE(a && b && c && d && e);
    const std::uint32_t restUnits = HeapFreeList().front().units;
    std::uint16_t bytes = 1;
    while (HeapUnitsFor(bytes) < restUnits) ++bytes;
    void* eat = HeapAlloc(bytes);
    ASSERT_NE(eat, nullptr);
    HeapFree(b);
    HeapFree(d);
    // d's hole is too small: b's is taken whole, and the rover stays on d's hole.
    void* again = HeapAlloc(30);
    EXPECT_EQ(again, b);
    const SongRef hole = HeapRover();
    EXPECT_NE(hole, HeapBaseNode());
    // e lies right below d: freed, d's hole merges into it, and the rover follows.
    HeapFree(e);
    EXPECT_EQ(HeapRover(), hole - 6 * kHeapUnitBytes);
    EXPECT_EQ(CheckHeapInvariants(), "");
    void* more = HeapAlloc(30);
    EXPECT_NE(more, nullptr);
    for (void* p : {a, again, c, eat, more}) HeapFree(p);
    EXPECT_EQ(FreeBytes(), HeapBytes());
}

TEST_F(HeapTest, ExactFitIsUnlinked) {
    void* a = HeapAlloc(30);
    void* b = HeapAlloc(30);
    void* guard = HeapAlloc(30);
    // The rest too small: the search passes it and comes to b's hole.
    const std::uint32_t restUnits = HeapFreeList().front().units;
    std::uint16_t bytes = 1;
    while (HeapUnitsFor(bytes) < restUnits - 1) ++bytes;
    void* eat = HeapAlloc(bytes);
    HeapFree(b);
    const std::size_t blocks = HeapFreeList().size();
    void* again = HeapAlloc(30);
    EXPECT_EQ(again, b);
    EXPECT_EQ(HeapFreeList().size(), blocks - 1);
    HeapFree(a);
    HeapFree(again);
    HeapFree(guard);
    HeapFree(eat);
}

TEST_F(HeapTest, FreedNeighboursMergeInEveryOrder) {
    const int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders) {
        SCOPED_TRACE(::testing::Message() << order[0] << order[1] << order[2]);
        ResetHeapForTests();
        void* x = HeapAlloc(60);  // highest
        void* y = HeapAlloc(100);
        void* z = HeapAlloc(20);
        void* guard = HeapAlloc(1);  // keeps z away from the free rest of the chunk
        void* blocks[] = {x, y, z};
        const std::uint32_t units = HeapBlockUnits(x) + HeapBlockUnits(y) + HeapBlockUnits(z);
        for (int k : order) {
            HeapFree(blocks[k]);
            EXPECT_EQ(CheckHeapInvariants(), "");
        }
        const std::vector<HeapFreeBlockInfo> free = HeapFreeList();
        ASSERT_EQ(free.size(), 2u);
        EXPECT_EQ(free[1].block, RefOf(z));
        EXPECT_EQ(free[1].units, units);
        EXPECT_EQ(BlockEnd(free[1]), HeapChunks()[0].chunk + kChunkHeaderBytes + kChunkBytes);
        HeapFree(guard);
        EXPECT_EQ(HeapFreeList().size(), 1u);
        EXPECT_EQ(FreeBytes(), HeapBytes());
    }
}

TEST_F(HeapTest, BlocksOfDifferentChunksNeverMerge) {
    // 4,062 bytes take exactly the 678 units of a chunk.
    void* first = HeapAlloc(4062);
    void* second = HeapAlloc(4062);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(HeapChunks().size(), 2u);
    EXPECT_EQ(FreeBytes(), 0u);
    HeapFree(first);
    HeapFree(second);
    const std::vector<HeapFreeBlockInfo> free = HeapFreeList();
    ASSERT_EQ(free.size(), 2u);
    EXPECT_EQ(free[0].units, kChunkGrowthUnits);
    EXPECT_EQ(free[1].units, kChunkGrowthUnits);
}

TEST_F(HeapTest, EmptyChunksGoBackOnlyAfterAFree) {
    void* a = HeapAlloc(4062);  // chunk 1, wholly allocated
    void* b = HeapAlloc(100);   // chunk 2
    void* c = HeapAlloc(4062);  // chunk 3, wholly allocated
    ASSERT_EQ(HeapChunks().size(), 3u);
    // A block that spans its chunk is not a free chunk while it is allocated.
    ReleaseEmptyChunks();
    EXPECT_EQ(HeapChunks().size(), 3u);
    const std::vector<HeapChunkInfo> before = HeapChunks();

    HeapFree(b);
    EXPECT_TRUE(FreedSinceRelease());
    const int redrawsBefore = redraws;
    ReleaseEmptyChunks();
    EXPECT_FALSE(FreedSinceRelease());
    std::vector<HeapChunkInfo> after = HeapChunks();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].chunk, before[0].chunk);
    EXPECT_EQ(after[1].chunk, before[2].chunk);
    EXPECT_EQ(HeapBytes(), 2 * kChunkBytes);
    EXPECT_EQ(FreeBytes(), 0u);
    EXPECT_EQ(HeapRover(), HeapBaseNode());
    EXPECT_EQ(redraws, redrawsBefore + 1);

    HeapFree(c);
    HeapFree(a);
    ReleaseEmptyChunks();
    EXPECT_TRUE(HeapChunks().empty());
    EXPECT_EQ(HeapBytes(), 0u);
    EXPECT_EQ(FreeBytes(), 0u);
    EXPECT_EQ(CommittedSongPageBytes(), 0u);
    // The released space is reused.
    EXPECT_NE(HeapAlloc(10), nullptr);
}

TEST_F(HeapTest, ReleaseWaitsForTheNextFree) {
    void* a = HeapAlloc(10);
    HeapFree(a);
    ReleaseEmptyChunks();
    EXPECT_TRUE(HeapChunks().empty());
    void* b = HeapAlloc(10);
    void* c = HeapAlloc(10);
    HeapFree(b);
    ReleaseEmptyChunks();  // the chunk still holds c
    EXPECT_EQ(HeapChunks().size(), 1u);
    ReleaseEmptyChunks();  // no free since the last call: nothing to look at
    EXPECT_EQ(HeapChunks().size(), 1u);
    HeapFree(c);
    ReleaseEmptyChunks();
    EXPECT_TRUE(HeapChunks().empty());
}

TEST_F(HeapTest, DoubleAndForeignFreesAreRefused) {
    void* a = HeapAlloc(20);
    void* b = HeapAlloc(20);
    HeapFree(a);
    const std::uint32_t free = FreeBytes();
    HeapFree(a);
    EXPECT_EQ(FreeBytes(), free);
    EXPECT_EQ(HeapFaultCount(), 1);
    int local = 0;
    HeapFree(&local);
    EXPECT_EQ(HeapFaultCount(), 2);
    HeapFree(nullptr);
    EXPECT_EQ(HeapFaultCount(), 2);
    EXPECT_EQ(CheckHeapInvariants(), "");
    HeapFree(b);
    // Freeing a block merged away into a neighbour is caught as an overlap.
    HeapFree(b);
    EXPECT_EQ(HeapFaultCount(), 3);
    EXPECT_EQ(FreeBytes(), HeapBytes());
}

// The chunk needs 4,076 bytes of system memory and must leave the reserve of 32,770.
TEST_F(HeapTest, GrowthKeepsTheReserve) {
    struct Case {
        std::int64_t freeSpace;
        bool grows;
    };
    const Case cases[] = {
        {kHeapReserve + 4076 - 1, false}, {kHeapReserve + 4076, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeSpace);
        ResetHeapForTests();
        system.freeSpace = c.freeSpace;
        void* block = HeapAlloc(10);
        EXPECT_EQ(block != nullptr, c.grows);
        EXPECT_EQ(HeapChunks().size(), c.grows ? 1u : 0u);
        EXPECT_EQ(HeapBytes(), c.grows ? kChunkBytes : 0u);
    }
}

TEST_F(HeapTest, GrowthNeedsLockableMemory) {
    struct Case {
        std::int64_t lockable;
        bool grows;
        bool warned;  // message 451, the first measurement only
    };
    const Case cases[] = {{100 * 1024, false, true}, {131071, false, true},
                          {131072, true, true},      {200 * 1024 - 1, true, true},
                          {200 * 1024, true, false}, {-1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lockable);
        ResetHeapForTests();
        ResetLockableCheckForTests();
        messages.clear();
        system.lockableBytes = c.lockable;
        EXPECT_EQ(HeapAlloc(10) != nullptr, c.grows);
        EXPECT_EQ(HeapAlloc(5000) != nullptr, c.grows);  // a second chunk, a second measurement
        EXPECT_EQ(std::count(messages.begin(), messages.end(), kTextLockableMemoryLow),
                  c.warned ? 1 : 0);
    }
}

TEST_F(HeapTest, LowLockableMemoryIsReportedOncePerRun) {
    system.lockableBytes = 300 * 1024;
    EXPECT_EQ(LockableMemory(), 300 * 1024);
    system.lockableBytes = 100 * 1024;
    EXPECT_EQ(LockableMemory(), 100 * 1024);
    EXPECT_TRUE(messages.empty());
}

TEST_F(HeapTest, RefusedChunkGivesUpTheLargeRecordBuffer) {
    // Locked blocks count as used, so giving up the buffer frees what it took.
    system.lockedIsUsed = true;
    system.freeSpace = 37346;
    system.largestFreeBlock = 1 << 20;
    ASSERT_TRUE(SizeRecordBuffer(kRecordBufferRecord, false));
    // With the buffer: 37,346 - 18,673 - 4,076 + 18,672 - 1,024 < 32,770. Without: 33,270.
    void* block = HeapAlloc(10);
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(LargeRecordBufferExists());
    EXPECT_TRUE(LargeBufferReleased());
    EXPECT_EQ(RecordBufferSize(), kFixedRecordBufferBytes);
}

TEST_F(HeapTest, ChunkTheSystemWillNotLockIsGivenBack) {
    system.largestFreeBlock = 3000;
    ASSERT_TRUE(SizeRecordBuffer(kRecordBufferRecord, false));
    const std::size_t committed = CommittedSongPageBytes();
    system.lockLimit = 4000;  // the record buffer is locked already; a chunk needs 4,076
    EXPECT_EQ(HeapAlloc(10), nullptr);
    EXPECT_EQ(system.refusedLocks, 1);
    EXPECT_TRUE(HeapChunks().empty());
    EXPECT_EQ(CommittedSongPageBytes(), committed);
    EXPECT_TRUE(LargeRecordBufferExists());
    EXPECT_EQ(RecordBufferSize(), 2999u);
}

TEST_F(HeapTest, AvailableMemoryCountsSystemHeapAndLargeBuffer) {
    system.freeSpace = 100000;
    EXPECT_EQ(AvailableMemory(), 100000 - kHeapReserve);
    void* block = HeapAlloc(600);
    EXPECT_EQ(AvailableMemory(), 100000 - kHeapReserve + FreeBytes());
    system.freeSpace = 1000;  // below the reserve counts as 0
    EXPECT_EQ(AvailableMemory(), FreeBytes());
    system.freeSpace = 100000;
    system.largestFreeBlock = 10000;
    ASSERT_TRUE(SizeRecordBuffer(kRecordBufferRecord, false));
    EXPECT_EQ(AvailableMemory(), 100000 - kHeapReserve + FreeBytes() + 9999);
    // Back to the fixed buffer, the large block stays allocated and counts with 1,024 bytes.
    SizeRecordBuffer(kRecordBufferFixed, false);
    EXPECT_EQ(AvailableMemory(), 100000 - kHeapReserve + FreeBytes() + 1024);
    EXPECT_TRUE(HasMemoryFor(AvailableMemory()));
    EXPECT_FALSE(HasMemoryFor(AvailableMemory() + 1));
    // Today's machines have more free memory than 32 bits count.
    system.freeSpace = std::int64_t{24} << 30;
    EXPECT_EQ(AvailableMemory(), (std::int64_t{24} << 30) - kHeapReserve + FreeBytes() + 1024);
    EXPECT_TRUE(HasMemoryFor(std::int64_t{5} << 30));
    HeapFree(block);
}

TEST_F(HeapTest, WorkingMemoryCheck) {
    struct Case {
        std::int64_t lockable;
        std::int64_t freeSpace;
        bool ok;
    };
    const Case cases[] = {{-1, kHeapReserve, true},
                          {-1, kHeapReserve - 1, false},
                          {131072, 1 << 20, false},
                          {131073, 1 << 20, true},
                          {100 * 1024, 1 << 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lockable << " " << c.freeSpace);
        messages.clear();
        ResetLockableCheckForTests();
        system.lockableBytes = c.lockable;
        system.freeSpace = c.freeSpace;
        EXPECT_EQ(CheckWorkingMemory(), c.ok);
        EXPECT_EQ(std::count(messages.begin(), messages.end(), kTextNotEnoughMemory), c.ok ? 0 : 1);
    }
}

TEST_F(HeapTest, LowMemoryWarningHasHysteresis) {
    struct Step {
        std::int64_t available;
        bool warns;
    };
    const Step steps[] = {{300000, false}, {199999, true}, {150000, false}, {199999, false},
                          {200000, false}, {100000, true}, {100000, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.available);
        messages.clear();
        system.freeSpace = s.available + kHeapReserve;
        CheckLowMemory();
        EXPECT_EQ(messages.size(), s.warns ? 1u : 0u);
        if (s.warns) {
            EXPECT_EQ(messages[0], kTextFreeMemoryLow);
        }
    }
}

// Where the plain walk of the free list puts a request: the first block after the rover (in
// list order, round the circle) with enough units, its tail; kNullRef when none fits.
struct WalkResult {
    SongRef block = kNullRef;
    SongRef rover = kNullRef;
};
WalkResult WalkFreeList(std::uint32_t units) {
    std::vector<HeapFreeBlockInfo> circle{{HeapBaseNode(), 0}};
    for (const HeapFreeBlockInfo& b : HeapFreeList()) circle.push_back(b);
    std::size_t at = 0;
    while (circle[at].block != HeapRover()) ++at;
    for (std::size_t step = 1; step <= circle.size(); ++step) {
        const HeapFreeBlockInfo& b = circle[(at + step) % circle.size()];
        if (b.units >= units)
            return {b.block + (b.units - units) * kHeapUnitBytes,
                    circle[(at + step - 1) % circle.size()].block};
    }
    return {};
}

// Random allocations and frees of measure-sized blocks, checking the choice of every block
// against the plain walk of the list, the free list, the counters and the contents of every live
// block after each step.
TEST_F(HeapTest, RandomUseKeepsTheFreeListSound) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        ResetHeapForTests();
        std::mt19937 random(seed);
        struct Live {
            std::uint8_t* data;
            std::uint16_t bytes;
            std::uint8_t fill;
        };
        std::vector<Live> live;
        std::uint64_t usedUnits = 0;
        for (int step = 0; step < 3000; ++step) {
            const bool allocate = live.empty() || random() % 100 < (step < 1500 ? 60u : 40u);
            if (allocate) {
                std::uint16_t bytes = static_cast<std::uint16_t>(2 + random() % 600);
                if (random() % 50 == 0) bytes = static_cast<std::uint16_t>(4000 + random() % 9000);
                const WalkResult expected = WalkFreeList(HeapUnitsFor(bytes));
                auto* data = static_cast<std::uint8_t*>(HeapAlloc(bytes));
                ASSERT_NE(data, nullptr);
                if (expected.block != kNullRef) {
                    ASSERT_EQ(RefOf(data), expected.block) << "step " << step;
                    ASSERT_EQ(HeapRover(), expected.rover) << "step " << step;
                }
                const auto fill = static_cast<std::uint8_t>(random());
                std::memset(data, fill, bytes);
                live.push_back({data, bytes, fill});
                usedUnits += HeapUnitsFor(bytes);
            } else {
                const std::size_t k = random() % live.size();
                const Live block = live[k];
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
                for (std::uint16_t i = 0; i < block.bytes; ++i)
                    ASSERT_EQ(block.data[i], block.fill);
                usedUnits -= HeapBlockUnits(block.data);
                HeapFree(block.data);
            }
            if (step % 97 == 0) ReleaseEmptyChunks();
            ASSERT_EQ(CheckHeapInvariants(), "") << "step " << step;
            ASSERT_EQ(HeapBytes() - FreeBytes(), usedUnits * kHeapUnitBytes);
        }
        // Live blocks never overlap each other.
        std::sort(live.begin(), live.end(),
                  [](const Live& a, const Live& b) { return a.data < b.data; });
        for (std::size_t i = 1; i < live.size(); ++i)
            ASSERT_LE(live[i - 1].data + live[i - 1].bytes, live[i].data - kHeapHeaderBytes);
        for (const Live& block : live) HeapFree(block.data);
        EXPECT_EQ(FreeBytes(), HeapBytes());
        ReleaseEmptyChunks();
        EXPECT_EQ(HeapBytes(), 0u);
        EXPECT_TRUE(HeapChunks().empty());
        EXPECT_EQ(HeapFaultCount(), 0);
    }
}

}  // namespace
}  // namespace velmora::testing
