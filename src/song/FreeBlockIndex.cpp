/*
 * Keeps a two-level bitmap per chunk and answers which free block lies next below an address. The
 * heap calls AddChunk before it marks blocks there, and InsertFree takes the answer as the
 * predecessor of a freed block. A search tries the block's own chunk, then the chunks below it
 * through order_. Slot numbers stay fixed while a chunk lives, because order_ and pageChunk_ both
 * refer to them.
 */
#include "song/FreeBlockIndex.h"

#include <algorithm>
#include <bit>

#include "song/Heap.h"

namespace velmora {

void FreeBlockIndex::Clear() {
    slots_.clear();
    order_.clear();
    pageChunk_.clear();
}

// Must follow every insertion into or removal from order_: RemoveChunk erases by rank and
// FreeBlockBelow walks down from it.
void FreeBlockIndex::Rerank() {
    for (std::size_t r = 0; r < order_.size(); ++r)
        slots_[order_[r]].rank = static_cast<std::uint32_t>(r);
}

void FreeBlockIndex::AddChunk(SongRef space, std::uint32_t units) {
    int slot = 0;
    while (slot < static_cast<int>(slots_.size()) && slots_[slot].space != kNullRef) ++slot;
    if (slot == static_cast<int>(slots_.size())) slots_.emplace_back();
    Chunk& c = slots_[slot];
    c.space = space;
    c.units = units;
    c.freeBlocks = 0;
    c.maxFreeUnits = 0;
    c.starts.assign((units + 63) / 64, 0);
    c.summary.assign((c.starts.size() + 63) / 64, 0);
    const auto at = std::lower_bound(order_.begin(), order_.end(), space,
                                     [this](int s, SongRef r) { return slots_[s].space < r; });
    order_.insert(at, slot);
    Rerank();
    const std::size_t first = space >> kPageShift;
    // The -1 gives the page of the last byte, so a chunk ending on a page boundary does not claim
    // the next page.
    const std::size_t last = (space + units * kHeapUnitBytes - 1) >> kPageShift;
    if (pageChunk_.size() <= last) pageChunk_.resize(last + 1, 0);
    for (std::size_t p = first; p <= last; ++p) pageChunk_[p] = slot + 1;
}

void FreeBlockIndex::RemoveChunk(SongRef space) {
    const int slot = ChunkOf(space);
    if (slot < 0) return;
    Chunk& c = slots_[slot];
    const std::size_t first = c.space >> kPageShift;
    const std::size_t last = (c.space + c.units * kHeapUnitBytes - 1) >> kPageShift;
    for (std::size_t p = first; p <= last; ++p) pageChunk_[p] = 0;
    order_.erase(order_.begin() + c.rank);
    // Resets space to kNullRef, which lets AddChunk reuse the slot; c.rank has to be read before
    // this.
    c = Chunk{};
    Rerank();
}

// Strictly below `unit`, which may equal c.units. With unit 70 and a start at 66, w is 1, the mask
// keeps bits 64 to 69, and 64 + 63 - 61 gives 66.
int FreeBlockIndex::HighestBelow(const Chunk& c, std::uint32_t unit) {
    int w = static_cast<int>(unit / 64);
    if (w < static_cast<int>(c.starts.size())) {
        const std::uint64_t word =
            unit % 64 == 0 ? 0 : c.starts[w] & ((std::uint64_t{1} << (unit % 64)) - 1);
        if (word != 0) return w * 64 + 63 - std::countl_zero(word);
    }
    // The highest word below w that has a start, found through the summary.
    int s = w / 64;
    std::uint64_t mask =
        w % 64 == 0 ? 0
                    : c.summary[static_cast<std::size_t>(s)] & ((std::uint64_t{1} << (w % 64)) - 1);
    if (s >= static_cast<int>(c.summary.size())) {
        s = static_cast<int>(c.summary.size());
        mask = 0;
    }
    for (;;) {
        if (mask != 0) {
            const int word = s * 64 + 63 - std::countl_zero(mask);
            // Relies on a summary bit never standing for an empty word, which Mark and Unmark
            // maintain.
            return word * 64 + 63 - std::countl_zero(c.starts[static_cast<std::size_t>(word)]);
        }
        if (--s < 0) return -1;
        mask = c.summary[static_cast<std::size_t>(s)];
    }
}

SongRef FreeBlockIndex::FreeBlockBelow(int chunk, SongRef block) const {
    const Chunk& c = slots_[chunk];
    const int bit = HighestBelow(c, UnitOf(c, block));
    if (bit >= 0) return c.space + static_cast<std::uint32_t>(bit) * kHeapUnitBytes;
    for (int r = static_cast<int>(c.rank) - 1; r >= 0; --r) {
        const Chunk& below = slots_[order_[r]];
        // Passing empty chunks ensures LastFreeBlock finds a block.
        if (below.freeBlocks == 0) continue;
        return LastFreeBlock(order_[r]);
    }
    return kNullRef;
}

SongRef FreeBlockIndex::LastFreeBlock(int chunk) const {
    const Chunk& c = slots_[chunk];
    const int bit = HighestBelow(c, c.units);
    return bit < 0 ? kNullRef : c.space + static_cast<std::uint32_t>(bit) * kHeapUnitBytes;
}

std::size_t FreeBlockIndex::MarkedBlocks() const {
    std::size_t n = 0;
    // Unused slots add 0, since RemoveChunk resets them.
    for (const Chunk& c : slots_) n += c.freeBlocks;
    return n;
}

}  // namespace velmora
