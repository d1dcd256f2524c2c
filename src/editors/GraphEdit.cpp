/*
 * Carries the graph window's drags and clicks over into track events, selections and tempo
 * changes. A GraphPath is started, fed by Add and handed to ApplyGraphPath, which maps its columns
 * through the time axis, prepares undo, then removes and inserts under the track's hold. Removal
 * only flags events, and compaction follows once the hold is released. Tempo edits go another way:
 * PrepareTempoEdit comes first, then TempoMapColumn changes the conductor and recomputes the
 * song's seconds.
 */
#include "editors/GraphEdit.h"

#include <algorithm>

#include "editors/EditorUndo.h"
#include "song/Compaction.h"
#include "song/Conductor.h"
#include "song/Events.h"
#include "song/Measures.h"
#include "song/Selection.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"
#include "song/TrackHold.h"
#include "song/Undo.h"
#include "transform/RegionWalk.h"

namespace velmora {
namespace {

// Marks the graph's plain events of measure n whose time lies in [from, to) removed.
bool RemoveInSpan(const GraphTarget& target, int n, int from, int to) {
    // Only this measure is searched, even when the span runs past its end.
    MeasureBlock* block = MeasureAt(target.Track, n);
    if (block == nullptr) return false;
    bool removed = false;
    std::uint8_t* data = block->Data();
    const std::uint32_t bytes = EventBytes(block);
    for (std::uint32_t o = 0; o < bytes; o += EventSize(data + o)) {
        std::uint8_t* e = data + o;
        const int time = EventTime(e);
        if (time >= from && time < to && GraphHasEvent(target.Kind, target.Number, e, true)) {
            // Only the flag changes and no bytes move, so the offsets of this loop stay valid.
            EventFlag(e) = kFlagRemovedLater;
            removed = true;
        }
    }
    return removed;
}

bool PrepareUndo(int track, const TimeAxis& axis, int first, int last, bool erase) {
    if (axis.Measures().empty()) return false;
    return PrepareEditorUndo(track, first, last, erase ? kUndoEraseData : kUndoInsertData);
}

}  // namespace

bool GraphPath::Start(int columns) {
    try {
        // At least one column is made, because Add takes an empty array to mean that no path was
        // started.
        values_.assign(static_cast<std::size_t>(std::max(1, columns)), -1);
    } catch (const std::bad_alloc&) {
        values_.clear();
        return false;
    }
    previous_ = first_ = last_ = -1;
    return true;
}

void GraphPath::Add(int column, int value) {
    if (values_.empty()) return;
    // A captured mouse can leave the window: its column is held to the path.
    const int c = std::clamp(column, 0, Columns() - 1);
    // The first position, or another in the same column, sets that column alone. The line below
    // would have a span of 0 and write nothing, losing the new value.
    if (previous_ < 0 || previous_ == c) {
        values_[static_cast<std::size_t>(c)] = value;
    } else {
        const int from = previous_;
        const int fromValue = values_[static_cast<std::size_t>(from)];
        const int step = c > from ? 1 : -1;
        const int span = std::abs(c - from);
        for (int i = 1; i <= span; ++i) {
            const int column = from + i * step;
            // Rounded to the nearest value on the line.
            const int delta = (value - fromValue) * i;
            // From value 20 in column 10 to 30 in column 14 the span is 4, and the columns after
            // 10 get 23, 25, 28 and 30. A falling line is rounded on its positive amount, so
            // halves go away from the start value both ways.
            const int v = fromValue +
                          (delta >= 0 ? (delta + span / 2) / span : -((-delta + span / 2) / span));
            values_[static_cast<std::size_t>(column)] = v;
        }
    }
    previous_ = c;
    first_ = first_ < 0 ? c : std::min(first_, c);
    last_ = std::max(last_, c);
}

int GraphPath::At(int column) const {
    if (column < 0 || column >= Columns()) return -1;
    return values_[static_cast<std::size_t>(column)];
}

GraphEdit ApplyGraphPath(const GraphTarget& target, const GraphPath& path, const TimeAxis& axis,
                         bool erase) {
    // Program changes can be erased along a path but not drawn; new ones come from
    // PutProgramChange.
    if (!IsTrackList(target.Track) || target.Kind == GraphKind::TempoMap ||
        (target.Kind == GraphKind::ProgramChange && !erase) || path.Empty())
        return GraphEdit::Nothing;
    struct Column {
        AxisPoint At;
        int Value;
    };
    std::vector<Column> columns;
    for (int c = path.First(); c <= path.Last(); ++c) {
        const int value = path.At(c);
        const std::optional<AxisPoint> at = axis.At(c);
        // Columns on no measure are dropped before undo is prepared, so a drag wholly outside the
        // measures prepares none.
        if (value >= 0 && at) columns.push_back({*at, value});
    }
    if (columns.empty()) return GraphEdit::Nothing;
    const int first = axis.Measures().front().Measure;
    const int last = axis.Measures().back().Measure;
    // Undo covers all the shown measures, not just those drawn on, since the compaction below
    // works on that range too.
    if (!PrepareUndo(target.Track, axis, first, last, erase)) return GraphEdit::Nothing;
    GraphEdit result = GraphEdit::Done;
    {
        // The inner block ends the hold before the song is marked and compacted.
        TrackHold hold(target.Track);
        EventInserter inserter(target.Track);
        for (const Column& c : columns) {
            // Removal has to come before the insertion, or the new event would lie in the span and
            // be taken out as well. At zoom 8 a column at clock 40 clears clocks 40 to 47.
            RemoveInSpan(target, c.At.Measure, c.At.Clock, c.At.Clock + axis.Zoom());
            if (erase) continue;
            const GraphEventBytes bytes =
                GraphEventFor(target.Kind, target.Channel, target.Number, c.Value);
            const ShortEvent event{static_cast<std::uint16_t>(c.At.Clock), bytes.Status,
                                   bytes.Data1, bytes.Data2, kFlagPlain};
            if (!inserter.InsertShort(c.At.Measure, event)) {
                // Columns already written stay, and so does this column's removal; the steps after
                // the loop still run.
                result = GraphEdit::Stopped;
                break;
            }
        }
    }
    MarkSongModified();
    CompactRange(target.Track, first, target.Track,
                 std::min(last, ListMeasureCount(target.Track) - 1));
    return result;
}

void SelectInGraph(const GraphTarget& target, AxisPoint from, AxisPoint to, int low, int high) {
    if (!IsTrackList(target.Track) || target.Kind == GraphKind::TempoMap) return;
    if (std::pair{to.Measure, to.Clock} < std::pair{from.Measure, from.Clock}) std::swap(from, to);
    if (high < low) std::swap(low, high);
    // The predicate below captures this copy and the limits by value, so it does not depend on the
    // caller's target.
    const GraphTarget t = target;
    // The Change commands that take key pressure take only the key this graph shows.
    if (t.Kind == GraphKind::KeyPressure) GraphKeyPressurePitch() = t.Number;
    SelectRegion(MakeSelection(t.Track, from.Measure, from.Clock, t.Track, to.Measure, to.Clock),
                 kOwnerGraph, kSelectAllEvents,
                 [t, low, high](const Selection&, int, const std::uint8_t* event) {
                     if (!GraphHasEvent(t.Kind, t.Number, event, true)) return false;
                     const int value = GraphEventValue(t.Kind, event);
                     return value >= low && value <= high;
                 });
}

GraphEdit PutProgramChange(const GraphTarget& target, AxisPoint at, int program) {
    if (!IsTrackList(target.Track) || at.Measure < 0 || program < 0 || program > 127)
        return GraphEdit::Nothing;
    if (!PrepareEditorUndo(target.Track, at.Measure, at.Measure, kUndoInsertData))
        return GraphEdit::Nothing;
    const GraphEventBytes bytes =
        GraphEventFor(GraphKind::ProgramChange, target.Channel, target.Number, program);
    // A negative clock is raised to 0 before the cast, since -1 would become 65535 in 16 bits.
    const ShortEvent event{static_cast<std::uint16_t>(std::max(0, at.Clock)), bytes.Status,
                           bytes.Data1, bytes.Data2, kFlagPlain};
    TrackHold hold(target.Track);
    return EventInserter(target.Track).InsertShort(at.Measure, event) ? GraphEdit::Done
                                                                      : GraphEdit::Stopped;
}

// Read afresh on each call: PrepareTempoEdit and TempoMapColumn both ask, as the transport may
// start between them.
bool TempoMapEditable() {
    return GetTransportState().Mode.load() == kModeStopped;
}

bool PrepareTempoEdit(int track, const TimeAxis& axis, bool erase) {
    if (!TempoMapEditable() || axis.Measures().empty()) return false;
    return PrepareUndo(std::clamp(track, 0, kTrackCount - 1), axis, axis.Measures().front().Measure,
                       axis.Measures().back().Measure, erase);
}

bool TempoMapColumn(AxisPoint at, int zoom, std::optional<int> tempo) {
    if (!TempoMapEditable() || at.Measure < 0) return false;
    bool changed = false;
    // Past the song's last measure nothing is taken out, but a given tempo is still passed to
    // SetTempoChange.
    if (const MeasureBlock* b =
            at.Measure < SongMeasureCount() ? ConductorMeasureAt(at.Measure) : nullptr) {
        // The changes of the column, collected first: each removal replaces the block.
        std::vector<int> clocks;
        const TempoChange* changes = TempoChangesOf(b);
        for (int i = 0, k = TempoChangeCount(b); i < k; ++i) {
            if (changes[i].Clock >= at.Clock && changes[i].Clock < at.Clock + std::max(1, zoom))
                clocks.push_back(changes[i].Clock);
        }
        for (int clock : clocks) RemoveTempoChange(at.Measure, clock);
        changed = !clocks.empty();
    }
    // The call has to stand left of the ||: with changed first, a removal would end the evaluation
    // and the tempo would not be set.
    if (tempo)
        changed = SetTempoChange(at.Measure, at.Clock, std::clamp(*tempo, 10, 300)) || changed;
    // Times are recomputed once, after both the removal and the setting, and not at all when
    // neither changed anything.
    if (changed) {
        TrackHold hold(kConductorList);
        SongConductor conductor(ConductorTrack());
        RecomputeSeconds(conductor);
        MarkSongModified();
    }
    return changed;
}

}  // namespace velmora
