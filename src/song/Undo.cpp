/*
 * Carries the single pending change through its life: RegisterChange fills the entry, UndoRedo
 * calls its Undo step and flips Undone, CommitPendingChange calls its Commit step and empties it.
 * The steps are function pointers, so the way a change is reversed stays with whoever registered
 * it. RegisterChange overwrites the entry without committing it, so the previous change has to be
 * committed first. Saved markers travel beside the entry and trade places with the song's on each
 * undo or redo.
 */
#include "song/Undo.h"

#include <cstring>

#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "song/Clipboard.h"
#include "song/Compaction.h"
#include "song/EditHooks.h"
#include "song/Heap.h"
#include "song/LockedMarkers.h"
#include "song/MarkerHandover.h"
#include "song/MarkerRecord.h"
#include "song/Markers.h"
#include "song/Measures.h"
#include "song/SongState.h"

namespace velmora {
namespace {

void ItemChanged() {
    const EditHooks& h = CurrentEditHooks();
    if (h.UndoItemChanged) h.UndoItemChanged();
}

void FreeSavedMarkers(UndoState& u) {
    HeapFree(RefTo<void>(u.SavedMarkers));
    u.SavedMarkers = kNullRef;
    u.SavedMarkerCount = 0;
    u.MarkersKept = false;
}

// Exchanging serves both directions: after each call the saved side holds the markers of the other
// state, ready for the next step.
void ExchangeSavedMarkers(UndoState& u) {
    SongState& s = CurrentSongState();
    SetMarkerList(nullptr, 0);  // the engine steps off the array it reads
    std::swap(s.MarkerArray, u.SavedMarkers);
    std::swap(s.MarkerCount, u.SavedMarkerCount);
    MarkersChanged();
    RedrawKind(kMarkersWindow);
}

}  // namespace

UndoState& CurrentUndo() {
    static UndoState state;
    static bool registered = [] {
        SetBufferListHeads(kUndoLists, state.UndoCopy.Heads);
        return true;
    }();
    (void)registered;
    return state;
}

UndoStyle StyleOfKind(int kind) {
    switch (kind) {
        case kUndoCut:
        case kUndoClear:
        case kUndoChangeDuration:
        case kUndoHumanize:
        case kUndoQuantize:
        case kUndoTranspose:
        case kUndoScaleTime:
        case kUndoThinData:
            return UndoStyle::Mark;
        case kUndoDragPitch:
            return UndoStyle::Pitch;
        default:
            return UndoStyle::Snapshot;
    }
}

bool SnapshotLeavesConductor(int kind) {
    return kind == kUndoChangeChannel || kind == kUndoChangeContinuous ||
           kind == kUndoChangeVelocity;
}

// Kinds 0-20 take consecutive strings, kUndoMix (4) being kTextUndoNameBase + 4; the later kinds
// have texts elsewhere and must be caught before that sum.
std::string UndoKindName(int kind) {
    if (kind == kUndoDeleteMeasures) return std::string(LoadText(kTextDeleteMeasuresName));
    if (kind == kUndoNotationEdit) return std::string(LoadText(kTextNotationEditName));
    if (kind == kUndoPianoRollEdit) return std::string(LoadText(kTextPianoRollEditName));
    if (kind == kUndoEventEdit) return std::string(LoadText(kTextEventEditName));
    return std::string(LoadText(kTextUndoNameBase + kind));
}

bool UndoPending() {
    return CurrentUndo().Entry.Pending != 0;
}

std::string UndoItemText() {
    const UndoEntry& e = CurrentUndo().Entry;
    if (!e.Pending) return std::string(LoadText(kTextUndoGreyed));
    return std::string(LoadText(e.Undone ? kTextRedoPrefix : kTextUndoPrefix)) +
           UndoKindName(e.Kind) + std::string(LoadText(kTextUndoSuffix));
}

bool UndoItemEnabled() {
    return UndoPending();
}

void CommitPendingChange() {
    UndoState& u = CurrentUndo();
    const bool was = u.Entry.Pending != 0;
    if (was) {
        // The step gets a copy, since a nested commit resets u.Entry while the step is still using
        // its argument.
        UndoEntry entry = u.Entry;
        u.Entry.Pending = 0;  // a commit step that commits again finds nothing
        if (entry.Commit) entry.Commit(entry);
    }
    u.Entry = UndoEntry{};
    FreeSavedMarkers(u);
    // Counted after the commit step, and even when nothing was pending, so the counts describe the
    // lists just before the next change.
    for (int k = 0; k < kListsPerBuffer; ++k)
        u.CountsAtCommit[k] = static_cast<std::uint16_t>(ListMeasureCount(k));
    u.CountsKnown = true;
    if (was) ItemChanged();
}

void RegisterChange(const Selection& region, int kind, UndoAction undo, UndoAction commit) {
    UndoState& u = CurrentUndo();
    u.Entry.Region = region;
    u.Entry.Undone = 0;
    u.Entry.Kind = static_cast<std::uint8_t>(kind);
    u.Entry.Pending = 1;
    u.Entry.Undo = undo;
    u.Entry.Commit = commit;
    // Must follow Pending = 1: KeepMarkersForUndo does nothing without a pending entry.
    if (u.MarkerRetime) KeepMarkersForUndo();
    ItemChanged();
}

void KeepMarkersForUndo() {
    UndoState& u = CurrentUndo();
    // Only the first call per entry copies; a later one would save markers the change has already
    // altered.
    if (!u.Entry.Pending || u.MarkersKept) return;
    const int count = MarkerCount();
    if (count == 0) {  // undo brings back a song without markers
        u.MarkersKept = true;
        return;
    }
    auto* copy = static_cast<MarkerRecord*>(
        HeapAlloc(static_cast<std::uint16_t>(count * sizeof(MarkerRecord))));
    if (copy == nullptr) return;  // the entry goes without the markers
    std::memcpy(static_cast<void*>(copy), MarkerAt(0), count * sizeof(MarkerRecord));
    u.SavedMarkers = PointerToRef(copy);
    u.SavedMarkerCount = count;
    u.MarkersKept = true;
}

void UndoRedo() {
    UndoState& u = CurrentUndo();
    if (!u.Entry.Pending) return;
    if (u.Entry.Undo) u.Entry.Undo(u.Entry);
    // Flipped after the step, which therefore sees 0 when undoing and 1 when redoing.
    u.Entry.Undone ^= 1;
    if (u.MarkersKept) ExchangeSavedMarkers(u);
    MarkSongModified();
    ItemChanged();
    RedrawEditedKinds();
}

// With 12 measures live and 10 saved, the list gets 10 and saved becomes 12; a second call
// restores both.
void ExchangeListCount(int list, std::uint16_t& saved) {
    const int live = ListMeasureCount(list);
    SetListMeasureCount(list, saved);
    saved = static_cast<std::uint16_t>(live);
}

void SetCompactPending(int track) {
    UndoState& u = CurrentUndo();
    u.CompactPending = true;
    u.CompactTrack = track;
}

void FlushCompaction() {
    UndoState& u = CurrentUndo();
    if (!u.CompactPending) return;
    // Cleared before compacting, so a flush reached from within CompactRange returns at once.
    u.CompactPending = false;
    CompactRange(u.CompactTrack, 0, u.CompactTrack, SongMeasureCount());
}

}  // namespace velmora

namespace velmora {

// Overwrites the refs to heap blocks, which can't be freed through this state afterwards.
void ResetEditStateForTests() {
    CurrentUndo() = UndoState{};
    TheClipboard() = ClipboardState{};
    ClearSelection();
    CurrentSelection().SelectionOwner = kOwnerNone;
    ResetLockedMarkerAnswers();
}

}  // namespace velmora
