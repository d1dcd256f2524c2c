#pragma once
// The zoom of the graphic editors (clocks per pixel: 1, 2, 4, 8, 12 or 24), one for the Piano
// Roll, the graph window and the Notation Editor, stepped by Zoom In and Zoom Out and then held
// by the fit rule: from measure 0 on, while the zoom is above 1 and a measure would be narrower
// than 15 pixels or not a whole number of pixels per beat, the zoom goes one step finer.
#include "editors/TimeAxis.h"

namespace velmora {

struct EditorZoomState {
    int Zoom = 4;
    bool JustMadeFiner = false;  // the fit rule made the zoom finer at its last run
};

EditorZoomState& EditorZoom();

// One step finer (24 12 8 4 2 1) and coarser; the ends stay.
int ZoomFiner(int zoom);
int ZoomCoarser(int zoom);
// The zoom after the fit rule over measures 0 to count - 1, and whether the windows must be
// drawn whole (the rule made the zoom finer, or a measure is exactly 15 pixels wide).
struct ZoomFit {
    int Zoom = 4;
    bool MadeFiner = false;
    bool RedrawWhole = false;
};
ZoomFit FitZoom(int zoom, int count, const AxisMeterOf& meter);

// Zoom In (finer) or Zoom Out over the song, then the fit rule; true when the windows are to be
// drawn whole.
bool StepEditorZoom(bool finer);
// Takes a zoom given from outside (the preferences' stored one; a value that is none of the six
// takes the next one above it, 24 at most) and holds it by the fit rule over the song as it is
// now: at start-up and whenever another song becomes current, SetEditorZoom(EditorZoom().Zoom).
// True when the windows are to be drawn whole (the zoom changed, or the rule asks for it).
bool SetEditorZoom(int zoom);

}  // namespace velmora
