/*
 * Lays a score out in two passes that share each measure's Display. BreakScore spaces the whole
 * score, leaves the natural widths in Display and plans the systems from them. PlaceSystem then
 * takes one plan and turns the stored widths into edges on a line, so it needs BreakScore to have
 * run. Each PlaceSystem call overwrites the placement of the whole score, so only the system
 * placed last has widths.
 */
#include "notation/draw/SystemLayout.h"

#include "notation/draw/ColumnSpacing.h"
#include "notation/draw/NotationPainter.h"
#include "notation/draw/ScoreDrawing.h"

namespace velmora {

bool MeterAtLineStart(const ScoreList& score, int i) {
    const ScoreMeasure* m = score.ScoreMeasureAt(i);
    const ScoreMeasure* before = i > 0 ? score.ScoreMeasureAt(i - 1) : nullptr;
    // A measure without a predecessor counts as a change, which makes the score's first measure
    // show its meter.
    return m == nullptr || before == nullptr || before->MeterTop != m->MeterTop ||
           before->MeterBottom != m->MeterBottom;
}

int LineMeasuresLeft(const ScoreList& score, int i, const NotationSize& size) {
    const ScoreMeasure* m = score.ScoreMeasureAt(i);
    const int key = m != nullptr ? m->KeySignature : 0;
    return SystemMeasuresLeft(SignatureZone(key, MeterAtLineStart(score, i), size), size);
}

int ChangeRoomAt(const ScoreList& score, int i, const NotationSize& size) {
    const ScoreMeasure* m = score.ScoreMeasureAt(i);
    if (i <= 0 || m == nullptr) return 0;
    const ScoreMeasure& before = *score.ScoreMeasureAt(i - 1);
    // Past the check above, MeterAtLineStart is true only when the two meters differ, so it serves
    // here as the meter change flag.
    return ChangeRoom(before.KeySignature, m->KeySignature, MeterAtLineStart(score, i), size);
}

std::vector<SystemPlan> BreakScore(ScoreList& score, int perSystem, const NotationSize& size,
                                   const PageGeometry& geometry) {
    NotationPainter measurer(nullptr, size, true);
    // This has to come first: the closing bar's room is added to the width it leaves. The half is
    // rounded down, so a StaffSpace of 5 adds 7.
    SpaceScore(score, measurer);
    // The closing double bar stands a staff space and a half into the last measure.
    if (ScoreMeasure* end = score.ScoreMeasureAt(score.Count() - 1))
        end->Display.NaturalWidth =
            static_cast<std::int16_t>(end->Display.NaturalWidth + 3 * size.StaffSpace / 2);
    std::vector<int> widths;
    std::vector<int> zones;
    for (int i = 0; i < score.Count(); ++i) {
        widths.push_back(score.ScoreMeasureAt(i)->Display.NaturalWidth +
                         ChangeRoomAt(score, i, size));
        // Which measures will begin a line is not known yet, so each gets the left edge it would
        // have if it did.
        zones.push_back(LineMeasuresLeft(score, i, size));
    }
    // An empty score would make the range run from 0 to -1.
    if (score.Count() == 0) return {};
    return PlanSystems(PrintRange{0, score.Count() - 1}, widths, zones, SystemRightEnd(geometry),
                       perSystem);
}

std::vector<int> PlaceSystem(ScoreList& score, const SystemPlan& system, int index,
                             const NotationSize& size, const PageGeometry& geometry) {
    const int first = system.First;
    const int last = first + system.Count - 1;
    std::vector<int> widths;
    for (int i = first; i <= last; ++i) {
        // The first measure's signatures stand in the zone to its left, which LineMeasuresLeft
        // accounts for, so it gets no change room.
        widths.push_back(score.ScoreMeasureAt(i)->Display.NaturalWidth +
                         (i > first ? ChangeRoomAt(score, i, size) : 0));
    }
    const int courtesy = ChangeRoomAt(score, last + 1, size);
    std::vector<int> edges = MeasureEdges(widths, LineMeasuresLeft(score, first, size),
                                          SystemRightEnd(geometry) - courtesy, system.Justified);
    for (int i = 0; i < score.Count(); ++i) {
        MeasureDisplay& d = score.ScoreMeasureAt(i)->Display;
        const bool shown = i >= first && i <= last;
        // Before the system's first measure this wraps to a huge index; it is used only where
        // shown is true.
        const auto e = static_cast<std::size_t>(i - first);
        d.Left = static_cast<std::int16_t>(shown ? edges[e] : 0);
        // There is one edge more than there are measures: edges 40, 100, 180 give the second
        // measure Left 100 and Width 80.
        d.Width = static_cast<std::int16_t>(shown ? edges[e + 1] - edges[e] : 0);
        d.Prefix = static_cast<std::int16_t>(shown && i > first ? ChangeRoomAt(score, i, size) : 0);
        d.Line = static_cast<std::int16_t>(index);
    }
    return edges;
}

}  // namespace velmora
