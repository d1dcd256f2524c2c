/*
 * Checks how the record buffer is sized, swapped, released and read, with a fake engine on the
 * storing side. Sizing moves the ring between a fixed 1,024-byte buffer and a large locked block,
 * whose size comes from the memory figures set in `system`. SetUp connects the fake, and a test
 * that resets the buffer has to connect it again if it needs the engine. After a change of buffer
 * both sides must hold the same bounds, an empty ring and no open pause.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SongMemoryFixture.h"
#include "song/FakeRecordEngine.h"

namespace velmora::testing {
namespace {

class RecordBufferTest : public SongMemoryTest {
protected:
    void SetUp() override {
        SongMemoryTest::SetUp();
        FakeRecordEngine::Connect();
    }
    // These checks run after every test: a pause left open would keep the engine dropping bytes,
    // and bounds changed without a pause could move the ring in the middle of a store.
    void TearDown() override {
        EXPECT_EQ(FakeRecordEngine::pauseDepth, 0);
        EXPECT_EQ(FakeRecordEngine::boundsSetUnpaused, 0);
        SongMemoryTest::TearDown();
    }
    // The engine and the program agree on the ring after every change.
    void ExpectEngineOnRing() {
        EXPECT_EQ(FakeRecordEngine::start, RecordBufferStart());
        EXPECT_EQ(FakeRecordEngine::end, RecordBufferEnd());
        EXPECT_EQ(RecordBufferEnd() - RecordBufferStart(),
                  static_cast<std::ptrdiff_t>(RecordBufferSize()));
        // The write pointer has to move with the bounds, since one left in the old block would lie
        // outside the new ring.
        EXPECT_EQ(FakeRecordEngine::descriptor.WritePointer.load(), RecordBufferStart());
        EXPECT_EQ(FakeRecordEngine::descriptor.ByteCount.load(), 0u);
        EXPECT_EQ(FakeRecordEngine::pauseDepth, 0);
    }
};

TEST_F(RecordBufferTest, StartsOnTheFixedBuffer) {
    EXPECT_EQ(RecordBufferSize(), kFixedRecordBufferBytes);
    EXPECT_FALSE(LargeRecordBufferExists());
    EXPECT_EQ(ReadRecordByte(), -1);
}

TEST_F(RecordBufferTest, SizingFollowsFreeLockableAndLargestMemory) {
    struct Case {
        const char* what;
        int mode;
        bool limit64K;
        std::int64_t freeSpace;
        std::int64_t largest;
        std::int64_t lockable;
        std::uint32_t size;  // RecordBufferSize afterwards; 1,024 = the fixed buffer
    };
    // 64 MB is large enough that a column holding it does not decide the size; a lockable value of
    // -1 sets no limit either.
    const std::int64_t big = 64 << 20;
    // Mode 2 takes half of the free space and mode -1 two thirds. In the first row 5,000,000 is
    // capped at 1,024,000, less 32,768 leaves 991,232, and the ring is one byte shorter than that.
    // The largest block limits the size after these deductions, so 50,000 gives 49,999 with
    // nothing more taken off.
    const Case cases[] = {
        {"half, capped, less 32 KB", 2, false, 10000000, big, -1, 1024000 - 32768 - 1},
        {"two thirds for sysex", -1, false, 900000, big, -1, 600000 - 32768 - 1},
        {"half above 256,000: less 16 KB", 2, false, 900000, big, -1, 450000 - 16384 - 1},
        {"half above 128,000: less 8 KB", 2, false, 300000, big, -1, 150000 - 8192 - 1},
        {"half above 65,535: less 4 KB", 2, false, 140000, big, -1, 70000 - 4096 - 1},
        {"half at 65,535: kept", 2, false, 131070, big, -1, 65535 - 1},
        {"300 KB lockable: 300 KB - 128 KB, halved", 2, false, big, big, 300 * 1024,
         (300 * 1024 - 131072) / 2 - 4096 - 1},
        {"lockable at 134,000: fixed", 2, false, big, big, 134000, 1024},
        {"lockable just above 134,000", -1, false, big, big, 131072 + 3000, 3000 * 2 / 3 - 1},
        {"largest block limits", 2, false, big, 50000, -1, 49999},
        {"70,000 bytes with limit64K", 2, true, big, 70000, -1, 65535},
        {"70,000 bytes without", 2, false, big, 70000, -1, 69999},
        {"65,537 bytes with limit64K", 2, true, big, 65537, -1, 65535},
        {"65,536 bytes with limit64K", 2, true, big, 65536, -1, 65535},
        {"too little to beat the fixed buffer", 2, false, 2000, big, -1, 1024},
        {"nothing free", 2, false, 0, big, -1, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset also drops the engine's connection, so Connect has to come after it.
        ResetRecordBufferForTests();
        FakeRecordEngine::Connect();
        ResetLockableCheckForTests();
        system.freeSpace = c.freeSpace;
        system.largestFreeBlock = c.largest;
        system.lockableBytes = c.lockable;
        const bool large = SizeRecordBuffer(c.mode, c.limit64K);
        EXPECT_EQ(RecordBufferSize(), c.size);
        EXPECT_EQ(large, c.size != 1024);
        EXPECT_EQ(LargeRecordBufferExists(), large);
        ExpectEngineOnRing();
    }
}

TEST_F(RecordBufferTest, FailedAllocationsShrinkBy2048) {
    system.lockLimit = 100000;
    ASSERT_TRUE(SizeRecordBuffer(kRecordBufferRecord, false));
    // 991,232 less 436 steps of 2,048 is the first size at or below the limit.
    EXPECT_EQ(RecordBufferSize(), 991232u - 436 * 2048 - 1);
    // Steps 0 to 435 are refused, the last of them at 100,352 bytes; step 436 asks for 98,304 and
    // gets it.
    EXPECT_EQ(system.refusedLocks, 436);
    ExpectEngineOnRing();
}

TEST_F(RecordBufferTest, GivesUpAtTheSmallestSize) {
    // The sizes tried are multiples of 2,048, and 2,048 itself would fit under this limit, so the
    // search ends before it gets that low.
    system.lockLimit = 3000;
    EXPECT_FALSE(SizeRecordBuffer(kRecordBufferRecord, false));
    EXPECT_EQ(RecordBufferSize(), kFixedRecordBufferBytes);
    EXPECT_FALSE(LargeRecordBufferExists());
    EXPECT_EQ(system.lockedBytes, 0);
    EXPECT_EQ(FakeRecordEngine::pauseDepth, 0);
}

TEST_F(RecordBufferTest, FixedModeKeepsTheLargeBlockUntilTheNextSizing) {
    system.largestFreeBlock = 50000;
    ASSERT_TRUE(SizeRecordBuffer(kRecordBufferRecord, false));
    EXPECT_EQ(system.lockedBytes, 50000);
    // False means that the ring is on the fixed buffer; the large block still exists and stays
    // locked.
    EXPECT_FALSE(SizeRecordBuffer(kRecordBufferFixed, false));
    EXPECT_EQ(RecordBufferSize(), kFixedRecordBufferBytes);
    EXPECT_TRUE(LargeRecordBufferExists());
    EXPECT_EQ(system.lockedBytes, 50000);
    ExpectEngineOnRing();
    system.largestFreeBlock = 40000;
    ASSERT_TRUE(SizeRecordBuffer(kRecordBufferSysex, false));
    // Had the old block been kept, 90,000 bytes would be locked here.
    EXPECT_EQ(system.lockedBytes, 40000);  // the old block was freed first
    EXPECT_EQ(RecordBufferSize(), 39999u);
    ExpectEngineOnRing();
}

TEST_F(RecordBufferTest, ReleaseGivesUpTheLargeBufferUnlessTheTransportRuns) {
    system.largestFreeBlock = 50000;
    ASSERT_TRUE(SizeRecordBuffer(kRecordBufferRecord, false));
    // The engine may still be storing into the large block while the transport runs, so the
    // release must change nothing.
    FakeRecordEngine::running = true;
    ReleaseRecordBuffer();
    EXPECT_TRUE(LargeRecordBufferExists());
    EXPECT_EQ(RecordBufferSize(), 49999u);
    EXPECT_FALSE(LargeBufferReleased());

    FakeRecordEngine::running = false;
    const int redrawsBefore = redraws;
    ReleaseRecordBuffer();
    EXPECT_FALSE(LargeRecordBufferExists());
    EXPECT_EQ(RecordBufferSize(), kFixedRecordBufferBytes);
    EXPECT_TRUE(LargeBufferReleased());
    EXPECT_EQ(system.lockedBytes, 0);
    // Giving up the buffer causes exactly one redraw.
    EXPECT_EQ(redraws, redrawsBefore + 1);
    ExpectEngineOnRing();

    ASSERT_TRUE(SizeRecordBuffer(kRecordBufferRecord, false));
    // The released flag lasts until a large buffer is obtained again.
    EXPECT_FALSE(LargeBufferReleased());
}

// Writes `count` bytes as the engine would, numbered from `first`.
void EngineWrites(int first, int count) {
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(FakeRecordEngine::Store(static_cast<std::uint8_t>(first + i)));
}

// Expects the numbers that EngineWrites stored for the same arguments. Both cut them to 8 bits, so
// they repeat every 256 bytes. A failed ASSERT leaves only this helper, not the test that called
// it.
void ExpectRead(int first, int count) {
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(ReadRecordByte(), static_cast<std::uint8_t>(first + i)) << i;
}

TEST_F(RecordBufferTest, ReadingFollowsTheEngineAcrossTheWrap) {
    struct Case {
        const char* what;
        std::int64_t largest;  // 0 = the fixed buffer
    };
    for (const Case& c : {Case{"fixed", 0}, Case{"large", 3001}}) {
        SCOPED_TRACE(c.what);
        ResetRecordBufferForTests();
        FakeRecordEngine::Connect();
        if (c.largest != 0) {
            system.largestFreeBlock = c.largest;
            ASSERT_TRUE(SizeRecordBuffer(kRecordBufferRecord, false));
        }
        const int size = static_cast<int>(RecordBufferSize());
        EngineWrites(0, size - 10);
        ExpectRead(0, size - 10);
        EXPECT_EQ(ReadRecordByte(), -1);
        // The engine passes the end and goes on at the start; so does the reader.
        EngineWrites(size - 10, 30);
        // The first run stopped 10 bytes short of the end, so 10 of these 30 bytes fill the end
        // and 20 go to the start.
        EXPECT_EQ(FakeRecordEngine::descriptor.WritePointer.load(), RecordBufferStart() + 20);
        ExpectRead(size - 10, 30);
        EXPECT_EQ(ReadRecordByte(), -1);
        // A full ring holds exactly RecordBufferSize bytes.
        EngineWrites(7, size);
        // With every byte unread, a store is refused rather than written over the oldest one.
        EXPECT_FALSE(FakeRecordEngine::Store(0));
        ExpectRead(7, size);
        EXPECT_EQ(ReadRecordByte(), -1);
        EXPECT_EQ(FakeRecordEngine::descriptor.ByteCount.load(), 0u);
    }
}

TEST_F(RecordBufferTest, ResetEmptiesTheRing) {
    EngineWrites(0, 100);
    ExpectRead(0, 40);
    // 60 bytes are still unread; the reset drops them and puts reader and writer back at the start
    // together.
    ResetRecordBuffer();
    EXPECT_EQ(ReadRecordByte(), -1);
    EXPECT_EQ(FakeRecordEngine::descriptor.WritePointer.load(), RecordBufferStart());
    EngineWrites(50, 5);
    ExpectRead(50, 5);
}

TEST_F(RecordBufferTest, RecordedDataCanBeReadAgainFromItsStart) {
    EngineWrites(0, 1000);
    ExpectRead(0, 900);
    EngineWrites(1000, 200);  // wraps
    // 300 bytes are unread: 100 from the first run, then 24 at the end of the 1,024-byte ring and
    // 176 at its start.
    const RecordRingMark mark = MarkRecordRing();
    ExpectRead(900, 300);
    EXPECT_EQ(ReadRecordByte(), -1);
    // Reading moves the read position and lowers the byte count, so the rewind must bring back
    // both.
    RewindRecordRing(mark);
    ExpectRead(900, 300);
    EXPECT_EQ(ReadRecordByte(), -1);
}

TEST_F(RecordBufferTest, WithoutAnEngineTheBufferKeepsItsOwnDescriptor) {
    // This undoes the connection made in SetUp, which leaves the buffer with a descriptor of its
    // own.
    ResetRecordBufferForTests();
    system.largestFreeBlock = 5000;
    ASSERT_TRUE(SizeRecordBuffer(kRecordBufferRecord, false));
    RecordDescriptor& own = RecordBufferDescriptor();
    EXPECT_NE(&own, &FakeRecordEngine::descriptor);
    EXPECT_EQ(own.WritePointer.load(), RecordBufferStart());
    *RecordBufferStart() = 0x90;
    // The count is what makes a byte readable, so it is raised only after the byte is in place.
    own.ByteCount.store(1);
    EXPECT_EQ(ReadRecordByte(), 0x90);
    EXPECT_EQ(ReadRecordByte(), -1);
    ReleaseRecordBuffer();
    EXPECT_EQ(RecordBufferSize(), kFixedRecordBufferBytes);
}

}  // namespace
}  // namespace velmora::testing
