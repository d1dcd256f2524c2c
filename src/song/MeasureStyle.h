#pragma once
// The measure style of undo: a cut of whole measures unlinks the blocks and keeps them; undo
// and redo link them in and out again, commit frees them.
//
// How a command uses it: CommitPendingChange(), then CutMeasures(region) cuts measures M1-M2 of
// tracks T1-T2 (and of the conductor when all tracks are selected) and registers the change
// under `kind`.
#include "song/Undo.h"

namespace velmora {

void CutMeasures(const Selection& region, int kind = kUndoCut);

void RelinkCut(UndoEntry& entry);
void FreeCut(UndoEntry& entry);

}  // namespace velmora
