#pragma once
// The conductor's measures: the template measure, inserting measures into the song and the
// tempo changes inside a measure.
#include "song/MeasureBlock.h"
#include "song/TrackRecord.h"

namespace velmora {

ConductorRecord& ConductorTrack();

// Conductor measure n; the last measure when n is beyond the end; the template when n < 0 or
// the song has no measures.
MeasureBlock* ConductorMeasureAt(int n);

// Inserts one measure into the song at n (n <= SongMeasureCount): a copy of measure n-1 (the
// template at 0) without its tempo changes, and an empty measure in every track that reaches
// past n, cutting ties across the new measure. Every block is had before any is linked, so a
// failure changes nothing. The song's 9,999th measure is the last one (message 185).
bool InsertConductorMeasure(int n);

// Appends measures (as InsertConductorMeasure at the end) until the song has `count` of them,
// walking the list once.
bool AppendConductorMeasures(int count);

// Appends conductor measures at the song's end for a reader that makes the song grow measure by
// measure: the last block is remembered between calls, so that no call walks the list from its
// head. Nothing may replace conductor blocks while one is in use.
class ConductorAppender {
public:
    // Makes the song have measure n (as AppendConductorMeasures).
    bool EnsureMeasure(int n);

private:
    MeasureBlock* last_ = nullptr;
    int lastIndex_ = -1;
};

// Sets the tempo at a clock of measure n (making the measure exist). Clock 0 is the measure's
// Tempo; other clocks (below ClocksPerMeasure) are tempo changes. Seconds is left for the
// caller to recompute.
bool SetTempoChange(int n, int clock, int tempo);
// Removes the tempo change at a clock of measure n and recomputes the measure's Seconds.
void RemoveTempoChange(int n, int clock);

// The template's defaults (tempo 120, 4/4 of 240-clock beats, 2 seconds), then every measure's
// Seconds.
void ResetConductorTemplate();
// Copies measure 0's conductor values (key signature included) into the template, without
// tempo changes; nothing while the song has no measures.
void TemplateFromFirstMeasure();

// The tempo changes of a conductor measure, or a shared list holding only the terminator.
const TempoChange* TempoChangesOf(const MeasureBlock* conductorMeasure);
// The number of tempo changes in a conductor measure (bounded by its DataLength).
int TempoChangeCount(const MeasureBlock* conductorMeasure);

}  // namespace velmora
