#pragma once
// The note head under a point of a drawn score, of either voice of either staff: what the
// Notation Editor's mouse picks up, erases and moves.
#include "notation/Score.h"
#include "notation/draw/ScoreDrawing.h"

namespace velmora {

struct HeadHit {
    int Measure = -1;  // score measure index
    const ScoreItem* Note = nullptr;
    explicit operator bool() const { return Note != nullptr; }
};

// A head is hit within a square of one staff space, widened by 3 units to the left and up;
// where heads of both voices of a column cover the point, the one nearer to it wins.
HeadHit NoteHeadAt(const ScoreView& view, const ScoreList& score, int x, int y);

}  // namespace velmora
