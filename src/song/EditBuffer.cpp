/*
 * Duplicates measure blocks from song lists onto the end of buffer lists and later frees them,
 * using the per-list counts to bound the freeing.
 */
#include "song/EditBuffer.h"

#include <cstring>

#include "song/Heap.h"

namespace velmora {

std::int64_t HeapBytesOfMeasure(std::uint32_t dataLength) {
    return static_cast<std::int64_t>(HeapUnitsFor(dataLength + 6)) * kHeapUnitBytes;
}

int CopyMeasuresToBuffer(EditBuffer& buffer, int firstList, int index, int source, int first,
                         int last) {
    // With nothing in the list yet, the head itself is the tail, and the first copy is linked
    // straight from it.
    MeasureBlock* tail = ListHead(firstList + index);
    if (tail == nullptr) return -1;
    while (NextMeasure(tail) != nullptr) tail = NextMeasure(tail);
    int copied = 0;
    const MeasureBlock* from = MeasureAt(source, first);
    // Copying ends early where the source does: measures 2-5 of a list ending at measure 3 return
    // 2.
    for (int n = first; n <= last && from != nullptr; ++n, from = NextMeasure(from)) {
        MeasureBlock* copy = AllocateMeasureBlock(from->DataLength);
        if (copy == nullptr) return -1;
        std::memcpy(copy->Data(), from->Data(), from->DataLength);
        tail->Next = PointerToRef(copy);
        tail = copy;
        ++buffer.Counts[index];
        buffer.ClipBytes += HeapBytesOfMeasure(from->DataLength);
        ++copied;
    }
    return copied;
}

void FreeBufferLists(EditBuffer& buffer) {
    for (int k = 0; k < kListsPerBuffer; ++k) {
        SongRef ref = buffer.Heads[k];
        for (int i = 0; i < buffer.Counts[k] && ref != kNullRef; ++i) {
            auto* b = RefTo<MeasureBlock>(ref);
            // The link must be read before HeapFree gives up the block holding it.
            ref = b->Next;
            HeapFree(b);
        }
    }
    buffer = EditBuffer{};
}

}  // namespace velmora
