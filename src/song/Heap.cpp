#include "song/Heap.h"

#include <cstdio>
#include <cstring>

#include "song/FreeBlockIndex.h"
#include "song/MemoryEnvironment.h"
#include "song/RecordBuffer.h"
#include "song/SongMemoryRegion.h"

namespace velmora {
namespace {

#pragma pack(push, 1)
struct BlockHeader {
    SongRef Next;
    std::uint16_t Units;
};
struct ChunkHeader {
    SongRef NextChunk;
    std::uint16_t ChunkUnits;
    std::uint16_t Handle;
};
#pragma pack(pop)
static_assert(sizeof(BlockHeader) == kHeapHeaderBytes);
static_assert(sizeof(ChunkHeader) == kChunkHeaderBytes);
static_assert(kHeapHeaderBytes == kHeapUnitBytes);

struct HeapState {
    std::uint8_t* region = nullptr;  // null until first use
    std::size_t regionSize = 0;
    SongRef base = kNullRef;
    SongRef rover = kNullRef;
    SongRef firstChunk = kNullRef;
    SongRef lastChunk = kNullRef;
    std::uint32_t heapBytes = 0;
    std::uint32_t freeBytes = 0;
    bool freedSinceRelease = false;
    std::uint16_t nextHandle = 1;
    bool lowMemoryArmed = true;
    int faults = 0;
    FreeBlockIndex index;  // the starts of the blocks on the free list
};

// Starts an empty heap: the base node alone, pointing at itself.
void StartHeap(HeapState& h) {
    h = HeapState{};
    h.region = SongMemoryRegionBase();
    h.regionSize = SongMemoryRegionSize();
    h.base = PointerToRef(SongMemoryRegionControlArea());
    const BlockHeader base{h.base, 0};
    std::memcpy(h.region + h.base, &base, sizeof base);
    h.rover = h.base;
}

constinit HeapState theHeap;

HeapState& Heap() {
    if (theHeap.region == nullptr) [[unlikely]]
        StartHeap(theHeap);
    return theHeap;
}

SongRef NextOf(const HeapState& h, SongRef block) {
    SongRef next;
    std::memcpy(&next, h.region + block + offsetof(BlockHeader, Next), sizeof next);
    return next;
}
std::uint16_t UnitsOf(const HeapState& h, SongRef block) {
    std::uint16_t units;
    std::memcpy(&units, h.region + block + offsetof(BlockHeader, Units), sizeof units);
    return units;
}
void SetNext(HeapState& h, SongRef block, SongRef next) {
    std::memcpy(h.region + block + offsetof(BlockHeader, Next), &next, sizeof next);
}
void SetUnits(HeapState& h, SongRef block, std::uint32_t units) {
    const auto u = static_cast<std::uint16_t>(units);
    std::memcpy(h.region + block + offsetof(BlockHeader, Units), &u, sizeof u);
}
ChunkHeader ChunkAt(const HeapState& h, SongRef chunk) {
    ChunkHeader header;
    std::memcpy(&header, h.region + chunk, sizeof header);
    return header;
}
void SetChunk(HeapState& h, SongRef chunk, const ChunkHeader& header) {
    std::memcpy(h.region + chunk, &header, sizeof header);
}
std::uint32_t EndOf(const HeapState& h, SongRef block) {
    return block + UnitsOf(h, block) * kHeapUnitBytes;
}
std::size_t ChunkBytes(std::uint32_t units) {
    return kChunkHeaderBytes + units * kHeapUnitBytes;
}

void ReportFault(HeapState& h, const char* what) {
    ++h.faults;
    std::fprintf(stderr, "velmora: song heap: %s; the block is left alone\n", what);
}

// Puts a block on the free list in address order, merging it with the free blocks right before
// and behind it. Its place is behind the free block with the highest address below it (the base
// node, lowest of all, when there is none), exactly where a walk of the list would stop. The
// chunk header between chunks keeps blocks of different chunks from ever touching, so adjacency
// alone means the same chunk.
// The free block before it (or the base node) goes to `before` when given.
bool InsertFree(HeapState& h, int chunk, SongRef block, SongRef* before = nullptr) {
    if (h.index.IsMarked(chunk, block)) {
        ReportFault(h, "a block was freed twice");
        return false;
    }
    const std::uint32_t units = UnitsOf(h, block);
    SongRef q = h.index.FreeBlockBelow(chunk, block);
    if (q == kNullRef) q = h.base;
    const SongRef next = NextOf(h, q);
    if ((q != h.base && EndOf(h, q) > block) ||
        (next != h.base && next > block && block + units * kHeapUnitBytes > next)) {
        ReportFault(h, "a freed block overlaps a free one");
        return false;
    }
    h.freeBytes += units * kHeapUnitBytes;
    // The rover stays where the last search ended, so the next one does not walk all the full
    // blocks before it again; only a rover whose block merges into another follows it.
    if (next != h.base && block + units * kHeapUnitBytes == next) {
        SetUnits(h, block, units + UnitsOf(h, next));
        SetNext(h, block, NextOf(h, next));
        h.index.Unmark(chunk, next);
        if (h.rover == next) h.rover = block;
    } else {
        SetNext(h, block, next);
    }
    if (q != h.base && EndOf(h, q) == block) {
        SetUnits(h, q, UnitsOf(h, q) + UnitsOf(h, block));
        SetNext(h, q, NextOf(h, block));
        h.index.RaiseMaxFreeUnits(chunk, UnitsOf(h, q));
        if (h.rover == block) h.rover = q;
    } else {
        SetNext(h, q, block);
        h.index.Mark(chunk, block);
        h.index.RaiseMaxFreeUnits(chunk, UnitsOf(h, block));
    }
    if (before != nullptr) *before = q;
    h.freedSinceRelease = true;
    return true;
}

enum class Growth { Grown, Refused, LockFailed };

// Adds one chunk big enough for `units`, leaving the rover in front of its space. Chunks are a
// multiple of 678 units. Once the heap holds more than a few chunks each new one takes an eighth
// of the heap's size (at most 96 x 678 units, the most a chunk's size word holds): a large song
// then lives in tens of chunks rather than thousands, and a search that passes the chunks
// without room stays short.
Growth MoreCore(HeapState& h, std::uint32_t units) {
    constexpr std::uint32_t kLargestChunkUnits = 96 * kChunkGrowthUnits;
    const std::uint32_t share =
        std::min<std::uint32_t>(h.heapBytes / kHeapUnitBytes / 8, kLargestChunkUnits);
    units = std::max(units, share);
    units = (units + kChunkGrowthUnits - 1) / kChunkGrowthUnits * kChunkGrowthUnits;
    const std::size_t bytes = ChunkBytes(units);
    SystemMemory& system = CurrentSystemMemory();
    const std::int64_t left = system.FreeSpace() - static_cast<std::int64_t>(bytes) +
                              static_cast<std::int64_t>(RecordBufferSize()) -
                              kFixedRecordBufferBytes;
    if (left < kHeapReserve) return Growth::Refused;
    const std::int64_t lockable = LockableMemory();
    if (lockable != -1 && lockable < kMinLockableBytes) return Growth::Refused;
    std::uint8_t* memory = CommitSongPages(bytes);
    if (memory == nullptr) return Growth::Refused;
    if (!system.LockPages(memory, bytes)) {
        ReleaseSongPages(memory, bytes);
        return Growth::LockFailed;
    }
    const SongRef chunk = PointerToRef(memory);
    SetChunk(h, chunk, ChunkHeader{kNullRef, static_cast<std::uint16_t>(units), h.nextHandle++});
    if (h.lastChunk == kNullRef) {
        h.firstChunk = chunk;
    } else {
        ChunkHeader last = ChunkAt(h, h.lastChunk);
        last.NextChunk = chunk;
        SetChunk(h, h.lastChunk, last);
    }
    h.lastChunk = chunk;
    h.heapBytes += units * kHeapUnitBytes;
    const SongRef space = chunk + kChunkHeaderBytes;
    SetUnits(h, space, units);
    h.index.AddChunk(space, units);
    SongRef before = h.base;
    InsertFree(h, h.index.ChunkOf(space), space, &before);
    h.rover = before;
    return Growth::Grown;
}

void GiveBackChunk(HeapState& h, SongRef chunk, std::uint32_t units) {
    const std::size_t bytes = ChunkBytes(units);
    CurrentSystemMemory().UnlockPages(h.region + chunk, bytes);
    ReleaseSongPages(h.region + chunk, bytes);
}

bool InsideHeap(const HeapState& h, const void* block) {
    const auto* p = static_cast<const std::uint8_t*>(block);
    return p >= h.region + h.base + kSongMemoryRegionControlSize + kHeapHeaderBytes &&
           p < h.region + h.regionSize;
}

}  // namespace

// The walk of the free list from the rover, block by block in address order. Chunks the index
// shows to hold no block large enough are passed in one step; the block found is the one the
// plain walk would find.
void* HeapAlloc(std::uint16_t bytes) {
    HeapState& h = Heap();
    const std::uint32_t units = HeapUnitsFor(bytes);
    bool recordBufferGivenUp = false;
    SongRef prev = h.rover;
    SongRef p = NextOf(h, prev);
    // The chunk the walk is in, and whether it came in at the chunk's first free block (so that
    // a walk through all of it knows the chunk's largest free block).
    int chunk = h.rover == h.base ? -1 : h.index.ChunkOf(h.rover);
    SongRef chunkStart = chunk < 0 ? 0 : h.index.ChunkStart(chunk);
    SongRef chunkEnd = chunk < 0 ? 0 : h.index.ChunkEnd(chunk);
    bool wholeChunk = false;
    std::uint32_t largestSeen = 0;
    for (;;) {
        if (p == h.base || p < chunkStart || p >= chunkEnd) {
            if (wholeChunk) h.index.SetMaxFreeUnits(chunk, largestSeen);
            wholeChunk = false;
            largestSeen = 0;
            chunk = p == h.base ? -1 : h.index.ChunkOf(p);
            chunkStart = chunk < 0 ? 0 : h.index.ChunkStart(chunk);
            chunkEnd = chunk < 0 ? 0 : h.index.ChunkEnd(chunk);
            if (chunk >= 0) {
                if (h.index.MaxFreeUnits(chunk) < units) {
                    const int roverChunk = h.rover == h.base ? -1 : h.index.ChunkOf(h.rover);
                    if (chunk != roverChunk) {
                        prev = h.index.LastFreeBlock(chunk);
                        p = NextOf(h, prev);
                        continue;
                    }
                    p = h.rover;  // nothing here fits: straight on to where the walk ends
                } else {
                    wholeChunk = true;
                }
            }
        }
        const std::uint32_t have = UnitsOf(h, p);
        if (have >= units) {
            if (have == units) {
                SetNext(h, prev, NextOf(h, p));
                h.index.Unmark(chunk, p);
            } else {
                SetUnits(h, p, have - units);
                p += (have - units) * kHeapUnitBytes;
                SetUnits(h, p, units);
            }
            h.rover = prev;
            h.freeBytes -= units * kHeapUnitBytes;
            return h.region + p + kHeapHeaderBytes;
        }
        if (have > largestSeen) largestSeen = have;
        if (p == h.rover) {
            wholeChunk = false;  // the rest of this chunk was seen before the walk came round
            Growth growth = MoreCore(h, units);
            // When the figures refuse a chunk, giving up the large record buffer may make room;
            // a chunk the system refused to lock is simply given back and the buffer kept.
            if (growth == Growth::Refused && !recordBufferGivenUp) {
                recordBufferGivenUp = true;
                ReleaseRecordBuffer();
                growth = MoreCore(h, units);
            }
            if (growth != Growth::Grown) return nullptr;
            p = h.rover;
            chunkStart = chunkEnd = 0;  // find the chunk again
        }
        prev = p;
        p = NextOf(h, p);
    }
}

void HeapFree(void* block) {
    if (block == nullptr) return;
    HeapState& h = Heap();
    if (!InsideHeap(h, block)) {
        ReportFault(h, "a block outside song memory was freed");
        return;
    }
    const SongRef header =
        static_cast<SongRef>(static_cast<std::uint8_t*>(block) - h.region) - kHeapHeaderBytes;
    const int chunk = h.index.ChunkOf(header);
    if (chunk < 0 || !h.index.IsUnitStart(chunk, header)) {
        ReportFault(h, "a block outside the heap's chunks was freed");
        return;
    }
    const std::uint32_t units = UnitsOf(h, header);
    if (units == 0 || header + units * kHeapUnitBytes > h.index.ChunkEnd(chunk)) {
        ReportFault(h, "a block with a damaged header was freed");
        return;
    }
    InsertFree(h, chunk, header);
}

void ReleaseEmptyChunks() {
    HeapState& h = Heap();
    if (!h.freedSinceRelease) return;
    h.freedSinceRelease = false;
    bool released = false;
    SongRef before = kNullRef;
    SongRef chunk = h.firstChunk;
    while (chunk != kNullRef) {
        const ChunkHeader header = ChunkAt(h, chunk);
        const SongRef first = chunk + kChunkHeaderBytes;
        // A block spanning the chunk may also be allocated: it must be on the free list.
        SongRef pred = kNullRef;
        const int indexed = h.index.ChunkOf(first);
        if (UnitsOf(h, first) == header.ChunkUnits && h.index.IsMarked(indexed, first)) {
            pred = h.index.FreeBlockBelow(indexed, first);
            if (pred == kNullRef) pred = h.base;
        }
        if (pred == kNullRef) {
            before = chunk;
            chunk = header.NextChunk;
            continue;
        }
        SetNext(h, pred, NextOf(h, first));
        if (h.rover == first) h.rover = pred;
        h.index.RemoveChunk(first);
        const std::uint32_t bytes = header.ChunkUnits * kHeapUnitBytes;
        h.freeBytes -= bytes;
        h.heapBytes -= bytes;
        if (before == kNullRef) {
            h.firstChunk = header.NextChunk;
        } else {
            ChunkHeader b = ChunkAt(h, before);
            b.NextChunk = header.NextChunk;
            SetChunk(h, before, b);
        }
        if (h.lastChunk == chunk) h.lastChunk = before;
        GiveBackChunk(h, chunk, header.ChunkUnits);
        released = true;
        chunk = header.NextChunk;
    }
    if (released) RedrawMemoryWindow();
}

std::uint32_t HeapBytes() {
    return Heap().heapBytes;
}
std::uint32_t FreeBytes() {
    return Heap().freeBytes;
}
bool FreedSinceRelease() {
    return Heap().freedSinceRelease;
}

std::int64_t AvailableMemory() {
    std::int64_t system = CurrentSystemMemory().FreeSpace() - kHeapReserve;
    if (system < 0) system = 0;
    std::int64_t available = system + Heap().freeBytes;
    if (LargeRecordBufferExists()) available += RecordBufferSize();
    return available;
}

bool HasMemoryFor(std::int64_t bytes) {
    return AvailableMemory() >= bytes;
}

bool CheckWorkingMemory() {
    const std::int64_t lockable = LockableMemory();
    if ((lockable != -1 && lockable <= kMinLockableBytes) ||
        CurrentSystemMemory().FreeSpace() < kHeapReserve) {
        ShowMemoryMessage(kTextNotEnoughMemory);
        return false;
    }
    return true;
}

void CheckLowMemory() {
    HeapState& h = Heap();
    if (AvailableMemory() >= kLowMemoryBytes) {
        h.lowMemoryArmed = true;
    } else if (h.lowMemoryArmed) {
        h.lowMemoryArmed = false;
        ShowMemoryMessage(kTextFreeMemoryLow);
    }
}

std::uint16_t HeapBlockUnits(const void* block) {
    return UnitsOf(Heap(), PointerToRef(block) - kHeapHeaderBytes);
}

std::vector<HeapChunkInfo> HeapChunks() {
    const HeapState& h = Heap();
    std::vector<HeapChunkInfo> chunks;
    for (SongRef c = h.firstChunk; c != kNullRef; c = ChunkAt(h, c).NextChunk)
        chunks.push_back({c, ChunkAt(h, c).ChunkUnits});
    return chunks;
}

std::vector<HeapFreeBlockInfo> HeapFreeList() {
    const HeapState& h = Heap();
    std::vector<HeapFreeBlockInfo> blocks;
    // Bounded by the most blocks the chunks could hold, so a damaged list cannot hang a check.
    const std::size_t limit = h.heapBytes / kHeapUnitBytes + 1;
    for (SongRef b = NextOf(h, h.base); b != h.base && blocks.size() <= limit; b = NextOf(h, b))
        blocks.push_back({b, UnitsOf(h, b)});
    return blocks;
}

SongRef HeapRover() {
    return Heap().rover;
}
SongRef HeapBaseNode() {
    return Heap().base;
}
int HeapFaultCount() {
    return Heap().faults;
}

std::string CheckHeapInvariants() {
    const HeapState& h = Heap();
    const std::vector<HeapChunkInfo> chunks = HeapChunks();
    const std::vector<HeapFreeBlockInfo> blocks = HeapFreeList();
    if (UnitsOf(h, h.base) != 0) return "the base node has units";
    if (blocks.size() > h.heapBytes / kHeapUnitBytes) return "the free list does not close";
    std::uint64_t chunkBytes = 0;
    for (const HeapChunkInfo& c : chunks) chunkBytes += c.units * kHeapUnitBytes;
    if (chunkBytes != h.heapBytes) return "HeapBytes differs from the chunks";
    std::uint64_t freeBytes = 0;
    bool roverFound = h.rover == h.base;
    auto chunkOf = [&](SongRef b) -> const HeapChunkInfo* {
        for (const HeapChunkInfo& c : chunks)
            if (b >= c.chunk + kChunkHeaderBytes &&
                b < c.chunk + kChunkHeaderBytes + c.units * kHeapUnitBytes)
                return &c;
        return nullptr;
    };
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const HeapFreeBlockInfo& b = blocks[i];
        if (b.block == h.rover) roverFound = true;
        if (b.units == 0) return "a free block of 0 units";
        const HeapChunkInfo* c = chunkOf(b.block);
        if (c == nullptr) return "a free block outside every chunk";
        if (b.block + b.units * kHeapUnitBytes >
            c->chunk + kChunkHeaderBytes + c->units * kHeapUnitBytes)
            return "a free block runs past its chunk";
        if (i > 0) {
            const HeapFreeBlockInfo& a = blocks[i - 1];
            if (a.block >= b.block) return "the free list is out of address order";
            if (a.block + a.units * kHeapUnitBytes > b.block) return "free blocks overlap";
            if (a.block + a.units * kHeapUnitBytes == b.block) return "free neighbours not merged";
        }
        freeBytes += b.units * kHeapUnitBytes;
    }
    if (freeBytes != h.freeBytes) return "FreeBytes differs from the free list";
    if (h.index.MarkedBlocks() != blocks.size())
        return "the free block index differs from the list";
    for (const HeapFreeBlockInfo& b : blocks)
        if (!h.index.IsMarked(h.index.ChunkOf(b.block), b.block))
            return "a free block missing from the index";
    if (!roverFound) return "the rover is not on the free list";
    return {};
}

void ResetHeapForTests() {
    HeapState& h = Heap();
    for (SongRef c = h.firstChunk; c != kNullRef;) {
        const ChunkHeader header = ChunkAt(h, c);
        GiveBackChunk(h, c, header.ChunkUnits);
        c = header.NextChunk;
    }
    StartHeap(h);
}

}  // namespace velmora
