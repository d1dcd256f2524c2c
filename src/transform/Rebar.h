#pragma once
// Re-barring: laying the song into measures of a new meter without moving anything in time.
//
// The rule. Measures first..last of the conductor are replaced by measures of the new meter
// that start where the first one started and together cover at least the clocks the old ones
// covered (the last new measure is filled out when the old clocks do not divide evenly).
// - Every tempo point (a measure's tempo at clock 0 and each tempo change) keeps its absolute
//   clock and its exact tempo; a new measure starts at the tempo in force at its first clock,
//   and takes the key signature of the old measure its first clock lay in.
// - Every event of every track keeps its absolute clock; a note keeps its start and its whole
//   length and is written as tied pieces wherever it now crosses a bar line.
// - Markers keep their absolute clock.
// - What lay after the old measures follows the filled-out last measure: it moves later by the
//   clocks of the filling (none when the clocks divide evenly or the range ends the song), and
//   keeps its measures, tempos and events as they were.
// So the notes of every track start at the same clocks and seconds as before, for a range of
// any size, except those after the range, which all move by the same filling.
#include <cstdint>
#include <vector>

#include "song/ConductorDraft.h"

namespace velmora {

struct RebarredMeasures {
    std::vector<MeasureDraft> Measures;
    std::int64_t OldClocks = 0;
    std::int64_t NewClocks = 0;
    [[nodiscard]] std::int64_t Filling() const { return NewClocks - OldClocks; }
};

// The measures of meter top/bottom with beats of beatClocks that replace `range`.
RebarredMeasures RebarDrafts(const std::vector<MeasureDraft>& range, int top, int bottom,
                             int beatClocks);

}  // namespace velmora
