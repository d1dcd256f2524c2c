#pragma once
// Finding, creating and removing the measures of a measure list.
//
// Lists are numbered 0-63 (tracks), 64 (the conductor), 128-192 (the clipboard's lists) and
// 256-320 (the undo copy). Measure n of a list is reached by following n links from the list's
// head slot; the head slot (measure -1) is the track record's FirstMeasure, the conductor's
// template measure, or a slot in the clipboard's or undo copy's table of heads. Seen as a
// MeasureBlock, only its Next field may be used (except the conductor's template, a whole block).
//
// Operations that change a list take the engine hold (TrackHold) themselves and set the song's
// modified flag for lists 0-64. Blocks come from the song heap; an allocation that fails leaves
// the list as it was and returns null or false.
#include <cstdint>

#include "resources/TextIds.h"
#include "song/MeasureBlock.h"
#include "song/SongRef.h"
#include "song/TrackRecord.h"

namespace velmora {

inline constexpr int kClipboardLists = 128;  // 128-192
inline constexpr int kUndoLists = 256;       // 256-320
inline constexpr int kListsPerBuffer = kTrackCount + 1;

// String numbers of the song layout's messages.

// The clipboard and the undo copy register their tables of 65 list heads (null unregisters).
void SetBufferListHeads(int firstList, SongRef* heads);

bool IsTrackList(int list);  // 0-63
// The head slot of a list; null for a list number that is not in use.
MeasureBlock* ListHead(int list);
TrackRecord& Track(int track);  // 0-63
// The song's measure count (the conductor's).
int SongMeasureCount();
// MeasureCount of a track (0-63) or of the conductor (64); 0 for other lists. Setting it is the
// caller's to do inside a TrackHold of the list.
int ListMeasureCount(int list);
void SetListMeasureCount(int list, int count);

// Follows n links from the head; n = -1 yields the head slot; null when the list is shorter.
MeasureBlock* MeasureAt(int list, int n);
// The block after b in its list, null at the end.
inline MeasureBlock* NextMeasure(const MeasureBlock* b) {
    return RefTo<MeasureBlock>(b->Next);
}

// A block of dataLength data bytes, not linked anywhere, DataLength set. Above 65,529 data
// bytes the block cannot be had: message 106 and null.
MeasureBlock* AllocateMeasureBlock(std::uint32_t dataLength);

// Allocates a block and links it in front of measure n (it becomes measure n). The data is the
// caller's to fill, inside a TrackHold of the list; until then a track measure reads as empty
// (terminator first, zeros after). MeasureCount is not changed.
MeasureBlock* NewMeasureBlock(int list, int n, std::uint32_t dataLength);
// Unlinks measure n and frees it. MeasureCount is not changed.
void RemoveMeasureBlock(int list, int n);
// Links the completely written block `fresh` in place of the block after `previous` and frees
// the old one, in one step for the engine.
void ReplaceMeasureBlock(int list, MeasureBlock* previous, MeasureBlock* fresh);

// Makes measure n exist in the list and in the song, appending empty measures; a track's first
// measure sets its Play bit. Measures 9,999 and beyond are refused with message 185. Measures
// already appended stay when a later one fails.
bool EnsureMeasure(int list, int n);
// Inserts an empty measure into one track at n (n <= its MeasureCount).
bool InsertEmptyMeasure(int track, int n);

// Links an empty measure into a track after `previous` (a block of the track, or its head
// slot) and counts it.
bool InsertEmptyMeasureAfter(int track, MeasureBlock* previous);

// True when any event of the track measure has Flag < 3.
bool MeasureHasLiveEvents(const MeasureBlock* block);

// Bytes of a track measure's events before the terminator. The walk stops at the terminator or
// at the first event that does not fit the block's DataLength, so a damaged block never leads a
// reader outside it.
std::uint32_t EventBytes(const MeasureBlock* block);

}  // namespace velmora
