#pragma once
// The step values of the graphic editors: a set of the values whole ... sixty-fourth (bits 1, 2,
// 4 ... 64), a dot and a tuplet. They give the length a step entry advances by, the length of an
// entered note and the unit the mouse snaps to.
namespace velmora {

inline constexpr int kStepWhole = 1;
inline constexpr int kStepSixtyFourth = 64;
inline constexpr int kStepQuarter = 4;

struct StepValues {
    int Mask = kStepQuarter;  // bits 1 (whole) ... 64 (sixty-fourth)
    bool Dot = false;
    bool Tuplet = false;
    int TupletTop = 3;  // a : b, each 1-64
    int TupletBottom = 2;
};

// Clocks of one step value bit (1 -> 960 ... 64 -> 15); 0 for anything else.
int StepValueClocks(int bit);
// The sum of the selected values; x 3/2 dotted, else x b / a with the tuplet; at least 1 when a
// value is selected, 0 when none is.
int StepLength(const StepValues& values);
// The entered note's length: the step length x articulation / 100 (at least 1).
int EnteredLength(const StepValues& values, int articulationPercent);
// The unit the mouse snaps to: the plain selected value (the sixty-fourth when several are
// selected), x b / a with the tuplet; 0 when no value is selected.
int SnapUnit(const StepValues& values);

}  // namespace velmora
