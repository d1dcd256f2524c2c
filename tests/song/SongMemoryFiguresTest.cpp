/*
 * Checks the memory figures shown in the Memory window and the storage behind them: heap, record
 * buffer, staging buffer, song page region and the system's own numbers. The fixture tests set
 * free space and lock limits in a fake system, use the heap and buffers against them, and compare
 * the reported figures with sums worked out by hand. The region tests use no fixture and share
 * their pages with the rest of the process, so they compare page counts with a starting value and
 * give back what they commit. The Linux figures are read first from fixed text, then from the
 * running machine.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SongMemoryFixture.h"
#include "song/MemoryFigures.h"
#include "song/SongMemoryRegion.h"
#include "song/TrackRecord.h"

namespace velmora::testing {
namespace {

class MemoryFiguresTest : public SongMemoryTest {
protected:
    // The copy source is set through a free function and outlives the test object, so it is
    // cleared here; otherwise its number would be taken off the score size in later tests too.
    void TearDown() override {
        SetCopyBytesSource({});
        SongMemoryTest::TearDown();
    }
};

TEST_F(MemoryFiguresTest, FiguresComeFromHeapSystemAndBuffer) {
    system.freeSpace = 1 << 20;
    system.largestFreeBlock = 20000;
    void* a = HeapAlloc(3000);
    void* b = HeapAlloc(600);
    ASSERT_TRUE(SizeRecordBuffer(kRecordBufferRecord, false));
    SetCopyBytesSource([] { return std::int64_t{606}; });
    const MemoryFigures f = CurrentMemoryFigures();
    const std::int64_t used = HeapBytes() - FreeBytes();
    // Used bytes are whole heap units of 6 bytes, so the two blocks count with their rounding and
    // not as 3600.
    EXPECT_EQ(used, (HeapUnitsFor(3000) + HeapUnitsFor(600)) * 6);
    EXPECT_EQ(f.freeMemory, AvailableMemory());
    EXPECT_EQ(f.freeMemory, (1 << 20) - kHeapReserve + FreeBytes() + 19999);
    EXPECT_EQ(f.clipboardSize, 606);
    // Copies lie in the same heap as the score, so the score gets the used bytes less the 606
    // reported for copies.
    EXPECT_EQ(f.scoreSize, used - 606);
    EXPECT_EQ(f.largestBlock, 20000);  // no lock limit: the largest free block
    EXPECT_EQ(f.recordBuffer, 20001);
    EXPECT_DOUBLE_EQ(f.freeShare,
                     static_cast<double>(f.freeMemory) / static_cast<double>(f.freeMemory + used));
    system.lockableBytes = 500000;
    // A lock limit takes the place of the largest free block and is not held down by it: 500000 is
    // reported although that block is still 20000.
    EXPECT_EQ(CurrentMemoryFigures().largestBlock, 500000);
    // Copies reported larger than the heap in use never make the score size negative.
    SetCopyBytesSource([] { return std::int64_t{1} << 30; });
    EXPECT_EQ(CurrentMemoryFigures().scoreSize, 0);
    HeapFree(a);
    HeapFree(b);
}

TEST_F(MemoryFiguresTest, WindowLinesShowKilobytes) {
    MemoryFigures f;
    f.freeMemory = 1024 * 1000;
    f.scoreSize = 1536;
    f.clipboardSize = 0;
    f.largestBlock = 102;
    f.recordBuffer = 1026;
    // The number is padded to five characters with one decimal, so 1.5 gets two spaces before it,
    // while 1000.0 is wider and is shown whole.
    EXPECT_EQ(MemoryWindowLine(f, 0), "Free Memory = 1000.0K    ");
    EXPECT_EQ(MemoryWindowLine(f, 1), "Score Size =   1.5K    ");
    EXPECT_EQ(MemoryWindowLine(f, 2), "Clipboard Size =   0.0K    ");
    // 102 / 1024 is 0.0996, which rounds to 0.1; cutting off digits would show 0.0.
    EXPECT_EQ(MemoryWindowLine(f, 3), "Largest Block =   0.1K    ");
    EXPECT_EQ(MemoryWindowLine(f, 4), "Record Buffer =   1.0K    ");
    // As the window shows them, in units that keep the numbers short.
    EXPECT_EQ(MemoryWindowFittedLine(f, 0), "Free Memory = 1000.0 KB");
    EXPECT_EQ(MemoryWindowFittedLine(f, 1), "Score Size = 1.5 KB");
    f.freeMemory = 24063865LL * 1024;  // what a desktop machine has free
    // 24063865 / 1048576 is about 22.949, hence 22.9.
    EXPECT_EQ(MemoryWindowFittedLine(f, 0), "Free Memory = 22.9 GB");
    // Line numbers run from 0 to 4; one past the last gives empty text instead of an error.
    EXPECT_EQ(MemoryWindowFittedLine(f, kMemoryWindowLines), "");
    EXPECT_EQ(MemoryWindowLine(f, 5), "");
}

TEST_F(MemoryFiguresTest, HousekeepingRedrawsWhenFreeKilobytesChange) {
    system.freeSpace = kHeapReserve + 1000 * 1024;
    // This first call only sets the remembered figure. Its result is not checked, because it
    // depends on what was remembered before.
    MemoryHousekeeping();
    const int before = redraws;
    EXPECT_FALSE(MemoryHousekeeping());
    system.freeSpace += 1000;  // less than a kilobyte more: the same whole kilobytes
    EXPECT_FALSE(MemoryHousekeeping());
    system.freeSpace += 100;
    // Free space is now 1100 bytes above the starting point, past the next multiple of 1024, so
    // this call redraws, and just once.
    EXPECT_TRUE(MemoryHousekeeping());
    EXPECT_EQ(redraws, before + 1);
    // It also gives back empty chunks.
    HeapFree(HeapAlloc(10));
    MemoryHousekeeping();
    EXPECT_TRUE(HeapChunks().empty());
}

TEST_F(MemoryFiguresTest, StagingBufferIsOneBlockAtATime) {
    auto* first = static_cast<std::uint8_t*>(StagingAlloc(16384));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(StagingSize(), 16384u);
    std::memset(first, 0x5A, 16384);
    // A new request replaces the block before it, so first must not be used from here on.
    auto* second = static_cast<std::uint8_t*>(StagingAlloc(2048));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(StagingBuffer(), second);
    EXPECT_EQ(StagingSize(), 2048u);
    // The new block must read as zeros even if it reuses memory that was filled with 0x5A above.
    for (int i = 0; i < 2048; ++i) ASSERT_EQ(second[i], 0);
    // More than the system has (a damaged size from a file, say) is refused, leaving none.
    system.freeSpace = 100000;
    // One byte more than the free space is refused, and the 2048-byte block from before is gone as
    // well: a failed request does not keep the old buffer.
    EXPECT_EQ(StagingAlloc(100001), nullptr);
    EXPECT_EQ(StagingBuffer(), nullptr);
    EXPECT_EQ(StagingSize(), 0u);
    EXPECT_EQ(StagingAlloc(0), nullptr);
    ASSERT_NE(StagingAlloc(100), nullptr);
    StagingFree();
    EXPECT_EQ(StagingBuffer(), nullptr);
    // Freeing with no buffer present must do nothing; the fixture's TearDown relies on that, as it
    // frees after every test.
    StagingFree();
}

TEST(MemoryFiguresText, FittedSizes) {
    // The unit is chosen before rounding: 1048575 is one byte short of a megabyte, so it stays in
    // KB and rounds to 1024.0. KB is the smallest unit and GB the largest, and negative sizes
    // count as zero.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0.0 KB"},
        {-5, "0.0 KB"},
        {1536, "1.5 KB"},
        {1048575, "1024.0 KB"},
        {1048576, "1.0 MB"},
        {5LL << 30, "5.0 GB"},
        {3LL << 40, "3072.0 GB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(FittedSize(bytes), text) << bytes;
}

TEST(SongMemoryRegionTest, ReferencesAndTheFixedArea) {
    std::uint8_t* base = SongMemoryRegionBase();
    std::uint8_t* fixed = SongMemoryRegionFixedArea();
    // Offset 0 is never a block: the fixed area starts a page in.
    EXPECT_GE(PointerToRef(fixed), 4096u);
    EXPECT_GE(kSongMemoryRegionFixedAreaSize, kTrackTableRecords * sizeof(TrackRecord));
    fixed[kSongMemoryRegionFixedAreaSize - 1] = 1;  // writable to its end
    fixed[kSongMemoryRegionFixedAreaSize - 1] = 0;
    // The null reference and the null pointer stand for each other in both directions.
    EXPECT_EQ(RefToPointer(kNullRef), nullptr);
    EXPECT_EQ(PointerToRef(nullptr), kNullRef);
    EXPECT_EQ(RefToPointer(PointerToRef(fixed + 100)), fixed + 100);
    // With at most 2^32 bytes, every offset into the region fits in 32 bits.
    EXPECT_LE(SongMemoryRegionSize(), std::size_t{1} << 32);
    EXPECT_EQ(SongMemoryRegionBase(), base);
}

TEST(SongMemoryRegionTest, PagesComeBackZeroedAndCounted) {
    // Pages committed elsewhere in the process count too, so only the difference from this value
    // is tested.
    const std::size_t committed = CommittedSongPageBytes();
    std::uint8_t* a = CommitSongPages(5000);
    std::uint8_t* b = CommitSongPages(100);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a[4999] = 7;
    // Sizes are rounded up to whole pages: 5000 bytes take two and 100 take one, three in all.
    EXPECT_EQ(CommittedSongPageBytes(), committed + 3 * 4096);
    // Together with a[4999] this leaves a mark in both of a's pages, so the zero checks below
    // cover each of them.
    a[0] = 9;
    ReleaseSongPages(a, 5000);
    std::uint8_t* c = CommitSongPages(5000);  // a's pages, or a run given back before
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c[0], 0);  // given back pages come back zeroed
    EXPECT_EQ(c[4999], 0);
    ReleaseSongPages(b, 100);
    ReleaseSongPages(c, 5000);
    // Releasing with the sizes first asked for, not page multiples, brings the count back exactly.
    EXPECT_EQ(CommittedSongPageBytes(), committed);
    EXPECT_EQ(CommitSongPages(0), nullptr);
    EXPECT_EQ(CommitSongPages(SongMemoryRegionSize()), nullptr);
}

TEST(SystemMemoryTest, ProcFiguresAreReadInBytes) {
    const std::string_view meminfo =
        "MemTotal:       32000000 kB\nMemFree:  100 kB\nMemAvailable:   24299544 kB\nBuffers: 5 "
        "kB\n";
    EXPECT_EQ(ParseProcKilobytes(meminfo, "MemAvailable"), 24299544ll * 1024);
    EXPECT_EQ(ParseProcKilobytes(meminfo, "MemFree"), 100 * 1024);
    // The whole name up to the colon must match; three of the names merely begin with Mem.
    EXPECT_EQ(ParseProcKilobytes(meminfo, "Mem"), -1);
    EXPECT_EQ(ParseProcKilobytes(meminfo, "SwapFree"), -1);
    EXPECT_EQ(ParseProcKilobytes("VmLck:\t      12 kB", "VmLck"), 12 * 1024);
    // A value that is no number gives -1, the same as a missing name, so neither can be mistaken
    // for a true 0.
    EXPECT_EQ(ParseProcKilobytes("VmLck: lots", "VmLck"), -1);
    EXPECT_EQ(ParseProcKilobytes("", "VmLck"), -1);
}

TEST(SystemMemoryTest, LinuxFiguresArePlausible) {
    SystemMemory& linux = TheLinuxSystemMemory();
    // The values differ from machine to machine, so only their ranges are checked; -1 is the one
    // negative answer allowed for the lockable bytes.
    EXPECT_GT(linux.FreeSpace(), 0);
    EXPECT_GT(linux.LargestFreeBlock(), 0);
    EXPECT_GE(linux.LockableBytes(), -1);
    std::uint8_t* page = CommitSongPages(4096);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(linux.LockPages(page, 4096));  // best effort: usable even when refused
    linux.UnlockPages(page, 4096);
    ReleaseSongPages(page, 4096);
}

}  // namespace
}  // namespace velmora::testing
