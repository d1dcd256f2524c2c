#pragma once
// The figures song memory asks of the system, and page locking. The program's memory checks (heap
// growth, the record buffer, the Memory window) read the system only through this interface, so
// tests can set any figure with FakeSystemMemory.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmora {

class SystemMemory {
public:
    virtual ~SystemMemory() = default;
    // Bytes the system can still give the program.
    virtual std::int64_t FreeSpace() = 0;
    // The largest single block the system can give now.
    virtual std::int64_t LargestFreeBlock() = 0;
    // Bytes the program may still page-lock; -1 when page locking has no limit.
    virtual std::int64_t LockableBytes() = 0;
    // Page-locks a block so the engine thread never waits for it to be paged in. False means the
    // block must not be used.
    virtual bool LockPages(void* block, std::size_t bytes) = 0;
    virtual void UnlockPages(void* block, std::size_t bytes) = 0;
};

// Linux: free space is MemAvailable of /proc/meminfo; lockable memory is the RLIMIT_MEMLOCK
// allowance, -1 when unlimited. Locking is mlock and best effort: once the allowance is used up
// the system refuses, the block stays usable unlocked and one line says so on stderr. (Counting
// the pages already locked against the allowance would stop a song from growing past it, with
// the usual 8 MB allowance at a few hundred thousand notes.)
class LinuxSystemMemory final : public SystemMemory {
public:
    LinuxSystemMemory();
    std::int64_t FreeSpace() override;
    std::int64_t LargestFreeBlock() override;
    std::int64_t LockableBytes() override;
    bool LockPages(void* block, std::size_t bytes) override;
    void UnlockPages(void* block, std::size_t bytes) override;

private:
    bool lockRefusalReported_ = false;
};

// The process-wide Linux figures.
SystemMemory& TheLinuxSystemMemory();

// "Key:   1234 kB" lines of /proc/meminfo and /proc/self/status, in bytes; -1 when the key is
// missing or its value unreadable.
std::int64_t ParseProcKilobytes(std::string_view text, std::string_view key);

}  // namespace velmora
