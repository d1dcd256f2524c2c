/*
 * Turns the selected value buttons into clocks. Step length sums all selected values, entered
 * length shortens that sum by the articulation, and the snap unit uses a single value and ignores
 * the dot.
 */
#include "editors/StepValues.h"

#include <algorithm>
#include <bit>

#include "song/NoteValues.h"

namespace velmora {
namespace {

int TupletOf(const StepValues& values, int clocks) {
    if (!values.Tuplet) return clocks;
    const int top = std::clamp(values.TupletTop, 1, 64);
    const int bottom = std::clamp(values.TupletBottom, 1, 64);
    return std::max(1, TupletClocks(clocks, top, bottom));
}

}  // namespace

int StepValueClocks(int bit) {
    if (bit < kStepWhole || bit > kStepSixtyFourth ||
        std::popcount(static_cast<unsigned>(bit)) != 1)
        return 0;
    // Whole, half ... sixty-fourth are the undotted entries 2, 4 ... 14 of the note values.
    return NoteValueClocks(2 + 2 * std::countr_zero(static_cast<unsigned>(bit)));
}

int StepLength(const StepValues& values) {
    int sum = 0;
    for (int bit = kStepWhole; bit <= kStepSixtyFourth; bit <<= 1) {
        if (values.Mask & bit) sum += StepValueClocks(bit);
    }
    if (sum == 0) return 0;
    // The dot takes precedence, so a tuplet set along with it has no effect: a quarter gives 240 *
    // 3 / 2 = 360.
    if (values.Dot) return sum * 3 / 2;
    return TupletOf(values, sum);
}

int EnteredLength(const StepValues& values, int articulationPercent) {
    const int step = StepLength(values);
    if (step == 0) return 0;
    // Multiplies before dividing to keep precision: 240 at 80 percent gives 192.
    return std::max(1, step * std::clamp(articulationPercent, 1, 100) / 100);
}

int SnapUnit(const StepValues& values) {
    const int mask = values.Mask & 127;
    if (mask == 0) return 0;
    // With quarter and eighth both selected the unit is 15 clocks, not their sum of 360.
    const int bit = std::popcount(static_cast<unsigned>(mask)) == 1 ? mask : kStepSixtyFourth;
    return TupletOf(values, StepValueClocks(bit));
}

}  // namespace velmora
