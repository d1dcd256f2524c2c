#pragma once
// An empty song for a benchmark to fill: song memory of the given size (the memory messages
// kept quiet), the heap, record buffer and edit state started afresh. Other benchmarks share
// the song memory, so each one that needs a song of its own starts from here.
#include <cstdint>
#include <string_view>

#include "platform/FakeSystemMemory.h"
#include "song/ClearSong.h"
#include "song/Heap.h"
#include "song/MemoryEnvironment.h"
#include "song/RecordBuffer.h"
#include "song/Undo.h"

namespace velmora {

inline void StartEmptyBenchSong(std::int64_t memoryBytes) {
    static FakeSystemMemory system;
    system.freeSpace = system.largestFreeBlock = memoryBytes;
    InstallSystemMemory(&system);
    SetMemoryMessageHook([](int, std::string_view) {});
    ClearSong(false);
    ResetHeapForTests();
    ResetRecordBufferForTests();
    ResetEditStateForTests();
    ClearSong(true);
}

}  // namespace velmora
