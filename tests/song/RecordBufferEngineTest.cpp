// The record buffer connected to the engine's own side of the ring, as start-up connects it.
#include <gtest/gtest.h>

#include "SongMemoryFixture.h"
#include "song/RecordRing.h"
#include "song/SharedBlocks.h"

namespace velmora::testing {
namespace {

// Connects the real descriptor and pause functions, so the storing and the reading side work on
// one shared ring state.
class RecordBufferEngineTest : public SongMemoryTest {
protected:
    void SetUp() override {
        SongMemoryTest::SetUp();
        // The running callback reads Mode, and a release keeps the large buffer while it reports a
        // running transport.
        GetTransportState().Mode.store(kModeStopped);
        ConnectRecordBuffer({&GetRecordDescriptor(), &PauseRecordBuffer, &ResumeRecordBuffer,
                             &SetRecordBuffer,
                             [] { return GetTransportState().Mode.load() != kModeStopped; }});
    }
    void TearDown() override {
        GetTransportState().Mode.store(kModeStopped);
        SongMemoryTest::TearDown();
    }
};

TEST_F(RecordBufferEngineTest, EngineFillsTheRingTheProgramReads) {
    // 0 selects the fixed buffer; a largest block of 3,001 gives a ring of 3,000, one byte less
    // than the block.
    for (std::int64_t largest : {std::int64_t{0}, std::int64_t{3001}}) {
        SCOPED_TRACE(largest);
        if (largest != 0) {
            system.largestFreeBlock = largest;
            ASSERT_TRUE(SizeRecordBuffer(kRecordBufferRecord, false));
        } else {
            ResetRecordBuffer();
        }
        const auto size = static_cast<int>(RecordBufferSize());
        EXPECT_EQ(RecordRingCapacity(), RecordBufferSize());
        EXPECT_EQ(&RecordBufferDescriptor(), &GetRecordDescriptor());
        // Stopping 5 bytes short of the end makes the full-size fill below wrap after its fifth
        // byte.
        for (int i = 0; i < size - 5; ++i)
            ASSERT_TRUE(EngineStoreRecordByte(static_cast<std::uint8_t>(i)));
        for (int i = 0; i < size - 5; ++i)
            ASSERT_EQ(ReadRecordByte(), static_cast<std::uint8_t>(i));
        // Across the end of the buffer, then full.
        for (int i = 0; i < size; ++i)
            ASSERT_TRUE(EngineStoreRecordByte(static_cast<std::uint8_t>(i + 3)));
        EXPECT_FALSE(EngineStoreRecordByte(0));
        for (int i = 0; i < size; ++i)
            ASSERT_EQ(ReadRecordByte(), static_cast<std::uint8_t>(i + 3));
        EXPECT_EQ(ReadRecordByte(), -1);
    }
}

TEST_F(RecordBufferEngineTest, PausedEngineStoresNothing) {
    PauseRecordBuffer();
    EXPECT_FALSE(EngineStoreRecordByte(1));
    ResumeRecordBuffer();
    // Byte 1 was dropped, not queued, so 2 is the first byte the reader gets.
    EXPECT_TRUE(EngineStoreRecordByte(2));
    EXPECT_EQ(ReadRecordByte(), 2);
}

TEST_F(RecordBufferEngineTest, RunningTransportKeepsTheLargeBuffer) {
    system.largestFreeBlock = 5000;
    ASSERT_TRUE(SizeRecordBuffer(kRecordBufferRecord, false));
    GetTransportState().Mode.store(kModeRecording);
    // With the transport running the release leaves the ring in place, and the engine can go on
    // storing into it.
    ReleaseRecordBuffer();
    EXPECT_TRUE(LargeRecordBufferExists());
    EXPECT_TRUE(EngineStoreRecordByte(0x90));
    GetTransportState().Mode.store(kModeStopped);
    ReleaseRecordBuffer();
    EXPECT_FALSE(LargeRecordBufferExists());
    EXPECT_EQ(RecordRingCapacity(), kFixedRecordBufferBytes);
    // The unread 0x90 is gone, because moving back to the fixed buffer starts with an empty ring.
    EXPECT_EQ(ReadRecordByte(), -1);
}

}  // namespace
}  // namespace velmora::testing
