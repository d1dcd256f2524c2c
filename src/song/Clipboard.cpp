/*
 * Fills and frees the clipboard, whose measures live in buffer lists reached by list number, like
 * the song's tracks. A copy first weighs the memory it needs, then empties the old contents and
 * copies markers, conductor measures and whole track measures. Selections that do not take
 * everything are trimmed afterwards, event by event. A copy that runs out of memory on the way
 * leaves the clipboard empty, not half filled.
 */
#include "song/Clipboard.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "song/Conductor.h"
#include "song/EditHooks.h"
#include "song/Heap.h"
#include "song/Markers.h"
#include "song/MemoryEnvironment.h"
#include "song/TimeBase.h"
#include "song/Undo.h"

namespace velmora {
namespace {

// The reference and the count are reset together, so ClipMarkerAt returns null for every index
// afterwards.
void FreeClipMarkers(ClipboardState& c) {
    HeapFree(RefTo<void>(c.ClipMarkers));
    c.ClipMarkers = kNullRef;
    c.ClipMarkerCount = 0;
}

// Estimates the need from whole measures, before trimming and without markers; the conductor is
// counted for every selection. Two measures with DataLength 100 and 40 in one list add 106 + 46 =
// 152.
std::int64_t SelectedBytes(const Selection& s) {
    std::int64_t bytes = 0;
    const auto add = [&](int list) {
        const MeasureBlock* b = MeasureAt(list, s.M1);
        for (int n = s.M1; n <= s.M2 && b != nullptr; ++n, b = NextMeasure(b))
            bytes += b->DataLength + 6;
    };
    add(kConductorList);
    for (int t = s.T1; t <= std::min<int>(s.T2, kTrackCount - 1); ++t) add(t);
    return bytes;
}

bool CopyMarkers(ClipboardState& c, const Selection& s) {
    std::vector<MarkerRecord> kept;
    for (int i = 0; i < MarkerCount(); ++i) {
        MarkerRecord m = *MarkerAt(i);
        if (m.Measure < s.M1 || m.Measure > s.M2) continue;
        // Measures are stored relative to the start of the selection: with M1 = 8, a marker at
        // measure 10 is kept as 2. m is a copy, so the song's marker keeps its place and its lock.
        m.Measure = static_cast<std::uint16_t>(m.Measure - s.M1);
        m.Locked = 0;
        kept.push_back(m);
    }
    if (kept.empty()) return true;
    auto* array = static_cast<MarkerRecord*>(
        HeapAlloc(static_cast<std::uint16_t>(kept.size() * sizeof(MarkerRecord))));
    if (array == nullptr) return false;
    std::memcpy(static_cast<void*>(array), kept.data(), kept.size() * sizeof(MarkerRecord));
    c.ClipMarkers = PointerToRef(array);
    c.ClipMarkerCount = static_cast<int>(kept.size());
    // ClipBytes counts the whole heap units the array occupies, not just the bytes of its records.
    c.Buffer.ClipBytes += static_cast<std::int64_t>(HeapUnitsFor(
                              static_cast<std::uint32_t>(kept.size() * sizeof(MarkerRecord)))) *
                          kHeapUnitBytes;
    return true;
}

// Keeps, in the clip list of track `track`, only the events the selection selects; each
// trimmed measure gets a block of its new length. False when the heap ran out.
bool TrimList(int index, int track, const SelectionState& state, const Selection& s) {
    const int list = kClipboardLists + index;
    MeasureBlock* previous = ListHead(list);
    // n is the measure number in the song, because EventSelected tests against the selection; the
    // first clip measure stands for M1.
    for (int n = s.M1; n <= s.M2; ++n) {
        MeasureBlock* b = NextMeasure(previous);
        if (b == nullptr) break;
        const std::uint8_t* data = b->Data();
        const std::uint32_t bytes = EventBytes(b);
        std::vector<std::uint8_t> kept;
        for (std::uint32_t o = 0; o < bytes; o += EventSize(data + o)) {
            const std::uint8_t* e = data + o;
            if (IsLive(e) && EventSelected(state, s, track, n, e))
                kept.insert(kept.end(), e, e + EventSize(e));
        }
        // The two extra bytes hold the end mark, so 20 kept bytes need a block of 22. A measure
        // that loses all its events still gets a block, which keeps the measures after it in
        // place.
        MeasureBlock* fresh = AllocateMeasureBlock(static_cast<std::uint32_t>(kept.size()) + 2);
        if (fresh == nullptr) return false;
        if (!kept.empty()) std::memcpy(fresh->Data(), kept.data(), kept.size());
        std::memcpy(fresh->Data() + kept.size(), &kEventEnd, 2);
        fresh->Next = b->Next;
        previous->Next = PointerToRef(fresh);
        TheClipboard().Buffer.ClipBytes +=
            HeapBytesOfMeasure(fresh->DataLength) - HeapBytesOfMeasure(b->DataLength);
        // The old block goes only after its replacement is linked in. If the allocation fails, the
        // list is still whole and the caller can free it.
        HeapFree(b);
        previous = fresh;
    }
    return true;
}

// Only a Track Editor selection of all events with no Test set can keep its measures whole.
bool TrimmedByOwner(const SelectionState& state) {
    return state.SelectionOwner != kOwnerTrackEditor || state.SelectionEvents != kSelectAllEvents ||
           state.Test;
}

}  // namespace

ClipboardState& TheClipboard() {
    static ClipboardState clipboard;
    // Registers the heads once, on the first call, so that ListHead can reach the clip lists. The
    // clipboard is static, so their address stays valid.
    static const bool registered = [] {
        SetBufferListHeads(kClipboardLists, clipboard.Buffer.Heads);
        return true;
    }();
    (void)registered;
    return clipboard;
}

const MarkerRecord* ClipMarkerAt(int index) {
    const ClipboardState& c = TheClipboard();
    if (index < 0 || index >= c.ClipMarkerCount) return nullptr;
    return RefTo<MarkerRecord>(c.ClipMarkers) + index;
}

void FreeClipboard() {
    ClipboardState& c = TheClipboard();
    FreeBufferLists(c.Buffer);
    FreeClipMarkers(c);
    c.ClipFull = false;
    c.ClipCut = false;
}

void EraseClipboard() {
    // The pending change is committed while the undo copy still exists, before FreeUndoCopy drops
    // it.
    CommitPendingChange();
    FreeClipboard();
    FreeUndoCopy();
    RedrawKind(kMemoryWindow);
}

std::int64_t EditCopyBytes() {
    return TheClipboard().Buffer.ClipBytes + CurrentUndo().UndoCopy.ClipBytes;
}

CopyResult CopyToClipboard(const SelectionState& state) {
    ClipboardState& c = TheClipboard();
    const Selection& s = state.EditSelection;
    const std::int64_t bytes = SelectedBytes(s);
    // The old clipboard's bytes are taken off the need, since it is freed before the copy: 5000
    // needed with 2000 held passes with 3000 available. Cancelling the warning keeps the old
    // clipboard; accepting it empties the clipboard and copies nothing.
    if (AvailableMemory() < bytes - c.Buffer.ClipBytes) {
        if (!AskEditOkCancel(std::string(LoadText(kTextWarningCaption)),
                             std::string(LoadText(kTextNoMemoryForUndo))))
            return CopyResult::Cancelled;
        FreeClipboard();
        return CopyResult::Skipped;
    }
    FreeClipboard();
    SongConductor conductor(ConductorTrack());
    c.Buffer.ClipClocks = ClocksBetween(conductor, {s.M1, s.C1}, {s.M2, s.C2});
    c.Buffer.ClipMeasures = s.M2 - s.M1 + 1;
    bool ok = true;
    // Markers belong to no single track, so they are copied only when the selection covers all
    // tracks.
    if (MarkerCount() > 0 && CoversAllTracks(s)) ok = CopyMarkers(c, s);
    if (ok)
        ok = CopyMeasuresToBuffer(c.Buffer, kClipboardLists, kClipConductorIndex, kConductorList,
                                  s.M1, s.M2) >= 0;
    // Starts at 1 for the conductor's list, so tracks 2 to 4 give 4. Track lists are numbered from
    // T1, which puts track 2 at index 0.
    int lists = 1;
    for (int t = s.T1; ok && t <= std::min<int>(s.T2, kTrackCount - 1); ++t, ++lists)
        ok = CopyMeasuresToBuffer(c.Buffer, kClipboardLists, t - s.T1, t, s.M1, s.M2) >= 0;
    // Trimming covers the track lists only; the conductor's measures stay whole.
    if (ok && TrimmedByOwner(state)) {
        for (int t = s.T1; ok && t <= std::min<int>(s.T2, kTrackCount - 1); ++t)
            ok = TrimList(t - s.T1, t, state, s);
    }
    if (!ok) {
        FreeClipboard();
        ShowEditMessage(kTextNotEnoughMemory);
        return CopyResult::Failed;
    }
    c.Buffer.ListCount = lists;
    c.Buffer.Region = s;
    return CopyResult::Copied;
}

}  // namespace velmora
