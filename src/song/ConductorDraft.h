#pragma once
// A conductor measure taken out of its block to be worked on: its values and its tempo points
// (the tempo at clock 0 first, then each tempo change), every point with its whole tempo and its
// microseconds per quarter. Commands that rework tempos or meters edit drafts and write them
// back as new blocks in one step, so that a command that stops half-way changes nothing.
#include <cstdint>
#include <vector>

#include "song/MeasureBlock.h"
#include "song/TimeBase.h"

namespace velmora {

struct TempoPoint {
    int Clock = 0;              // within the measure; the first point is at 0
    int Tempo = kDefaultTempo;  // whole quarter notes per minute, as shown and stored
    std::uint32_t Micros = 0;   // microseconds per quarter, as exactly as it is kept
    friend bool operator==(const TempoPoint&, const TempoPoint&) = default;
};

// A point at a whole tempo: its microseconds are the whole tempo's.
TempoPoint WholeTempoPoint(int clock, int tempo);
// Gives the point a new whole tempo; its exact value goes unless the whole tempo stays.
void SetPointTempo(TempoPoint& point, int tempo);

struct MeasureDraft {
    ConductorMeasure Values{};       // Tempo and HasTempoChanges follow Points when written
    std::vector<TempoPoint> Points;  // never empty; clocks increasing, below ClocksPerMeasure
};

MeasureDraft DraftOf(const MeasureBlock* conductorMeasure);
// A new block holding the draft (exact values only where a point needs one), its Seconds
// computed; null when the heap has no room.
MeasureBlock* BlockOfDraft(const MeasureDraft& draft);

// The point in force at a clock of the measure (the last one at or before it).
const TempoPoint& PointAt(const MeasureDraft& draft, int clock);
// Adds a point at a clock with the tempo in force there (nothing when one is there already);
// the index of the point at that clock.
int AddPointAt(MeasureDraft& draft, int clock);
// Seconds from clock `from` to clock `to` of the measure.
double DraftSeconds(const MeasureDraft& draft, int from, int to);
inline double DraftSeconds(const MeasureDraft& draft) {
    return DraftSeconds(draft, 0, draft.Values.ClocksPerMeasure);
}

}  // namespace velmora
