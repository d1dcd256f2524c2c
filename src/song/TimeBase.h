#pragma once
// Musical time: 240 clocks per quarter note, positions as (measure, clock in the measure), the
// meter and tempo arithmetic, real time along the tempo map and the measure:beat:clock texts.
//
// Every conversion reads conductor measures through a ConductorSource, so the same code runs
// on the song's conductor (SongConductor) and on a conductor built in memory (MemoryConductor,
// for tools and tests). Beyond the song's end the last measure repeats; an empty song uses the
// template measure.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "song/MeasureBlock.h"
#include "song/TrackRecord.h"

namespace velmora {

inline constexpr int kClocksPerQuarter = 240;
inline constexpr int kClocksPerWholeNote = 4 * kClocksPerQuarter;  // a 4/4 measure
inline constexpr int kDefaultTempo = 120;
inline constexpr int kSecondsPerMinute = 60;
inline constexpr int kMinTempo = 10;  // quarter notes per minute
inline constexpr int kMaxTempo = 300;

// A place in the song: measure 0-based, clock within the measure.
struct SongPosition {
    int Measure = 0;
    int Clock = 0;
    friend bool operator==(const SongPosition&, const SongPosition&) = default;
};
std::ostream& operator<<(std::ostream& out, const SongPosition& p);

// The conductor measures a conversion reads. Next(Template()) is measure 0, Next of the last
// measure is null. Count() is the song's measure count.
class ConductorSource {
public:
    virtual ~ConductorSource() = default;
    virtual MeasureBlock* Template() = 0;
    virtual MeasureBlock* Next(const MeasureBlock* block) = 0;
    virtual int Count() = 0;

    // Measure n; the last measure when n is beyond the end; the template when n < 0 or the
    // song has no measures. Walks from the head: loops should use a ConductorCursor instead.
    MeasureBlock* At(int n);
};

// The song's own conductor: the template and list held in the conductor record.
class SongConductor final : public ConductorSource {
public:
    explicit SongConductor(ConductorRecord& record) : record_(record) {}
    MeasureBlock* Template() override { return &record_.Template; }
    MeasureBlock* Next(const MeasureBlock* block) override;
    int Count() override { return record_.MeasureCount; }

private:
    ConductorRecord& record_;
};

// A conductor track held in ordinary memory, with the song's defaults in its template
// (4/4, tempo 120, 240 clocks per beat). Measures are added at the end; Seconds of each added
// measure is computed at once.
class MemoryConductor final : public ConductorSource {
public:
    MemoryConductor();
    MemoryConductor(const MemoryConductor&) = delete;
    MemoryConductor& operator=(const MemoryConductor&) = delete;

    MeasureBlock* Template() override { return Block(0); }
    MeasureBlock* Next(const MeasureBlock* block) override;
    int Count() override { return static_cast<int>(blocks_.size()) - 1; }

    // Appends count measures of the meter at the tempo; clocksPerBeat 0 takes a quarter note
    // (or the whole measure when a quarter does not divide it). Tempo changes are (clock,
    // tempo) pairs in increasing clock order, clock > 0, and go into every appended measure.
    void Add(int count, int top, int bottom, int tempo = kDefaultTempo, int clocksPerBeat = 0,
             const std::vector<TempoChange>& changes = {});

private:
    MeasureBlock* Block(std::size_t i);
    // Blocks stored as bytes; the Next field holds the index of the next block (0 = none).
    std::vector<std::vector<std::uint8_t>> blocks_;
};

// Walks the conductor one measure at a time, keeping the block in force and the absolute
// clock of the measure's start. Beyond the end the last block stays in force.
class ConductorCursor {
public:
    explicit ConductorCursor(ConductorSource& conductor);
    [[nodiscard]] int Measure() const { return measure_; }
    [[nodiscard]] std::int64_t StartClock() const { return start_; }  // absolute clock of clock 0
    [[nodiscard]] const MeasureBlock* Block() const { return block_; }
    [[nodiscard]] int Length() const;  // ClocksPerMeasure of the measure, at least 1
    void Advance();
    // Advances until the absolute clock lies inside the current measure (never goes back).
    void AdvanceTo(std::int64_t absoluteClock);

private:
    ConductorSource* conductor_;  // a pointer, so that cursors can be assigned
    MeasureBlock* block_;
    int blockIndex_;  // measure number of block_ (-1 for the template)
    int measure_ = 0;
    std::int64_t start_ = 0;
};

// Meter top · 960 / bottom (0 for a bottom of 0).
int MeterClocks(int top, int bottom);
int ClampTempo(int tempo);
// Tempo in shown beats per minute for a beat of clocksPerBeat clocks, and back (clamped).
int BeatTempo(int tempo, int clocksPerBeat);
int QuarterTempo(int shownTempo, int clocksPerBeat);
// The tempo that plays for a stored tempo and the engine's tempo offset (quarter notes per
// minute added to every tempo): the stored tempo held within 10-300, the sum at least 10.
int EffectiveTempo(int tempo, int tempoOffset);

// Seconds of one clock at tempo point i of a conductor measure (0: its Tempo, i: its i-th
// change), exact without a tempo offset.
double PointClockSeconds(const MeasureBlock* conductorMeasure, int point, int tempoOffset = 0);
// Seconds from clock 0 of a conductor measure to toClock along its tempo changes.
double MeasureSeconds(const MeasureBlock* conductorMeasure, int toClock, int tempoOffset = 0);
// Refreshes Seconds of the template and of every conductor measure.
void RecomputeSeconds(ConductorSource& conductor);
// Seconds from the song's start to a position. Beyond the song's end the last measure's
// length and the last tempo in force continue.
double SongSeconds(ConductorSource& conductor, SongPosition position, int tempoOffset = 0);

// Moves a position forward by delta clocks (negative deltas leave it where it is).
SongPosition AddClocks(ConductorSource& conductor, SongPosition position, std::int64_t delta);
// Clocks from a to b, both ends counted (a before or at b).
std::int64_t ClocksBetween(ConductorSource& conductor, SongPosition a, SongPosition b);
// Clocks since the song's start, and back. A clock beyond a measure's length carries on.
std::int64_t AbsoluteClock(ConductorSource& conductor, SongPosition position);
SongPosition PositionAtClock(ConductorSource& conductor, std::int64_t absoluteClock);

// Measure, beat, clock as the user sees them: measure and beat 1-based, clock 0-based.
struct MbcTime {
    int Measure = 1;
    int Beat = 1;
    int Clock = 0;
    friend bool operator==(const MbcTime&, const MbcTime&) = default;
};
std::ostream& operator<<(std::ostream& out, const MbcTime& t);

MbcTime MbcOf(ConductorSource& conductor, SongPosition position);
// The position of a measure:beat:clock, or nothing when the measure is outside 1-9999 or the
// beat or clock lies outside that measure.
std::optional<SongPosition> PositionOfMbc(ConductorSource& conductor, MbcTime mbc);

// "0001:01:000": measure in 4 digits, beat in 2, clock in 3, zero-padded, a "-" before the
// digits of a negative value. A value too wide for its field keeps all its digits (the text
// grows) rather than losing any.
std::string FormatMbc(int measure, int beat, int clock);
inline std::string FormatMbc(MbcTime t) {
    return FormatMbc(t.Measure, t.Beat, t.Clock);
}
// Reads "measure:beat:clock" (any number of digits per field, an optional "-"); nothing when
// the text has not that form. Ranges are the caller's (PositionOfMbc).
[[nodiscard]] std::optional<MbcTime> ParseMbc(std::string_view text);

// The whole text as one decimal number with an optional "-"; nothing for anything else
// (empty text, other characters, a number beyond int).
[[nodiscard]] std::optional<int> ParseWholeNumber(std::string_view text);
// A dialog field's number: ParseWholeNumber of the text with blanks and tabs around it allowed.
std::optional<int> ParseFieldNumber(std::string_view text);
// Exactly `count` whole numbers separated by ":" into out; false when the text has not that form.
bool ParseColonFields(std::string_view text, int* out, int count);

}  // namespace velmora
