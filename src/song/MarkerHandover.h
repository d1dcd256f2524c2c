#pragma once
// The marker list the engine watches for MCI markers, handed over after every change of the
// marker list.
#include "song/MarkerRecord.h"

namespace velmora {

// Returns only when the engine is not reading the list it replaces, so the old array may then be
// changed or freed.
void SetMarkerList(const MarkerRecord* markers, int count);
// Engine side: brackets the engine's reading of the marker list; false (nothing to read) while
// the program is handing over a new list.
bool EngineEnterMarkers(const MarkerRecord*& markers, int& count);
void EngineLeaveMarkers();

}  // namespace velmora
