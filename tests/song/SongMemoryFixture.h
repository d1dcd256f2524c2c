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
#include "song/RedrawSink.h"
#include "song/StagingBuffer.h"

namespace velmora::testing {

class SongMemoryTest : public ::testing::Test {
protected:
    FakeSystemMemory system;
    std::vector<int> messages;
    int redraws = 0;  // of the Memory window

    struct MemoryWindowRedraws final : RedrawSink {
        int* count;
        explicit MemoryWindowRedraws(int* c) : count(c) {}
        void Redraw(int kind, InvalidateHow) override {
            if (kind == kMemoryWindow) ++*count;
        }
    } redrawSink{&redraws};

    void SetUp() override {
        ResetHeapForTests();
        ResetRecordBufferForTests();
        ResetLockableCheckForTests();
        InstallSystemMemory(&system);
        SetMemoryMessageHook([this](int id, std::string_view) { messages.push_back(id); });
        SetRedrawSink(&redrawSink);
    }
    void TearDown() override {
        EXPECT_EQ(CheckHeapInvariants(), "");
        ResetHeapForTests();
        ResetRecordBufferForTests();
        StagingFree();
        ResetLockableCheckForTests();
        InstallSystemMemory(nullptr);
        SetMemoryMessageHook({});
        SetRedrawSink(nullptr);
    }

    static SongRef RefOf(const void* block) { return PointerToRef(block) - kHeapHeaderBytes; }
};

}  // namespace velmora::testing
