#pragma once
// The mouse on a marker strip, alike in the Track Editor and the graphic editors: a press in a
// measure with a marker starts dragging that marker, and the release moves it to the measure
// under the button or deletes it when released left of the measures; a double click edits the
// name of the marker in its measure and, where the window adds markers so, asks for the name of
// a new one in a measure without. Nothing changes while the transport records. Each change
// commits the pending undo change and redraws every window that shows markers.
#include <functional>
#include <optional>
#include <string>

#include "shell/tracks/TextDialogs.h"

namespace velmora {

class MarkerStripMouse {
public:
    using Question = std::function<std::optional<std::string>(const MarkerTextRequest&)>;

    // The marker text question (ENTERMARKERTEXT unless a test answers).
    Question& MarkerQuestion() { return question_; }

    // A press in the strip at a measure; true when a marker drag began.
    bool Press(int measure);
    [[nodiscard]] bool Dragging() const { return dragged_ >= 0; }
    // Ends a drag: the marker goes to `measure`, or away when released left of the measures.
    void Release(int measure, bool leftOfMeasures);
    // A double click in the strip at a measure: renames its marker; with `addWhenEmpty`, a
    // measure without a marker gets a new one. True when the strip took the click.
    bool DoubleClick(int measure, bool addWhenEmpty);
    // Asks "Marker Name:" and adds a marker at the measure.
    void Add(int measure);

private:
    Question question_ = AskMarkerText;
    int dragged_ = -1;
};

}  // namespace velmora
