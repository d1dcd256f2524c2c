#pragma once
// The song heap: every measure block, marker array and clipboard or undo copy lives here, in
// chunks of page-locked song memory that the engine may read from its own thread.
//
// Memory comes in 6-byte units. Each block starts with a 6-byte header: `Next` (SongRef, used
// while the block is free) and `Units` (the block's size in units, header included). A request
// of n bytes takes (n + 5) / 6 + 1 units. Free blocks form one circular list in address order,
// starting from a permanent base node of 0 units; allocation is first fit from the roving
// pointer and hands out the tail of a larger block. The heap grows by chunks of a multiple of
// 678 units (4,068 bytes) behind an 8-byte chunk header (`NextChunk`, `ChunkUnits`, `Handle`);
// chunks are listed in allocation order and go back to the system only when wholly free, by
// ReleaseEmptyChunks. Blocks of different chunks are never merged.
//
// Beside the list the heap keeps an index of where free blocks start (FreeBlockIndex): a freed
// block finds its place in the list from it, and the first-fit walk passes chunks that hold no
// block large enough. Both choose exactly the blocks the plain walk of the list would.
//
// Blocks are packed, with no alignment beyond one byte: read them with memcpy or packed records.
// The heap belongs to the program thread.
#include <cstdint>
#include <string>
#include <vector>

#include "song/SongRef.h"

namespace velmora {

inline constexpr std::uint32_t kHeapUnitBytes = 6;
inline constexpr std::uint32_t kHeapHeaderBytes = 6;
inline constexpr std::uint32_t kChunkHeaderBytes = 8;
inline constexpr std::uint32_t kChunkGrowthUnits = 678;
// System memory never taken for the heap.
inline constexpr std::int64_t kHeapReserve = 32770;
// The heap does not grow, and working memory counts as short, at this much lockable memory or
// less.
inline constexpr std::int64_t kMinLockableBytes = 131072;
// Below this much available memory the low-memory warning is shown (once until it recovers).
inline constexpr std::int64_t kLowMemoryBytes = 200000;

// Units taken by a request of `bytes` bytes, header included. Computed in 32 bits so the largest
// requests do not wrap.
constexpr std::uint32_t HeapUnitsFor(std::uint32_t bytes) {
    return (bytes + 5) / kHeapUnitBytes + 1;
}

// A block of at least `bytes` bytes, or null when neither the heap nor the system has room
// (callers show message 354 "Not enough memory." or their own). Grows the heap by one chunk when
// no free block fits, giving up the large record buffer once if that is what it takes.
void* HeapAlloc(std::uint16_t bytes);
// Returns a block from HeapAlloc, merging it with free neighbours in its chunk. Null is ignored;
// a block that is free already or lies outside the heap is refused with a line on stderr.
void HeapFree(void* block);
// Gives chunks that are wholly free back to the system (idle work, every 500 ms); does nothing
// unless a block was freed since the last call.
void ReleaseEmptyChunks();

// Bytes of all chunks' unit space, and the part of it on the free list.
std::uint32_t HeapBytes();
std::uint32_t FreeBytes();
bool FreedSinceRelease();

// System free space less the reserve (not below 0), plus the heap's free bytes, plus the record
// buffer while a large one exists.
std::int64_t AvailableMemory();
bool HasMemoryFor(std::int64_t bytes);
// False, after message 354, when lockable memory is 131,072 bytes or less or the system's free
// space is below the reserve.
bool CheckWorkingMemory();
// After loading and closing songs: message 93 when available memory falls below 200,000 bytes;
// shown again only after it has recovered.
void CheckLowMemory();

// The `Units` of an allocated block (header included).
std::uint16_t HeapBlockUnits(const void* block);

// A view of the heap for checks and tests.
struct HeapChunkInfo {
    SongRef chunk;        // the chunk header
    std::uint16_t units;  // ChunkUnits
};
struct HeapFreeBlockInfo {
    SongRef block;
    std::uint16_t units;
};
std::vector<HeapChunkInfo> HeapChunks();        // allocation order
std::vector<HeapFreeBlockInfo> HeapFreeList();  // list order after the base node
SongRef HeapRover();
SongRef HeapBaseNode();
int HeapFaultCount();  // blocks refused by HeapFree
// Checks the free list against the chunks and the counters: address order, every block inside a
// chunk, no overlaps, no free neighbours left unmerged, counters matching. Empty when all hold,
// else what is wrong.
std::string CheckHeapInvariants();

// Gives every chunk back and starts again with an empty heap.
void ResetHeapForTests();

}  // namespace velmora
