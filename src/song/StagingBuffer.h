#pragma once
// The staging buffer: one block of system memory for work that needs a contiguous buffer for a
// while (building a measure, reading a song file chunk). Only one exists at a time.
#include <cstddef>

namespace velmora {

// A zero-filled block of `bytes`, replacing (and freeing) the previous one; null when the system
// cannot give that much, in which case no staging buffer exists afterwards.
void* StagingAlloc(std::size_t bytes);
void StagingFree();
// The current block and its size (null and 0 when none).
void* StagingBuffer();
std::size_t StagingSize();

}  // namespace velmora
