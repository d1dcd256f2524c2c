#pragma once
// The Change Filter: which of the selected events a Change command touches, when the command's
// "&Use" box is ticked. One applied record serves every command; the dialog (CHANGEFILTER)
// edits a working copy and OK puts it in force.
#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "song/MeasureBlock.h"
#include "transform/FieldCheck.h"

namespace velmora {

inline constexpr int kSubBeatClocks = 60;       // sixteenth positions, 240 clocks to the beat
inline constexpr int kTripletClocks = 80;       // triplet positions
inline constexpr int kFilterBeats = 9;          // beats the sub-beat buttons reach
inline constexpr int kSixteenthPositions = 36;  // four per beat
inline constexpr int kTripletPositions = 18;    // the two inner thirds of each beat

struct ChangeFilterSettings {
    bool PitchOn = true;
    bool DurationOn = false;
    bool VelocityOn = false;
    bool ChannelOn = false;
    bool EveryOn = false;
    bool SubBeatOn = false;
    int PitchLow = 0;
    int PitchHigh = 127;
    std::int32_t DurationLow = 1;
    std::int32_t DurationHigh = 240;
    int VelocityLow = 1;
    int VelocityHigh = 127;
    int Channel = 0;  // 0-15, shown as 1-16
    int EveryMeasures = 2;
    int SubBeatWindow = 10;
    // Beat k (1-9), sixteenth q (0-3): entry 4(k-1)+q, at 60 q clocks into the beat.
    std::array<bool, kSixteenthPositions> SixteenthPositions{};
    // Beat k, first or second inner third: entry 2(k-1) or 2(k-1)+1, at 80 or 160 clocks.
    std::array<bool, kTripletPositions> TripletPositions{};
    friend bool operator==(const ChangeFilterSettings&, const ChangeFilterSettings&) = default;
};
std::ostream& operator<<(std::ostream& out, const ChangeFilterSettings& f);

// The settings in force for the program run, and the "&Use" switch of the open Change dialog.
ChangeFilterSettings& AppliedChangeFilter();
bool& UseChangeFilter();

// Where an event stands for the filter: its measure's place in the selection (0 for the
// selection's first measure) and the measure's length.
struct FilterPlace {
    int MeasureInSelection = 0;
    int ClocksPerMeasure = 0;
};

// Whether the event (a note or a short event at `event`) passes the filter. `totalDuration` is
// a note's length with its tied pieces (only read when DurationOn). The tests run in a fixed
// order: note pitch, velocity and length (a continuation piece never passes), channel, every
// n-th measure, sub-beats. Sub-beats count 240 clocks to the beat whatever the meter; the
// triplet test reaches eight beats, so the triplet buttons of beat 9 never let an event pass.
bool PassesChangeFilter(const ChangeFilterSettings& filter, const FilterPlace& place,
                        const std::uint8_t* event, std::int32_t totalDuration);

// The dialog's controls.
inline constexpr int kFilterPitchOnId = 560;
inline constexpr int kFilterDurationOnId = 561;
inline constexpr int kFilterVelocityOnId = 562;
inline constexpr int kFilterChannelOnId = 563;
inline constexpr int kFilterPitchLowId = 564;
inline constexpr int kFilterPitchHighId = 565;
inline constexpr int kFilterDurationLowId = 566;
inline constexpr int kFilterDurationHighId = 567;
inline constexpr int kFilterVelocityLowId = 568;
inline constexpr int kFilterVelocityHighId = 569;
inline constexpr int kFilterChannelId = 570;
inline constexpr int kFilterAllMeasuresId = 571;
inline constexpr int kFilterEveryId = 572;
inline constexpr int kFilterEveryMeasuresId = 573;
inline constexpr int kFilterSubBeatOnId = 574;
inline constexpr int kFilterWindowId = 575;
inline constexpr int kFirstTripletButtonId = 500;    // 500-517
inline constexpr int kFirstSixteenthButtonId = 518;  // 518-553
// The "&Use" box and the "Change &Filter" button of every Change dialog.
inline constexpr int kUseFilterId = 1001;
inline constexpr int kChangeFilterButtonId = 1000;

// The texts of the dialog's edit fields, in the order OK checks them.
struct ChangeFilterTexts {
    std::string PitchLow, PitchHigh, DurationLow, DurationHigh, VelocityLow, VelocityHigh, Channel,
        EveryMeasures, SubBeatWindow;
};
ChangeFilterTexts ChangeFilterFieldTexts(const ChangeFilterSettings& f);

// OK's checks of every field, ticked or not: pitches 0-127 (message 182), durations 1-9999,
// velocities 1-127, channel 1-16, every 1-9999 measures, window 0-120 clocks. On success
// `result` gets the fields; its boxes and sub-beat buttons are the caller's.
FieldCheck CheckChangeFilterInput(const ChangeFilterTexts& texts, ChangeFilterSettings& result);

}  // namespace velmora
