#pragma once
// Pages of the song memory region for the heap's chunks. The region is one reserved range of
// address space; pages are committed when a chunk needs them and handed back when it is released,
// so every block keeps its address (and its SongRef) for as long as it lives.
//
// Layout: the first page is never committed (offset 0 is the null reference), the fixed area
// follows, then one control page for the heap's permanent records, then the chunk pages.
#include <cstddef>
#include <cstdint>

namespace velmora {

// Size of the reserved range: every offset inside it fits a SongRef.
std::size_t SongMemoryRegionSize();

// The heap's own small records that must be addressable by reference (its free-list base node).
inline constexpr std::size_t kSongMemoryRegionControlSize = 64;
std::uint8_t* SongMemoryRegionControlArea();

// Commits whole pages for at least `bytes` bytes, zero-filled, readable and writable; null when
// the region is full or the system refuses.
std::uint8_t* CommitSongPages(std::size_t bytes);
// Gives back pages obtained from CommitSongPages with the same byte count.
void ReleaseSongPages(std::uint8_t* block, std::size_t bytes);
// Pages committed for chunks now.
std::size_t CommittedSongPageBytes();

}  // namespace velmora
