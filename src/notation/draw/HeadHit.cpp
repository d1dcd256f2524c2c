/*
 * Finds the note head nearest to a point, for example under the mouse, by scanning the measures
 * around it. The result points into the score's own items, so it holds only until they change;
 * without a match it stays empty.
 */
#include "notation/draw/HeadHit.h"

#include <cstdlib>

namespace velmora {

HeadHit NoteHeadAt(const ScoreView& view, const ScoreList& score, int x, int y) {
    const int s = view.Size.StaffSpace;
    HeadHit best;
    int bestDistance = 0;
    for (int i = 0; i < score.Count(); ++i) {
        const ScoreMeasure& m = *score.ScoreMeasureAt(i);
        if (m.Display.Width <= 0 || x < m.Display.Left - s ||
            x > m.Display.Left + m.Display.Width + s)
            continue;
        for (const ScoreItem& item : m.Items) {
            if (!item.IsNote() || !item.Live()) continue;
            int hx = ColumnX(view, m, item.XPos);
            hx += item.HeadRight() ? s : item.HeadLeft() ? -s : 0;
            const int hy = StepY(view, item.StaffIndex(), item.YPos);
            // The box reaches a few units past the head, so a near miss still counts.
            if (x < hx - 3 || x > hx + s + 1 || y < hy - s / 2 - 3 || y > hy + s / 2) continue;
            const int distance = std::abs(x - (hx + s / 2)) + std::abs(y - hy);
            // On equal distance the earlier item stays.
            if (!best || distance < bestDistance) {
                best = {i, &item};
                bestDistance = distance;
            }
        }
    }
    return best;
}

}  // namespace velmora
