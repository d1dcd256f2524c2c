// The engine's side of the record ring: bytes go in at the write pointer, wrap at the end, and
// are dropped rather than stored over unread ones or while the program has the ring paused.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "song/RecordRing.h"
#include "song/SharedBlocks.h"

namespace velmora {
namespace {

class RecordRingTest : public ::testing::Test {
protected:
    std::array<std::uint8_t, 4> ring{};
    RecordDescriptor& d = GetRecordDescriptor();

    void SetUp() override {
        SetRecordBuffer(ring.data(), ring.data() + ring.size());
        d.WritePointer.store(ring.data());
        d.ByteCount.store(0);
    }
    void TearDown() override {
        SetRecordBuffer(nullptr, nullptr);
        d.WritePointer.store(nullptr);
        d.ByteCount.store(0);
    }
    // As the program reads: one byte off the count.
    void ReadOne() { d.ByteCount.fetch_sub(1); }
};

TEST_F(RecordRingTest, BytesWrapAndAFullRingDropsNewOnes) {
    EXPECT_EQ(RecordRingCapacity(), 4u);
    d.WritePointer.store(ring.data() + 2);
    for (std::uint8_t b : {1, 2, 3, 4}) EXPECT_TRUE(EngineStoreRecordByte(b));
    EXPECT_EQ(ring, (std::array<std::uint8_t, 4>{3, 4, 1, 2}));
    EXPECT_EQ(d.ByteCount.load(), 4u);
    EXPECT_FALSE(EngineStoreRecordByte(9));  // full: nothing unread is lost
    EXPECT_EQ(ring, (std::array<std::uint8_t, 4>{3, 4, 1, 2}));
    EXPECT_EQ(d.WritePointer.load(), ring.data() + 2);
    ReadOne();
    EXPECT_TRUE(EngineStoreRecordByte(9));
    EXPECT_EQ(ring[2], 9);
    EXPECT_EQ(d.ByteCount.load(), 4u);
}

TEST_F(RecordRingTest, NothingIsStoredWhilePaused) {
    PauseRecordBuffer();
    PauseRecordBuffer();
    EXPECT_FALSE(EngineStoreRecordByte(1));
    ResumeRecordBuffer();
    EXPECT_FALSE(EngineStoreRecordByte(1));  // pauses nest
    ResumeRecordBuffer();
    EXPECT_TRUE(EngineStoreRecordByte(1));
    ResumeRecordBuffer();  // one resume too many does not count ahead
    PauseRecordBuffer();
    EXPECT_FALSE(EngineStoreRecordByte(2));
    ResumeRecordBuffer();
    EXPECT_EQ(d.ByteCount.load(), 1u);
}

TEST_F(RecordRingTest, AWritePointerOutsideTheBufferStoresNothing) {
    std::uint8_t elsewhere = 0;
    for (std::uint8_t* w :
         {static_cast<std::uint8_t*>(nullptr), ring.data() + ring.size(), &elsewhere}) {
        d.WritePointer.store(w);
        EXPECT_FALSE(EngineStoreRecordByte(5));
    }
    EXPECT_EQ(elsewhere, 0);
    SetRecordBuffer(ring.data() + 2, ring.data());  // reversed bounds: no buffer
    EXPECT_EQ(RecordRingCapacity(), 0u);
    d.WritePointer.store(ring.data());
    EXPECT_FALSE(EngineStoreRecordByte(5));
    EXPECT_EQ(d.ByteCount.load(), 0u);
}

}  // namespace
}  // namespace velmora
