#pragma once
// The graph window's edits: the pencil's path across the graph (one value per pixel column)
// written into the track as one event per column, the eraser's path taking the graph's events
// out, a program change put at a click, and the tempo map's clicks. Each is prepared for undo
// first and changes the track (or the conductor) only inside its hold.
#include <new>
#include <optional>
#include <vector>

#include "editors/GraphRows.h"
#include "editors/TimeAxis.h"

namespace velmora {

// The mouse's path while the button is held: a value per pixel column of the window, -1 where
// it has not been; the columns between two positions take the values of the straight line
// between them. A column outside the path is held to its ends.
class GraphPath {
public:
    // False when there is no memory for the columns (the drag does not start).
    bool Start(int columns);
    void Add(int column, int value);
    int At(int column) const;
    int Columns() const { return static_cast<int>(values_.size()); }
    bool Empty() const { return first_ < 0; }
    int First() const { return first_; }
    int Last() const { return last_; }

private:
    std::vector<int> values_;
    int previous_ = -1;  // the column of the last position, -1 before the first
    int first_ = -1;
    int last_ = -1;
};

// What an edit works on: the track, its channel (0-15) and the controller or key.
struct GraphTarget {
    int Track = 0;
    GraphKind Kind = GraphKind::PitchBend;
    int Channel = 0;
    int Number = 0;
};

enum class GraphEdit { Nothing, Done, Stopped };  // Stopped: an event could not be inserted

// For each column of the path on a shown measure, left to right: the graph's plain events in the
// column's clocks [clock, clock + zoom) are taken out and, unless erasing, one event of the
// column's value is written at its clock. The shown measures are compacted afterwards.
GraphEdit ApplyGraphPath(const GraphTarget& target, const GraphPath& path, const TimeAxis& axis,
                         bool erase);

// The pointer's rubber band: the graph's plain events from one point to the other whose values
// lie in [low, high] become the selection, owned by the graph window. A key-pressure graph's key
// becomes the one the Change commands take key pressure of (GraphKeyPressurePitch).
void SelectInGraph(const GraphTarget& target, AxisPoint from, AxisPoint to, int low, int high);

// One program change (program 0-127) at a clock.
GraphEdit PutProgramChange(const GraphTarget& target, AxisPoint at, int program);

// The tempo map changes only while the transport is stopped.
bool TempoMapEditable();
// Prepares the undo of a tempo map edit over the shown measures; false when the user abandons it.
bool PrepareTempoEdit(int track, const TimeAxis& axis, bool erase);
// Takes out the tempo changes at the clocks [clock, clock + zoom) of the measure; with a tempo
// then sets it at the clock (the measure's own tempo at clock 0). Afterwards the song's times are
// computed again. False when nothing changed.
bool TempoMapColumn(AxisPoint at, int zoom, std::optional<int> tempo);

}  // namespace velmora
