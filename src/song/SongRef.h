#pragma once
// Song memory lives in one reserved virtual region. Everything inside a song that points at
// another block (measure links, track list heads, marker arrays) is a 32-bit reference: the
// offset of the target from the start of the region, 0 meaning null. This keeps every record at
// its stored width, so track records and measure blocks are written to song files as they are.
#include <cstddef>
#include <cstdint>

namespace velmora {

using SongRef = std::uint32_t;
inline constexpr SongRef kNullRef = 0;

// Base address of the region (reserved once, on first use, never moved).
std::uint8_t* SongMemoryRegionBase();

// A fixed area at the start of the region, outside the heap, for blocks the engine owns and the
// song refers to (the track table, 66 x 64 = 4,224 bytes, at its start). It begins one page into
// the region, behind a page that is never mapped, so no reference into it is 0. Zeroed when the
// region is reserved.
inline constexpr std::size_t kSongMemoryRegionFixedAreaSize = 8192;
std::uint8_t* SongMemoryRegionFixedArea();

inline void* RefToPointer(SongRef ref) {
    return ref == kNullRef ? nullptr : SongMemoryRegionBase() + ref;
}
template <typename T>
inline T* RefTo(SongRef ref) {
    return static_cast<T*>(RefToPointer(ref));
}
inline SongRef PointerToRef(const void* p) {
    return p == nullptr
               ? kNullRef
               : static_cast<SongRef>(static_cast<const std::uint8_t*>(p) - SongMemoryRegionBase());
}

}  // namespace velmora
