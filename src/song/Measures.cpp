/*
 * Keeps measures as singly linked chains and does the finding, linking, replacing and freeing for
 * tracks, conductor, clipboard and undo copy through one list number. Everything starts from
 * ListHead, whose slot stands in as measure -1, so the first measure needs no special case when
 * linking. New blocks are allocated before the engine hold is taken, and removed ones are freed
 * after it ends, which keeps the hold to the link changes. Some functions also keep the measure
 * count, while others leave it to their caller.
 */
#include "song/Measures.h"

#include <cstring>

#include "song/Conductor.h"
#include "song/EditHold.h"
#include "song/Events.h"
#include "song/Heap.h"
#include "song/MemoryEnvironment.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"
#include "song/TrackHold.h"
#include "song/TrackPlay.h"

namespace velmora {
namespace {

// Returns a reference, so the same function serves reading and registering. Every number other
// than kClipboardLists selects the undo table, so callers check the number first.
SongRef*& BufferHeads(int firstList) {
    static SongRef* clipboard = nullptr;
    static SongRef* undo = nullptr;
    return firstList == kClipboardLists ? clipboard : undo;
}

void Modified(int list) {
    if (list >= 0 && list <= kConductorList) MarkSongModified();
}

}  // namespace

void SetBufferListHeads(int firstList, SongRef* heads) {
    if (firstList != kClipboardLists && firstList != kUndoLists) return;
    BufferHeads(firstList) = heads;
}

bool IsTrackList(int list) {
    return list >= 0 && list < kTrackCount;
}

TrackRecord& Track(int track) {
    return GetTrackTable()[track];
}

// The casts let a bare SongRef slot be used as a block's Next, which requires Next to be the first
// field of MeasureBlock. For the buffers the list number is an offset into the table: list 130 is
// clipboard head 2.
MeasureBlock* ListHead(int list) {
    if (IsTrackList(list))
        return reinterpret_cast<MeasureBlock*>(&GetTrackTable()[list].FirstMeasure);
    if (list == kConductorList) return &Conductor().Template;
    for (int first : {kClipboardLists, kUndoLists}) {
        if (list >= first && list < first + kListsPerBuffer) {
            SongRef* heads = BufferHeads(first);
            return heads == nullptr ? nullptr
                                    : reinterpret_cast<MeasureBlock*>(heads + (list - first));
        }
    }
    return nullptr;
}

int SongMeasureCount() {
    return Conductor().MeasureCount;
}

int ListMeasureCount(int list) {
    if (IsTrackList(list)) return Track(list).MeasureCount;
    return list == kConductorList ? Conductor().MeasureCount : 0;
}

// The count is narrowed to 16 bits, and list numbers of the clipboard and undo copy are ignored.
void SetListMeasureCount(int list, int count) {
    const auto value = static_cast<std::uint16_t>(count);
    if (IsTrackList(list))
        Track(list).MeasureCount = value;
    else if (list == kConductorList)
        Conductor().MeasureCount = value;
}

MeasureBlock* MeasureAt(int list, int n) {
    if (n < -1) return nullptr;
    MeasureBlock* b = ListHead(list);
    // Measure n takes n + 1 links from the head slot, so the cost grows with n. Loops over
    // neighbouring measures should step with NextMeasure instead of calling this again.
    for (int i = 0; b != nullptr && i <= n; ++i) b = NextMeasure(b);
    return b;
}

MeasureBlock* AllocateMeasureBlock(std::uint32_t dataLength) {
    if (dataLength > static_cast<std::uint32_t>(kMaxDataLength)) {
        ShowMemoryMessage(kTextMeasureDataTooLong);
        return nullptr;
    }
    // Six bytes in front of the data hold the link and the length. The check above keeps the sum
    // within 16 bits: 65,529 + 6 = 65,535.
    auto* b = static_cast<MeasureBlock*>(HeapAlloc(static_cast<std::uint16_t>(dataLength + 6)));
    if (b == nullptr) return nullptr;
    b->Next = kNullRef;
    b->DataLength = static_cast<std::uint16_t>(dataLength);
    return b;
}

MeasureBlock* NewMeasureBlock(int list, int n, std::uint32_t dataLength) {
    // The predecessor is looked up before allocating, so a position beyond the list's end returns
    // without leaving an unlinked block behind.
    MeasureBlock* previous = MeasureAt(list, n - 1);
    if (previous == nullptr) return nullptr;
    MeasureBlock* b = AllocateMeasureBlock(dataLength);
    if (b == nullptr) return nullptr;
    // Until the caller has written it, a track measure reads as empty.
    std::memset(b->Data(), 0, dataLength);
    if (list != kConductorList && dataLength >= 2) std::memcpy(b->Data(), &kEventEnd, 2);
    TrackHold hold(list);
    // The new block takes over the rest of the chain before the predecessor is redirected. In the
    // opposite order the following measures would be lost.
    b->Next = previous->Next;
    previous->Next = PointerToRef(b);
    Modified(list);
    return b;
}

void RemoveMeasureBlock(int list, int n) {
    MeasureBlock* previous = MeasureAt(list, n - 1);
    if (previous == nullptr) return;
    MeasureBlock* b = NextMeasure(previous);
    if (b == nullptr) return;
    {
        TrackHold hold(list);
        previous->Next = b->Next;
    }
    // By now no link of the list leads to the block, so it can be freed outside the hold.
    HeapFree(b);
    Modified(list);
}

void ReplaceMeasureBlock(int list, MeasureBlock* previous, MeasureBlock* fresh) {
    MeasureBlock* old = NextMeasure(previous);
    {
        TrackHold hold(list);
        // When `previous` was the last block there is no old one, and the fresh block becomes the
        // end of the list.
        fresh->Next = old != nullptr ? SongRef{old->Next} : kNullRef;  // a copy: Next is unaligned
        previous->Next = PointerToRef(fresh);
    }
    HeapFree(old);
    Modified(list);
}

bool InsertEmptyMeasure(int track, int n) {
    if (!IsTrackList(track)) return false;
    TrackRecord& t = Track(track);
    // n equal to the count is allowed and appends.
    if (n < 0 || n > t.MeasureCount) return false;
    MeasureBlock* previous = MeasureAt(track, n - 1);
    return previous != nullptr && InsertEmptyMeasureAfter(track, previous);
}

bool InsertEmptyMeasureAfter(int track, MeasureBlock* previous) {
    TrackRecord& t = Track(track);
    MeasureBlock* b = AllocateMeasureBlock(kEmptyMeasureLength);
    if (b == nullptr) return false;
    std::memcpy(b->Data(), &kEventEnd, 2);
    {
        TrackHold hold(track);
        b->Next = previous->Next;
        previous->Next = PointerToRef(b);
        // The count changes under the same hold as the links, so the engine does not meet a chain
        // and a count that disagree.
        ++t.MeasureCount;
    }
    GetTransportState().SongMeasureCount.store(Conductor().MeasureCount);
    MarkSongModified();
    return true;
}

bool EnsureMeasure(int list, int n) {
    if (n < 0) return false;
    if (n >= kMaxMeasures) {
        ShowMemoryMessage(kTextBeyondMaxMeasures);
        return false;
    }
    // The conductor grows first, so the track is not extended past the song's end. If that fails,
    // the track is untouched.
    if (!AppendConductorMeasures(n + 1)) return false;
    if (list == kConductorList) return true;
    if (!IsTrackList(list)) return false;
    TrackRecord& t = Track(list);
    if (t.MeasureCount == 0) SwitchTrackToPlay(list);
    if (n < t.MeasureCount) return true;
    // For an empty track this asks for measure -1 and gets the head slot, so the first append
    // needs no special case. Carrying `last` along saves a walk from the head for each new
    // measure: with 3 measures and n = 5, three are appended and the count ends at 6.
    MeasureBlock* last = MeasureAt(list, t.MeasureCount - 1);
    while (n >= t.MeasureCount) {
        if (!InsertEmptyMeasureAfter(list, last)) return false;
        last = NextMeasure(last);
    }
    return true;
}

// The result is the offset of the terminator or of the first event that does not fit. With
// DataLength 20, events of 8 bytes and no terminator, the walk accepts offsets 0 and 8, finds that
// 16 + 8 exceeds 20, and returns 16.
std::uint32_t EventBytes(const MeasureBlock* block) {
    const std::uint8_t* data = block->Data();
    const std::uint32_t length = block->DataLength;
    std::uint32_t offset = 0;
    while (offset + 2 <= length) {
        const std::uint8_t* e = data + offset;
        if (IsEventEnd(e)) return offset;
        if (offset + 3 > length) break;  // the status byte itself is outside the block
        const auto size = static_cast<std::uint32_t>(EventSize(e));
        if (offset + size > length) break;
        offset += size;
    }
    return offset;
}

bool MeasureHasLiveEvents(const MeasureBlock* block) {
    if (block == nullptr) return false;
    const std::uint32_t bytes = EventBytes(block);
    const std::uint8_t* data = block->Data();
    // EventBytes has already checked every event below this limit, so the size can be read here
    // without another bounds check.
    for (std::uint32_t offset = 0; offset < bytes; offset += EventSize(data + offset))
        if (IsLive(data + offset)) return true;
    return false;
}

}  // namespace velmora
