#pragma once
// The mark style of undo for the Edit commands that clear part of a measure: Cut and Clear mark
// what they take out Flag 3 and cut the ties of notes that lie partly outside the region, also
// those inside M1 before C1 and inside M2 after C2. Their undo step treats those events as
// neighbours (only their tie bits flip), where the plain ToggleMarks flips every marked event
// of M1-M2.
#include "song/Undo.h"

namespace velmora {

void ToggleClearedMarks(UndoEntry& entry);
// RegisterChange with ToggleClearedMarks and CompactMarks.
void RegisterClearedChange(const Selection& region, int kind);

}  // namespace velmora
