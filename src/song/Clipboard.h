#pragma once
// The program's own clipboard: copies of measures in the song heap, reached as measure lists
// 128-192 (128 + i holds the i-th copied track, 192 the conductor), with the markers of the
// copied measures beside them.
//
// How a command uses it: Cut and Copy fill it with CopyToClipboard; Paste and Mix read its
// lists, ClipMarkers and ClipOwner; Erase Clipboard empties it. Windows read ClipFull and
// ClipOwner for the menu rules.
#include <cstdint>

#include "song/EditBuffer.h"
#include "song/MarkerRecord.h"
#include "song/Selection.h"

namespace velmora {

inline constexpr int kClipConductorIndex = kConductorList;  // list 192

struct ClipboardState {
    EditBuffer Buffer;
    SongRef ClipMarkers = kNullRef;  // MarkerRecords, measures relative to M1, Locked cleared
    int ClipMarkerCount = 0;
    int ClipOwner = kOwnerNone;  // SelectionOwner when copied
    int ClipEvents = kSelectAllEvents;
    SelectionTest ClipTest;  // the owner's test at copy time (a replacing paste clears by it)
    bool ClipCut = false;    // the last operation was a cut
    bool ClipFull = false;   // the clipboard holds data
};

ClipboardState& TheClipboard();

enum class CopyResult {
    Copied,
    Skipped,    // too little memory; the user chose to go on without a copy (and without undo)
    Cancelled,  // the user cancelled at the memory question
    Failed,     // the heap ran out while copying: message 354 was shown
};

// Copies the selection into the clipboard (the old contents go first): the conductor and the
// selected tracks' measures M1-M2, the markers of those measures when all tracks are selected,
// and, for selections not made in the Track Editor, only the events the owner's test selects.
CopyResult CopyToClipboard(const SelectionState& selection);

// Frees the lists and markers; ClipFull false.
void FreeClipboard();
// Erase Clipboard (220): commits the pending change, frees the clipboard and the undo copy.
void EraseClipboard();

// Heap bytes held by the clipboard and the undo copy (the Memory window's line).
std::int64_t EditCopyBytes();

// The clip marker array as records (null when there are none).
const MarkerRecord* ClipMarkerAt(int index);

}  // namespace velmora
