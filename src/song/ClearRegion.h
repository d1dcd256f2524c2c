#pragma once
// The event-level removal under Cut, Clear and a replacing paste: the selected events of the
// selection's tracks get Flag 3, and notes tied to a removed piece from outside the region
// lose that tie and get Flag 1, so that the mark style of undo can bring both back.
#include "song/Selection.h"

namespace velmora {

// Removes, in tracks T1-T2 and measures M1-M2 (from C1 in M1, up to C2 in M2), every live
// event the selection's test selects. Sets the song's modified flag.
void ClearRegion(const SelectionState& state, const Selection& region);

}  // namespace velmora
