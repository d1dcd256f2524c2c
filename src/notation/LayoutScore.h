#pragma once
// The layout passes over a whole score: the voices of every measure's staves, transcription of
// every measure (upper staff, then lower), then the beams of every measure (upper staff, then
// lower).
#include "notation/Score.h"

namespace velmora {

void LayoutScore(ScoreList& score, const NotationSettings& settings);

}  // namespace velmora
