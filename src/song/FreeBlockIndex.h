#pragma once
// Where the heap's free blocks start, chunk by chunk, kept beside the free list so that freeing a
// block finds its place in the address-ordered list without walking it. One bit per unit of each
// chunk's space marks the start of a free block. A table by 4 KB page of the song region finds
// the chunk of an address at once; the chunks are also kept in address order.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "song/SongRef.h"

namespace velmora {

class FreeBlockIndex {
public:
    // `space` is the first unit of the chunk, `units` its ChunkUnits.
    void AddChunk(SongRef space, std::uint32_t units);
    void RemoveChunk(SongRef space);
    void Clear();

    // The chunk whose unit space holds `ref`, or -1.
    int ChunkOf(SongRef ref) const;
    // The end of that chunk's unit space.
    SongRef ChunkEnd(int chunk) const;
    // A unit boundary of the chunk's space.
    bool IsUnitStart(int chunk, SongRef ref) const;

    // `block` lies in `chunk` (as found by ChunkOf).
    void Mark(int chunk, SongRef block);
    void Unmark(int chunk, SongRef block);
    bool IsMarked(int chunk, SongRef block) const;
    // The free block with the highest address below `block`, or kNullRef when there is none.
    SongRef FreeBlockBelow(int chunk, SongRef block) const;
    std::size_t MarkedBlocks() const;

private:
    struct Chunk {
        SongRef space = kNullRef;  // kNullRef: slot not in use
        std::uint32_t units = 0;
        std::uint32_t freeBlocks = 0;
        std::uint32_t rank = 0;  // place in order_
        std::vector<std::uint64_t> starts;
    };
    static constexpr unsigned kPageShift = 12;
    static int HighestBelow(const Chunk& c, std::uint32_t unit);  // bit, or -1
    std::uint32_t UnitOf(const Chunk& c, SongRef ref) const { return (ref - c.space) / 6; }
    void Rerank();

    std::vector<Chunk> slots_;
    std::vector<int> order_;       // slots in address order
    std::vector<int> pageChunk_;   // by page of the region: slot + 1, 0 = none
};

}  // namespace velmora
