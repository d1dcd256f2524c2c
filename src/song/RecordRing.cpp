// The record ring between the program and the engine. The engine stores each recorded byte at the
// descriptor's WritePointer, wrapping at the end of the buffer, and counts ByteCount up; it
// never stores over bytes the program has not read, so a full ring drops new bytes.
//
// The pause works like the edit hold: the program raises the pause count and then waits until
// the engine is not storing; the engine marks itself storing and then looks at the count.
#include "song/RecordRing.h"

#include <atomic>
#include <thread>

#include "song/SharedBlocks.h"

namespace velmora {
namespace {

struct RecordRing {
    std::atomic<std::uint8_t*> start{nullptr};
    std::atomic<std::uint8_t*> end{nullptr};
    std::atomic<int> pauses{0};
    std::atomic<bool> storing{false};
    std::atomic<bool> overflowed{false};
};

RecordRing& Ring() {
    static RecordRing ring;
    return ring;
}

}  // namespace

void PauseRecordBuffer() {
    RecordRing& r = Ring();
    r.pauses.fetch_add(1);
    while (r.storing.load()) std::this_thread::yield();
}

void ResumeRecordBuffer() {
    RecordRing& r = Ring();
    int before = r.pauses.load();
    while (before > 0 && !r.pauses.compare_exchange_weak(before, before - 1)) {
    }
}

void SetRecordBuffer(std::uint8_t* start, std::uint8_t* end) {
    RecordRing& r = Ring();
    if (start == nullptr || end == nullptr || end < start) start = end = nullptr;
    r.start.store(start);
    r.end.store(end);
    r.overflowed.store(false);
}

bool RecordRingOverflowed() {
    return Ring().overflowed.load();
}

void ClearRecordRingOverflow() {
    Ring().overflowed.store(false);
}

std::uint32_t RecordRingCapacity() {
    RecordRing& r = Ring();
    return static_cast<std::uint32_t>(r.end.load() - r.start.load());
}

bool EngineStoreRecordByte(std::uint8_t byte) {
    return EngineStoreRecordBytes(&byte, 1);
}

bool EngineStoreRecordBytes(const std::uint8_t* bytes, std::uint32_t count) {
    RecordRing& r = Ring();
    r.storing.store(true);
    bool stored = false;
    if (r.pauses.load() == 0) {
        std::uint8_t* const start = r.start.load();
        std::uint8_t* const end = r.end.load();
        RecordDescriptor& d = GetRecordDescriptor();
        std::uint8_t* w = d.WritePointer.load();
        const auto capacity = static_cast<std::uint32_t>(end - start);
        // A write pointer outside the bounds means the buffer is being changed: store nothing.
        if (start != nullptr && w >= start && w < end) {
            if (capacity - d.ByteCount.load() >= count) {
                for (std::uint32_t i = 0; i < count; ++i) {
                    *w++ = bytes[i];
                    if (w >= end) w = start;
                }
                d.WritePointer.store(w);
                // Counted after the bytes are in place, so the reader never sees a count ahead of
                // them.
                d.ByteCount.fetch_add(count, std::memory_order_acq_rel);
                stored = true;
            } else {
                r.overflowed.store(true);
            }
        }
    }
    r.storing.store(false);
    return stored;
}

}  // namespace velmora
