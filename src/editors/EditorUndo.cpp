/*
 * Takes measure lengths from the conductor and uses them to bound an edit's undo copy.
 */
#include "editors/EditorUndo.h"

#include <algorithm>

#include "song/Conductor.h"
#include "song/Selection.h"
#include "song/Undo.h"

namespace velmora {

int MeasureClocks(int n) {
    const MeasureBlock* b = ConductorMeasureAt(n);
    return b != nullptr ? std::max<int>(1, ConductorData(b)->ClocksPerMeasure) : 960;
}

bool PrepareEditorUndo(int track, int first, int last, int kind) {
    first = std::max(0, first);
    // A last before first becomes first, so the region covers at least one whole measure.
    last = std::max(first, last);
    const Selection region = MakeSelection(track, first, 0, track, last, MeasureClocks(last) - 1);
    return SnapshotForUndo(region, kind);
}

}  // namespace velmora
