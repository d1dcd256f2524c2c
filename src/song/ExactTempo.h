#pragma once
// Tempos kept as exactly as a MIDI file gives them: microseconds per quarter note.
//
// The records hold each tempo as whole quarter notes per minute (the shown value, on which the
// integer rules of the tempo range and the conductor edits act). Behind a conductor measure's
// tempo changes (and their terminator) its block may carry one 32-bit little-endian value per
// tempo point: point 0 is the measure's Tempo at clock 0, point i its i-th tempo change. A
// value counts only while it still rounds to its point's whole tempo, so a tempo that someone
// changed plays as the whole tempo it was given, and a tempo nobody changed stays exact.
//
//     [ConductorMeasure 16][k changes 4k, terminator 2 when HasTempoChanges][k + 1 values 4(k+1)]
#include <cstdint>
#include <string>
#include <vector>

#include "song/MeasureBlock.h"
#include "song/TimeBase.h"

namespace velmora {

inline constexpr std::uint32_t kMinQuarterMicros = 200000;   // 300 quarter notes per minute
inline constexpr std::uint32_t kMaxQuarterMicros = 6000000;  // 10

// Microseconds per quarter of a whole tempo, as a MIDI file writes it: (60,000,000 + t / 2) / t.
std::uint32_t QuarterMicrosOfTempo(int tempo);
// The whole tempo nearest to microseconds per quarter, held within 10-300 (0 gives 120).
int TempoOfQuarterMicros(std::uint32_t micros);
// Microseconds per quarter held within the tempo range.
std::uint32_t ClampQuarterMicros(std::uint32_t micros);

// Tempo points of a conductor measure: its tempo changes plus the tempo at clock 0.
int TempoPointCount(const MeasureBlock* conductorMeasure);
// The whole tempo of point i (0 for the measure's Tempo).
int TempoPointTempo(const MeasureBlock* conductorMeasure, int point);
// Microseconds per quarter of point i: the exact value when the block carries one that still
// rounds to the point's tempo, else the whole tempo's.
std::uint32_t TempoPointMicros(const MeasureBlock* conductorMeasure, int point);
// Microseconds per quarter of every tempo point, in order.
std::vector<std::uint32_t> AllTempoPointMicros(const MeasureBlock* conductorMeasure);
// Whether the block carries exact values at all.
bool CarriesExactTempos(const MeasureBlock* conductorMeasure);
// Bytes of the block's data without exact values (what a block without them would hold).
std::uint16_t PlainConductorLength(const MeasureBlock* conductorMeasure);
// Whether a tempo of so many microseconds per quarter is a whole tempo exactly (needs no value).
bool IsWholeTempo(std::uint32_t micros);

// A tempo as shown: whole quarter notes per minute, or with one decimal when it lies between
// ("75.5" for 794,702 microseconds per quarter).
std::string FormatTempo(std::uint32_t micros);

// Seconds of one clock at microseconds per quarter.
inline double ClockSecondsAt(std::uint32_t micros) {
    constexpr double kMicrosPerSecond = 1e6;
    return static_cast<double>(micros) / (kMicrosPerSecond * kClocksPerQuarter);
}

// A new block with the data of `plain` (its conductor values and tempo changes) and the exact
// values given, one per tempo point; null when the heap has no room. Values that are whole
// tempos all the same leave the block without any.
MeasureBlock* ConductorBlockWithExactTempos(const MeasureBlock* plain,
                                            const std::vector<std::uint32_t>& micros);

}  // namespace velmora
