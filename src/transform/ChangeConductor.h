#pragma once
// Change Conductor: over a range of measures, sets the meter and the beat unit (the tracks are
// re-barred, transform/Rebar.h) and sets, scales, ramps or offsets the tempos, held within
// optional low and high limits. Not undoable: it commits the pending change first.
//
// The dialog shows and reads tempos in beats of the chosen beat unit: stored = shown x beat /
// 240, shown = stored x 240 / beat, each truncated. The rules act on whole tempos; a tempo the
// command leaves at its whole value keeps its exact value (song/ExactTempo.h).
#include <string>

#include "transform/ConductorSplice.h"
#include "transform/FieldCheck.h"

namespace velmora {

// The tempo operations by the ids of their radio buttons.
enum class TempoOperation {
    Set = 126,            // "Set &all tempos to"
    Percent = 127,        // "&Change to" ... "% of current values"
    Smooth = 128,         // "Change smoothly &from" ... "&to" (tempos)
    SmoothPercent = 129,  // "Change smoothly &from" ... "% &to" ... "%"
    Add = 130,            // "&Add" ... "to all values"
};

// What the dialog opens with, kept for the program's run.
struct ConductorSettings {
    bool Started = false;  // the meter and tempo below were taken from the song at first use
    bool SetMeterOn = false;
    int MeterTop = 4, MeterBottom = 4;
    int BeatClocks = 240;
    int LastSetTempo = 120;
    TempoOperation Operation = TempoOperation::Percent;
};
ConductorSettings& CurrentConductorSettings();

// The dialog's fields as typed.
struct ConductorTexts {
    std::string From = "1", To = "1";  // measures, 1-based
    bool SetMeter = false;
    std::string Top = "4", Bottom = "4";
    int BeatIndex = 6;  // note value 1-14 (6 = a quarter)
    TempoOperation Operation = TempoOperation::Percent;
    std::string SetTempo = "120", Percent = "100";
    std::string SmoothFrom = "120", SmoothTo = "120";
    std::string SmoothPercentFrom = "100", SmoothPercentTo = "100";
    std::string Add = "0";
    bool LowOn = false, HighOn = false;
    std::string Low = "10", High = "300";  // shown units
};

// What OK hands the command, every value checked.
struct ConductorRun {
    int First = 0, Last = 0;  // measures, 0-based
    bool SetMeter = false;
    int Top = 4, Bottom = 4;
    int BeatClocks = 240;  // the beat the tempos are shown in
    TempoOperation Operation = TempoOperation::Percent;
    int Value = 100;           // Set: the stored tempo; Percent: percent; Add: shown beats
    int From = 0, To = 0;      // Smooth: shown tempos; SmoothPercent: percentages
    int Low = 10, High = 300;  // stored
};

// The dialog's controls.
inline constexpr int kConductorSetMeterId = 18;
inline constexpr int kConductorTopId = 19;
inline constexpr int kConductorBottomId = 110;
inline constexpr int kConductorBeatPictureId = 111;
inline constexpr int kConductorSetTempoId = 112;
inline constexpr int kConductorPercentId = 113;
inline constexpr int kConductorSmoothFromId = 114;
inline constexpr int kConductorSmoothToId = 115;
inline constexpr int kConductorSmoothPercentFromId = 116;
inline constexpr int kConductorSmoothPercentToId = 117;
inline constexpr int kConductorAddId = 118;
inline constexpr int kConductorFromId = 119;
inline constexpr int kConductorToId = 120;
inline constexpr int kConductorLowOnId = 121;
inline constexpr int kConductorLowId = 122;
inline constexpr int kConductorHighOnId = 123;
inline constexpr int kConductorHighId = 124;
inline constexpr int kConductorBeatBarId = 125;

// What the dialog opens with: the range of the last selection of the conductor (every track),
// else from the play position's measure to the song's last; the meter, beat and operation of the
// settings (taken from the song at first use); the current tempo in the set and smooth fields,
// 100 in the percentages, 0 to add, the limits unticked showing 10 and 300 in shown units.
ConductorTexts ConductorOpeningTexts();
// The note value index (1-14) of a beat in clocks; 14 when none has that length.
int BeatIndexOfClocks(int clocks);
// OK keeps the meter, the beat and the operation for the next opening.
void KeepConductorSettings(const ConductorTexts& texts, const ConductorRun& run);

// OK's checks, in order: the measures (1-9999, swapped when reversed), the meter and beat when
// it is to be set, the chosen operation's fields, the ticked limits. Without a new meter the
// beat is the ClocksPerBeat of the range's first measure.
FieldCheck CheckConductorInput(const ConductorTexts& texts, ConductorRun& run);

// A stored tempo in the beat's units and back (truncated; back is not held within 10-300).
int ShownTempo(int stored, int beatClocks);
int StoredTempo(int shown, int beatClocks);

struct ConductorOutcome {
    bool Cancelled = false;  // the locked-marker question was cancelled: nothing changed
    SpliceResult Result = SpliceResult::Done;
    int Measures = 0;  // measures of the range after the change
};

// The command: the locked-marker question, the selection of every track over the range, the
// pending change committed, the meter and tempos changed as one step (a range past the song's
// end is cut at its last measure), the markers re-timed, the edit windows redrawn. A failure
// leaves the song as it was and shows its message.
ConductorOutcome RunChangeConductor(const ConductorRun& run);

}  // namespace velmora
