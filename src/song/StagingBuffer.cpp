/*
 * Owns the one staging block. StagingAlloc frees the old block before it tries for a new one, so
 * pointers from earlier calls become invalid even when the request fails.
 */
#include "song/StagingBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "song/MemoryEnvironment.h"

namespace velmora {
namespace {

struct Staging {
    void* block = nullptr;
    std::size_t bytes = 0;
};

Staging& TheStaging() {
    static Staging staging;
    return staging;
}

}  // namespace

void* StagingAlloc(std::size_t bytes) {
    StagingFree();
    // Sizes can come from song files; the system's figure is the limit, not the address space.
    if (bytes == 0 ||
        static_cast<std::uint64_t>(bytes) > static_cast<std::uint64_t>(std::max<std::int64_t>(
                                                0, CurrentSystemMemory().FreeSpace())))
        return nullptr;
    Staging& s = TheStaging();
    s.block = std::calloc(1, bytes);
    // The size follows the pointer, so a failed calloc leaves null and 0 together.
    s.bytes = s.block != nullptr ? bytes : 0;
    return s.block;
}

void StagingFree() {
    Staging& s = TheStaging();
    std::free(s.block);
    // With the pointer cleared, a second call frees null, which does nothing.
    s.block = nullptr;
    s.bytes = 0;
}

void* StagingBuffer() {
    return TheStaging().block;
}
std::size_t StagingSize() {
    return TheStaging().bytes;
}

}  // namespace velmora
