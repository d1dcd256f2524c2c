#include "song/RecordBuffer.h"

#include <sys/mman.h>

#include <algorithm>

#include "song/MemoryEnvironment.h"
#include "song/RecordRing.h"

namespace velmora {
namespace {

struct RecordBufferState {
    std::uint8_t fixed[kFixedRecordBufferBytes] = {};
    std::uint8_t* large = nullptr;  // the large block, also while the fixed buffer is in use
    std::size_t largeBytes = 0;
    std::uint32_t size = kFixedRecordBufferBytes;         // RecordBufferSize
    std::uint8_t* start = fixed;                          // BufferStart
    std::uint8_t* end = fixed + kFixedRecordBufferBytes;  // BufferEnd
    std::uint8_t* read = fixed;                           // ReadPointer
    bool released = false;                                // LargeBufferReleased
    RecordDescriptor ownDescriptor;
    RecordBufferEngine engine;

    RecordBufferState() { ownDescriptor.WritePointer.store(fixed); }
    RecordDescriptor& descriptor() {
        return engine.descriptor != nullptr ? *engine.descriptor : ownDescriptor;
    }
};

RecordBufferState& Ring() {
    static RecordBufferState ring;
    return ring;
}

void Pause(RecordBufferState& r) {
    if (r.engine.pause != nullptr) r.engine.pause();
}

void PointAtFixed(RecordBufferState& r) {
    r.descriptor().WritePointer.store(r.fixed);
    r.start = r.read = r.fixed;
    r.size = kFixedRecordBufferBytes;
}

// Fixes the end from the size, empties the ring and lets the engine go on with the new bounds.
void HandToEngine(RecordBufferState& r) {
    r.end = r.start + r.size;
    r.descriptor().ByteCount.store(0);
    if (r.engine.setBounds != nullptr) r.engine.setBounds(r.start, r.end);
    if (r.engine.resume != nullptr) r.engine.resume();
}

void Finish(RecordBufferState& r) {
    HandToEngine(r);
    r.released = false;
    RedrawMemoryWindow();
}

void FreeLarge(RecordBufferState& r) {
    if (r.large == nullptr) return;
    CurrentSystemMemory().UnlockPages(r.large, r.largeBytes);
    munmap(r.large, r.largeBytes);
    r.large = nullptr;
    r.largeBytes = 0;
}

// A block of `bytes`, page-locked; null when either step fails.
std::uint8_t* AllocateLarge(std::size_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    if (!CurrentSystemMemory().LockPages(p, bytes)) {
        munmap(p, bytes);
        return nullptr;
    }
    return static_cast<std::uint8_t*>(p);
}

// The size to ask for, from the system's figures; 0 when no large buffer should be made.
std::int64_t LargeBufferRequest(int mode) {
    SystemMemory& system = CurrentSystemMemory();
    const std::int64_t largest = system.LargestFreeBlock();
    std::int64_t free = system.FreeSpace();
    const std::int64_t lockable = LockableMemory();
    if (lockable != -1) {
        if (lockable <= kMinLockableForRecordBuffer) return 0;
        free = std::min(free, lockable - 131072);
    }
    std::int64_t size = mode == kRecordBufferSysex ? free * 2 / 3 : free / 2;
    size = std::min(size, kMaxLargeRecordBufferBytes);
    // What is left for the rest of the program: the larger the buffer, the more.
    struct Reserve {
        std::int64_t Above, Left;
    };
    constexpr Reserve kReserves[] = {
        {512000, 32 * 1024}, {256000, 16 * 1024}, {128000, 8 * 1024}, {65535, 4 * 1024}};
    for (const Reserve& r : kReserves) {
        if (size > r.Above) {
            size -= r.Left;
            break;
        }
    }
    size = std::min(size, largest);
    // A block that would not hold more than the fixed buffer is not worth having.
    return size > static_cast<std::int64_t>(kFixedRecordBufferBytes) + 1 ? size : 0;
}

// Makes `block` of `bytes` the buffer; its usable size is one byte less.
void InstallLarge(RecordBufferState& r, std::uint8_t* block, std::size_t bytes, bool limit64K) {
    Pause(r);
    r.large = block;
    r.largeBytes = bytes;
    r.size = static_cast<std::uint32_t>(bytes - 1);
    // A ring of 65,536 bytes would already need a 17th address bit.
    if (limit64K && r.size > 65535) r.size = 65535;
    r.descriptor().WritePointer.store(block);
    r.start = r.read = block;
    Finish(r);
}

}  // namespace

void ConnectRecordBuffer(const RecordBufferEngine& engine) {
    RecordBufferState& r = Ring();
    const std::uint32_t unread = r.descriptor().ByteCount.load();
    std::uint8_t* write = r.descriptor().WritePointer.load();
    r.engine = engine;
    Pause(r);
    r.descriptor().WritePointer.store(write);
    r.descriptor().ByteCount.store(unread);
    if (r.engine.setBounds != nullptr) r.engine.setBounds(r.start, r.end);
    if (r.engine.resume != nullptr) r.engine.resume();
}

RecordDescriptor& RecordBufferDescriptor() {
    return Ring().descriptor();
}

bool SizeRecordBuffer(int mode, bool limit64K) {
    RecordBufferState& r = Ring();
    if (mode == kRecordBufferFixed) {
        // The large block stays allocated until the next sizing or release.
        Pause(r);
        PointAtFixed(r);
        Finish(r);
        return false;
    }
    if (r.large != nullptr) {
        Pause(r);
        PointAtFixed(r);
        HandToEngine(r);
        FreeLarge(r);
    }
    std::int64_t size = LargeBufferRequest(mode);
    if (size == 0) return false;
    std::uint8_t* block = AllocateLarge(static_cast<std::size_t>(size));
    while (block == nullptr && size > 4096) {
        size -= 2048;
        block = AllocateLarge(static_cast<std::size_t>(size));
    }
    if (block == nullptr) return false;
    InstallLarge(r, block, static_cast<std::size_t>(size), limit64K);
    return true;
}

bool SizeRecordBufferTo(std::uint32_t bytes) {
    RecordBufferState& r = Ring();
    if (r.large != nullptr) {
        Pause(r);
        PointAtFixed(r);
        HandToEngine(r);
        FreeLarge(r);
    }
    const std::size_t size = std::max<std::uint32_t>(bytes, kMinRecordBufferBytes) + std::size_t{1};
    std::uint8_t* block = AllocateLarge(size);
    if (block == nullptr) return false;
    InstallLarge(r, block, size, false);
    return true;
}

void ReleaseRecordBuffer() {
    RecordBufferState& r = Ring();
    if (r.engine.transportRunning != nullptr && r.engine.transportRunning()) return;
    Pause(r);
    PointAtFixed(r);
    HandToEngine(r);
    FreeLarge(r);
    RedrawMemoryWindow();
    r.released = true;
}

void ResetRecordBuffer() {
    RecordBufferState& r = Ring();
    Pause(r);
    r.descriptor().WritePointer.store(r.start);
    r.read = r.start;
    r.descriptor().ByteCount.store(0);
    ClearRecordRingOverflow();
    if (r.engine.resume != nullptr) r.engine.resume();
}

int ReadRecordByte() {
    RecordBufferState& r = Ring();
    RecordDescriptor& d = r.descriptor();
    // The engine adds to ByteCount after storing a byte; the byte is read before it is counted
    // off, so the engine never writes over a byte still being read.
    if (d.ByteCount.load(std::memory_order_acquire) == 0) return -1;
    const std::uint8_t byte = *r.read;
    if (++r.read >= r.end) r.read = r.start;
    d.ByteCount.fetch_sub(1, std::memory_order_acq_rel);
    return byte;
}

RecordRingMark MarkRecordRing() {
    RecordBufferState& r = Ring();
    return {r.read, r.descriptor().ByteCount.load()};
}

void RewindRecordRing(const RecordRingMark& mark) {
    RecordBufferState& r = Ring();
    if (mark.readPointer < r.start || mark.readPointer >= r.end || mark.byteCount > r.size) return;
    Pause(r);
    r.read = mark.readPointer;
    r.descriptor().ByteCount.store(mark.byteCount);
    if (r.engine.resume != nullptr) r.engine.resume();
}

std::uint32_t RecordBufferSize() {
    return Ring().size;
}
bool LargeRecordBufferExists() {
    return Ring().large != nullptr;
}
bool LargeBufferReleased() {
    return Ring().released;
}
std::uint8_t* RecordBufferStart() {
    return Ring().start;
}
std::uint8_t* RecordBufferEnd() {
    return Ring().end;
}

void ResetRecordBufferForTests() {
    RecordBufferState& r = Ring();
    // The engine goes back to the fixed buffer before the large one is freed under it.
    Pause(r);
    PointAtFixed(r);
    HandToEngine(r);
    FreeLarge(r);
    r.engine = {};
    PointAtFixed(r);
    HandToEngine(r);
    r.released = false;
}

}  // namespace velmora
