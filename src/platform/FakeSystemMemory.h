#pragma once
// System memory figures set by hand, for tests of every memory limit.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "platform/SystemMemory.h"

namespace velmora {

class FakeSystemMemory final : public SystemMemory {
public:
    std::int64_t freeSpace = 64 * 1024 * 1024;
    std::int64_t largestFreeBlock = 64 * 1024 * 1024;
    std::int64_t lockableBytes = -1;
    // LockPages refuses blocks larger than this.
    std::size_t lockLimit = std::numeric_limits<std::size_t>::max();
    // What is locked now, and how many lock calls were refused.
    std::int64_t lockedBytes = 0;
    int refusedLocks = 0;
    // Locked blocks come out of the free space (and go back to it when unlocked), as they do on
    // the real system.
    bool lockedIsUsed = false;

    std::int64_t FreeSpace() override { return lockedIsUsed ? freeSpace - lockedBytes : freeSpace; }
    std::int64_t LargestFreeBlock() override {
        return lockedIsUsed ? largestFreeBlock - lockedBytes : largestFreeBlock;
    }
    std::int64_t LockableBytes() override { return lockableBytes; }
    bool LockPages(void*, std::size_t bytes) override {
        if (bytes > lockLimit) {
            ++refusedLocks;
            return false;
        }
        lockedBytes += static_cast<std::int64_t>(bytes);
        return true;
    }
    void UnlockPages(void*, std::size_t bytes) override {
        lockedBytes -= static_cast<std::int64_t>(bytes);
    }
};

}  // namespace velmora
