#pragma once
// A clean song memory for each test: an empty heap, the fixed record buffer, set system figures,
// and the messages and Memory window redraws collected instead of shown.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/FakeSystemMemory.h"
#include "song/Heap.h"
#include "song/MemoryEnvironment.h"
#include "song/RecordBuffer.h"
#include "song/StagingBuffer.h"

namespace velmora::testing {

class SongMemoryTest : public ::testing::Test {
protected:
    FakeSystemMemory system;
    std::vector<int> messages;
    int redraws = 0;

    void SetUp() override {
        ResetHeapForTests();
        ResetRecordBufferForTests();
        ResetLockableCheckForTests();
        InstallSystemMemory(&system);
        SetMemoryMessageHook([this](int id, std::string_view) { messages.push_back(id); });
        SetMemoryWindowRedraw([this] { ++redraws; });
    }
    void TearDown() override {
        EXPECT_EQ(CheckHeapInvariants(), "");
        ResetHeapForTests();
        ResetRecordBufferForTests();
        StagingFree();
        ResetLockableCheckForTests();
        InstallSystemMemory(nullptr);
        SetMemoryMessageHook({});
        SetMemoryWindowRedraw({});
    }

    static SongRef RefOf(const void* block) { return PointerToRef(block) - kHeapHeaderBytes; }
};

}  // namespace velmora::testing
