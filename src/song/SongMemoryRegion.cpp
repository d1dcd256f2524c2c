/*
 * Reserves one address range with mmap on first use and hands out runs of pages from it by
 * changing their protection. CommitSongPages takes the lowest free run that is long enough, or
 * else raises top. ReleaseSongPages drops the contents, and ReturnRun then merges the run into the
 * free map or lowers top.
 */
#include "song/SongMemoryRegion.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>

#include "song/SongRef.h"

namespace velmora {
namespace {

struct Region {
    std::uint8_t* base = nullptr;
    std::size_t size = 0;
    std::size_t pageSize = 4096;
    std::size_t fixedOffset = 0;
    std::size_t controlOffset = 0;
    std::size_t chunkStart = 0;  // first offset handed to chunks
    std::size_t top = 0;         // end of the pages handed out so far
    std::size_t committed = 0;
    std::map<std::size_t, std::size_t> freeRuns;  // offset -> bytes, below top, never adjacent
};

std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

Region MakeRegion() {
    Region r;
    const long page = sysconf(_SC_PAGESIZE);
    if (page > 0) r.pageSize = static_cast<std::size_t>(page);
    // 2 GiB keeps every offset below 2^31; smaller ranges are tried where address space is tight.
    for (std::size_t size : {std::size_t{1} << 31, std::size_t{1} << 30, std::size_t{1} << 28}) {
        // PROT_NONE with MAP_NORESERVE claims addresses without usable memory behind them; a page
        // can be touched only after a later mprotect.
        void* p =
            mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p != MAP_FAILED) {
            r.base = static_cast<std::uint8_t*>(p);
            r.size = size;
            break;
        }
    }
    if (r.base == nullptr) {
        std::fprintf(stderr, "velmora: cannot reserve address space for song memory\n");
        std::abort();
    }
    // With 4,096-byte pages the fixed area starts at 4,096, the control page at 12,288 and the
    // chunks at 16,384.
    r.fixedOffset = r.pageSize;
    r.controlOffset = r.fixedOffset + RoundUp(kSongMemoryRegionFixedAreaSize, r.pageSize);
    r.chunkStart = r.controlOffset + RoundUp(kSongMemoryRegionControlSize, r.pageSize);
    r.top = r.chunkStart;
    if (mprotect(r.base + r.fixedOffset, r.chunkStart - r.fixedOffset, PROT_READ | PROT_WRITE) !=
        0) {
        std::fprintf(stderr, "velmora: cannot commit the fixed song memory area\n");
        std::abort();
    }
    return r;
}

Region& TheRegion() {
    static Region region = MakeRegion();
    return region;
}

// Puts a run of pages back among the free ones (or below the top).
void ReturnRun(Region& r, std::size_t offset, std::size_t length) {
    // Join the neighbouring free runs so large chunks can reuse the space.
    auto next = r.freeRuns.lower_bound(offset);
    if (next != r.freeRuns.end() && offset + length == next->first) {
        length += next->second;
        next = r.freeRuns.erase(next);
    }
    // After an erase, next is the run behind the joined one, so the entry before it is still the
    // nearest run below offset.
    if (next != r.freeRuns.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second == offset) {
            offset = prev->first;
            length += prev->second;
            r.freeRuns.erase(prev);
        }
    }
    // A run ending at top is not stored but lowers top, so free runs stay strictly below it. The
    // joins must come first, or a free run could be left touching top.
    if (offset + length == r.top)
        r.top = offset;
    else
        r.freeRuns.emplace(offset, length);
}

}  // namespace

std::uint8_t* SongMemoryRegionBase() {
    static std::uint8_t* const base = TheRegion().base;
    return base;
}

std::uint8_t* SongMemoryRegionFixedArea() {
    Region& r = TheRegion();
    return r.base + r.fixedOffset;
}

std::uint8_t* SongMemoryRegionControlArea() {
    Region& r = TheRegion();
    return r.base + r.controlOffset;
}

std::size_t SongMemoryRegionSize() {
    return TheRegion().size;
}

std::uint8_t* CommitSongPages(std::size_t bytes) {
    Region& r = TheRegion();
    if (bytes == 0) return nullptr;
    // A request of 5,000 bytes takes 8,192 with 4,096-byte pages.
    const std::size_t need = RoundUp(bytes, r.pageSize);
    std::size_t offset = 0;
    auto fit = r.freeRuns.begin();
    while (fit != r.freeRuns.end() && fit->second < need) ++fit;
    if (fit != r.freeRuns.end()) {
        offset = fit->first;
        const std::size_t left = fit->second - need;
        r.freeRuns.erase(fit);
        if (left > 0) r.freeRuns.emplace(offset + need, left);
    } else {
        // Comparing with the space left, instead of adding need to top, cannot overflow on a huge
        // request.
        if (need > r.size - r.top) return nullptr;
        offset = r.top;
        r.top += need;
    }
    if (mprotect(r.base + offset, need, PROT_READ | PROT_WRITE) != 0) {
        // The run goes back before committed is raised, so a refused commit leaves the count
        // unchanged.
        ReturnRun(r, offset, need);
        return nullptr;
    }
    r.committed += need;
    return r.base + offset;
}

void ReleaseSongPages(std::uint8_t* block, std::size_t bytes) {
    Region& r = TheRegion();
    if (block == nullptr || bytes == 0) return;
    const std::size_t need = RoundUp(bytes, r.pageSize);
    // Discarding a private anonymous page makes its next use read as zeros, which the zero-filled
    // promise of CommitSongPages needs when a run is reused.
    madvise(block, need, MADV_DONTNEED);
    mprotect(block, need, PROT_NONE);
    r.committed -= need;
    ReturnRun(r, static_cast<std::size_t>(block - r.base), need);
}

std::size_t CommittedSongPageBytes() {
    return TheRegion().committed;
}

}  // namespace velmora
