#pragma once
// One level of undo. The last change of the song stays pending until the next change commits
// it; meanwhile Edit menu item 210 undoes and redoes it as often as the user likes.
//
// How a command registers its undo, by style:
//   mark      CommitPendingChange(); mark the events taken out Flag 3 and those put in Flag 1
//             (a cut tie's neighbour in M1-1 or M2+1 loses its bit and gets Flag 1), inside
//             the region only; then RegisterMarkedChange(region, kind). Measures the change
//             added at the song's end leave with its undo and come back with its redo.
//   snapshot  if (!SnapshotForUndo(region, kind)) return;  // commits, copies M1-1..M2+1
//             then change the measures in any way (the region may grow the song).
//   measure   CutMeasures(region) (MeasureStyle.h) unlinks whole measures and registers.
//   pitch     RegisterPitchDrag(track, from, to) after giving the dragged notes pitch `to`
//             and Flag 1.
// A command that changes the markers calls KeepMarkersForUndo() after registering, before it
// changes them, so that undo brings the markers back with the music. A change that cannot be
// undone just calls CommitPendingChange() first.
#include <cstdint>
#include <string>

#include "song/EditBuffer.h"
#include "song/Selection.h"
#include "song/SongRef.h"

namespace velmora {

// The undo kinds; the name of kind k is string 200 + k.
enum UndoKind : std::uint8_t {
    kUndoCut = 0,
    kUndoNothing = 1,  // " ", registered by nothing
    kUndoClear = 2,
    kUndoPaste = 3,
    kUndoMix = 4,
    kUndoInsertMeasures = 5,
    kUndoRecord = 6,
    kUndoPunchIn = 7,
    kUndoChangeChannel = 8,
    kUndoChangeContinuous = 9,
    kUndoChangeDuration = 10,
    kUndoChangeVelocity = 11,
    kUndoHumanize = 12,
    kUndoQuantize = 13,
    kUndoTranspose = 14,
    kUndoEraseData = 15,
    kUndoInsertData = 16,
    kUndoScaleTime = 17,
    kUndoThinData = 18,
    kUndoDragPitch = 19,
    kUndoPitchBend = 20,
    kUndoDeleteMeasures = 21,  // named by text 2600
    kUndoNotationEdit = 22,    // a note entered, erased or moved in an editor; text 3400
    kUndoPianoRollEdit = 23,   // a note entered, moved, stretched or edited in the Piano Roll
    kUndoEventEdit = 24,       // an event edited or inserted in the Event Editor; text 3500
    kUndoKindCount
};

enum class UndoStyle { Mark, Measure, Snapshot, Pitch };

// The style a kind registers with (Cut: mark, or measure for whole measures; Drag Pitch:
// pitch, or mark for a copying drag).
UndoStyle StyleOfKind(int kind);
// Snapshot kinds that leave the conductor out: Change Channel, Continuous and Velocity.
bool SnapshotLeavesConductor(int kind);
// The change's name as the menu shows it.
std::string UndoKindName(int kind);

struct UndoEntry;
using UndoAction = void (*)(UndoEntry& entry);

struct UndoEntry {
    Selection Region;
    std::uint8_t Kind = 0;
    std::uint8_t Undone = 0;    // 0: the change is in effect; 1: it is undone
    std::uint8_t Pending = 0;   // an entry exists
    UndoAction Undo = nullptr;  // also the redo step
    UndoAction Commit = nullptr;
    std::uint8_t DragFrom = 0;  // pitch style: the pitches exchanged by each step
    std::uint8_t DragTo = 0;
};

// Per list 0-64, for the measure and snapshot styles; cleared at commit.
struct UndoListRecord {
    SongRef CutHead = kNullRef;
    std::int16_t LinkMeasure = -1;
    std::int16_t LastCopied = -1;
    std::uint16_t SavedCount = 0;
    std::uint16_t CountAtSnapshot = 0;
};

// A list the pending mark-style change made longer: undo unlinks the measures it added (they
// hold only what the change put in), redo links them back, a commit of the undone change frees
// them.
struct GrownTail {
    bool Grown = false;
    std::uint16_t Count = 0;  // exchanged with the list's MeasureCount by each step
    SongRef Head = kNullRef;  // the added measures while they are out of the list
};

struct UndoState {
    UndoEntry Entry;
    // The measure count of each list when the last change was committed, which is the count
    // before the change that follows it.
    std::uint16_t CountsAtCommit[kListsPerBuffer] = {};
    bool CountsKnown = false;
    GrownTail Tails[kListsPerBuffer];
    SongRef SavedMarkers = kNullRef;  // the marker array before the change, or null
    int SavedMarkerCount = 0;
    bool MarkersKept = false;  // undo exchanges the song's markers with the saved ones
    EditBuffer UndoCopy;       // lists 256-320
    UndoListRecord Lists[kListsPerBuffer];
    bool CompactPending = false;  // the current track holds marks or removed events
    int CompactTrack = 0;
    bool MarkerRetime = false;  // raised by the locked-marker question
};

UndoState& CurrentUndo();

void CommitPendingChange();
void RegisterChange(const Selection& region, int kind, UndoAction undo, UndoAction commit);
void RegisterMarkedChange(const Selection& region, int kind);
// Commits, copies the region's measures M1-1 to M2+1 of tracks T1-T2 and the conductor (not for
// the kinds that leave it out) and registers. When memory runs out, asks whether to go on
// without undo: true to go on (nothing registered), false when the user abandons the operation.
bool SnapshotForUndo(const Selection& region, int kind);
// Menu item 210: undo the pending change, or redo it after an undo.
void UndoRedo();
void FreeUndoCopy();
// Keeps a copy of the marker array with the pending entry (once per entry).
void KeepMarkersForUndo();

// Compacts the current track when step entry or the Event Editor left marks in it.
void FlushCompaction();
void SetCompactPending(int track);

// Forgets the pending change, the clipboard, the selection and the lasting lock answer without
// freeing anything (the song heap is about to be reset).
void ResetEditStateForTests();

// Menu item 210 as it reads now, and whether it is enabled.
std::string UndoItemText();
bool UndoItemEnabled();
bool UndoPending();

// Exchanges a list's MeasureCount with a saved count (inside a hold of the list).
void ExchangeListCount(int list, std::uint16_t& saved);

// The mark style's steps (exposed for the commands that register them with RegisterChange).
void ToggleMarks(UndoEntry& entry);
void CompactMarks(UndoEntry& entry);

}  // namespace velmora
