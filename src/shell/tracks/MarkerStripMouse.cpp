/*
 * Turns presses, releases and double clicks on a marker strip into calls that move, remove, rename
 * or add song markers. Press stores the index of the marker in dragged_, and Release uses it once
 * and resets it to -1. Each handler asks EngineRecords again, since recording may start between
 * press and release.
 */
#include "shell/tracks/MarkerStripMouse.h"

#include "resources/WindowKinds.h"
#include "shell/Windows.h"
#include "song/Markers.h"
#include "tracks/MarkerStrip.h"
#include "tracks/TrackEngine.h"

namespace velmora {

namespace {

void RedrawMarkerWindows() {
    for (int kind : {kTrackEditor, kPianoRoll, kGraphWindow, kMarkersWindow, kNotationEditor})
        InvalidateKind(kind, InvalidateHow::Client);
}

}  // namespace

bool MarkerStripMouse::Press(int measure) {
    dragged_ = EngineRecords() ? -1 : MarkerInMeasure(measure);
    return dragged_ >= 0;
}

void MarkerStripMouse::Release(int measure, bool leftOfMeasures) {
    // The drag ends here before the checks below, so a release that changes nothing cannot leave a
    // marker attached to the mouse.
    const int index = dragged_;
    dragged_ = -1;
    if (index < 0 || EngineRecords()) return;
    if (leftOfMeasures)
        RemoveMarkerAt(index);
    else if (measure >= 0)
        MoveMarkerTo(index, measure);
    else
        return;
    RedrawMarkerWindows();
}

bool MarkerStripMouse::DoubleClick(int measure, bool addWhenEmpty) {
    // Without this, a release after the name question could still move or delete the marker.
    dragged_ = -1;
    if (EngineRecords()) return true;
    const int index = MarkerInMeasure(measure);
    if (index < 0) {
        if (addWhenEmpty && measure >= 0) Add(measure);
        return true;
    }
    MarkerTextRequest request;
    request.Text = MarkerAt(index)->Text;
    request.Existing = true;
    if (const std::optional<std::string> text = question_(request)) {
        RenameMarker(index, *text);
        RedrawMarkerWindows();
    }
    return true;
}

void MarkerStripMouse::Add(int measure) {
    if (EngineRecords()) return;
    if (const std::optional<std::string> text = question_({})) {
        AddMarkerAt(measure, *text);
        RedrawMarkerWindows();
    }
}

}  // namespace velmora
