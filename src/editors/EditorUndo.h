#pragma once
// What the graphic editors' edits of a track share: the clocks of a measure and the undo copy
// of the measures an edit changes, taken before it (one level, as every change of the song).
namespace velmora {

// ClocksPerMeasure of song measure n (of the last measure past the song's end), at least 1.
int MeasureClocks(int n);
// Commits the pending change and copies measures first-last of the track (the copy takes one
// more on each side) for undo as `kind`. False when the user abandons the edit for want of
// memory for the copy.
bool PrepareEditorUndo(int track, int first, int last, int kind);

}  // namespace velmora
