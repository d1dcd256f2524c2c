/*
 * Provides the entry array for a walk, sized by a byte budget that the whole process shares.
 */
#include "transform/WorkBuffer.h"

#include <algorithm>
#include <new>

namespace velmora {

namespace {

std::size_t& Budget() {
    static std::size_t bytes = kDefaultWorkBufferBytes;
    return bytes;
}

}  // namespace

void SetWorkBufferBudget(std::size_t bytes) {
    Budget() = bytes == 0 ? kDefaultWorkBufferBytes : bytes;
}

std::size_t WorkBufferCapacity() {
    return std::max<std::size_t>(1, Budget() / sizeof(WorkEntry));
}

WorkBuffer AllocateWorkBuffer() {
    WorkBuffer buffer;
    buffer.Capacity = WorkBufferCapacity();
    // The nothrow form reports failure as null instead of throwing, and capacity 0 then keeps the
    // pair consistent.
    buffer.Entries.reset(new (std::nothrow) WorkEntry[buffer.Capacity]);
    if (!buffer.Entries) buffer.Capacity = 0;
    return buffer;
}

}  // namespace velmora
