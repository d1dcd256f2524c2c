#pragma once
// Copies of measure lists kept beside the song: the clipboard (lists 128-192) and the undo copy
// (lists 256-320). List k of the song (k = 0-63 tracks, 64 the conductor) is copied into list
// first + k of a buffer, whose head is Heads[k]; the Measures operations reach the copies by
// those list numbers once the buffer has registered its heads.
//
// How a command uses it: the clipboard and the undo snapshot fill their buffers with
// CopyMeasuresToBuffer and give them up with FreeBufferLists; nothing else writes them.
#include <cstdint>

#include "song/Measures.h"
#include "song/Selection.h"
#include "song/SongRef.h"

namespace velmora {

struct EditBuffer {
    Selection Region;                            // the selection it was copied from
    int ListCount = 0;                           // lists copied
    int ClipMeasures = 0;                        // measures per list
    std::int64_t ClipClocks = 0;                 // length of the region in clocks (ClocksBetween)
    std::int64_t ClipBytes = 0;                  // heap bytes held
    std::uint16_t Counts[kListsPerBuffer] = {};  // measures held in each list (64 = conductor)
    SongRef Heads[kListsPerBuffer] = {};         // list heads
};

// Copies measures first-last of list `source` (those that exist) to the end of buffer list
// firstList + index. Returns the number copied, or -1 when the heap ran out (the blocks copied
// so far stay counted in the buffer, for FreeBufferLists). ClipBytes grows by the heap used.
int CopyMeasuresToBuffer(EditBuffer& buffer, int firstList, int index, int source, int first,
                         int last);

// Frees up to Counts[k] blocks along each list from its head, stopping at a null link, and
// clears the buffer (its heads stay registered).
void FreeBufferLists(EditBuffer& buffer);

// Heap bytes a block of that many data bytes takes.
std::int64_t HeapBytesOfMeasure(std::uint32_t dataLength);

}  // namespace velmora
