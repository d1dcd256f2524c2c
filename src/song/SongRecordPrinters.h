#pragma once
// Readable forms of the song records, for test failures and debug output.
#include <ostream>

#include "song/MarkerRecord.h"
#include "song/MeasureBlock.h"
#include "song/StepChord.h"
#include "song/TrackRecord.h"

namespace velmora {

std::ostream& operator<<(std::ostream& out, const NoteEvent& e);
std::ostream& operator<<(std::ostream& out, const ShortEvent& e);
std::ostream& operator<<(std::ostream& out, const ConductorMeasure& c);
std::ostream& operator<<(std::ostream& out, const TempoChange& t);
std::ostream& operator<<(std::ostream& out, const TrackRecord& r);
std::ostream& operator<<(std::ostream& out, const MarkerRecord& m);
std::ostream& operator<<(std::ostream& out, const StepChord& c);

// A track measure block with its events, bounded by its DataLength.
void PrintTrackMeasure(std::ostream& out, const MeasureBlock* block);

}  // namespace velmora
