#pragma once
// Where the heap's free blocks start, chunk by chunk, kept beside the free list so that freeing a
// block finds its place in the address-ordered list without walking it. One bit per unit of each
// chunk's space marks the start of a free block. A table by 4 KB page of the song memory region
// finds the chunk of an address at once; the chunks are also kept in address order.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "song/SongRef.h"

// Inline: these run for every block freed.

namespace velmora {

class FreeBlockIndex {
public:
    // `space` is the first unit of the chunk, `units` its ChunkUnits.
    void AddChunk(SongRef space, std::uint32_t units);
    void RemoveChunk(SongRef space);
    void Clear();

    // The chunk whose unit space holds `ref`, or -1.
    [[nodiscard]] int ChunkOf(SongRef ref) const;
    // The end of that chunk's unit space.
    [[nodiscard]] SongRef ChunkEnd(int chunk) const;
    // A unit boundary of the chunk's space.
    [[nodiscard]] bool IsUnitStart(int chunk, SongRef ref) const;

    // `block` lies in `chunk` (as found by ChunkOf).
    void Mark(int chunk, SongRef block);
    void Unmark(int chunk, SongRef block);
    [[nodiscard]] bool IsMarked(int chunk, SongRef block) const;
    // The free block with the highest address below `block`, or kNullRef when there is none.
    [[nodiscard]] SongRef FreeBlockBelow(int chunk, SongRef block) const;
    // The chunk's free block with the highest address (the chunk has one).
    [[nodiscard]] SongRef LastFreeBlock(int chunk) const;
    [[nodiscard]] std::size_t MarkedBlocks() const;

    // No free block of the chunk is larger than this, so a search for more can pass the chunk.
    // Raised whenever a free block grows; lowered only from a count of all its free blocks.
    [[nodiscard]] std::uint32_t MaxFreeUnits(int chunk) const { return slots_[chunk].maxFreeUnits; }
    void RaiseMaxFreeUnits(int chunk, std::uint32_t units) {
        if (units > slots_[chunk].maxFreeUnits) slots_[chunk].maxFreeUnits = units;
    }
    void SetMaxFreeUnits(int chunk, std::uint32_t units) { slots_[chunk].maxFreeUnits = units; }
    [[nodiscard]] SongRef ChunkStart(int chunk) const { return slots_[chunk].space; }

private:
    struct Chunk {
        SongRef space = kNullRef;  // kNullRef: slot not in use
        std::uint32_t units = 0;
        std::uint32_t freeBlocks = 0;
        std::uint32_t rank = 0;  // place in order_
        std::uint32_t maxFreeUnits = 0;
        std::vector<std::uint64_t> starts;
        // Bit w set when starts[w] has any bit: a search for the next start below passes 4,096
        // units a step, so large chunks cost no more than small ones.
        std::vector<std::uint64_t> summary;
    };
    static constexpr unsigned kPageShift = 12;
    static int HighestBelow(const Chunk& c, std::uint32_t unit);  // bit, or -1
    [[nodiscard]] std::uint32_t UnitOf(const Chunk& c, SongRef ref) const {
        return (ref - c.space) / kUnitBytes;
    }
    static constexpr std::uint32_t kUnitBytes = 6;
    void Rerank();

    std::vector<Chunk> slots_;
    std::vector<int> order_;      // slots in address order
    std::vector<int> pageChunk_;  // by page of the region: slot + 1, 0 = none
};

inline int FreeBlockIndex::ChunkOf(SongRef ref) const {
    const std::size_t page = ref >> kPageShift;
    if (page >= pageChunk_.size()) return -1;
    const int slot = pageChunk_[page] - 1;
    if (slot < 0) return -1;
    const Chunk& c = slots_[slot];
    // A chunk's first page also holds its 8-byte header, outside the unit space.
    if (ref < c.space || ref >= c.space + c.units * kUnitBytes) return -1;
    return slot;
}

inline SongRef FreeBlockIndex::ChunkEnd(int chunk) const {
    const Chunk& c = slots_[chunk];
    return c.space + c.units * kUnitBytes;
}

inline bool FreeBlockIndex::IsUnitStart(int chunk, SongRef ref) const {
    return (ref - slots_[chunk].space) % kUnitBytes == 0;
}

inline void FreeBlockIndex::Mark(int chunk, SongRef block) {
    Chunk& c = slots_[chunk];
    const std::uint32_t unit = UnitOf(c, block);
    std::uint64_t& word = c.starts[unit / 64];
    const std::uint64_t bit = std::uint64_t{1} << (unit % 64);
    if ((word & bit) == 0) ++c.freeBlocks;
    word |= bit;
    c.summary[unit / 4096] |= std::uint64_t{1} << (unit / 64 % 64);
}

inline void FreeBlockIndex::Unmark(int chunk, SongRef block) {
    Chunk& c = slots_[chunk];
    const std::uint32_t unit = UnitOf(c, block);
    std::uint64_t& word = c.starts[unit / 64];
    const std::uint64_t bit = std::uint64_t{1} << (unit % 64);
    if ((word & bit) != 0) --c.freeBlocks;
    word &= ~bit;
    if (word == 0) c.summary[unit / 4096] &= ~(std::uint64_t{1} << (unit / 64 % 64));
}

inline bool FreeBlockIndex::IsMarked(int chunk, SongRef block) const {
    const Chunk& c = slots_[chunk];
    const std::uint32_t unit = UnitOf(c, block);
    return (c.starts[unit / 64] >> (unit % 64) & 1) != 0;
}

}  // namespace velmora
