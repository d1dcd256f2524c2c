#include "editors/StaffPitch.h"

#include <algorithm>

#include "notation/PitchSpelling.h"
#include "notation/Score.h"

namespace velmora {
namespace {

constexpr int kNaturalSemitone[7] = {0, 2, 4, 5, 7, 9, 11};

// The step nearest to y on a staff, rounding halves away from the reference line.
int StepAtY(const GrandStaffPlace& place, int staff, int y) {
    const int space = std::max(2, place.StaffSpace);
    const int halves = (place.ReferenceY[staff] - y) * 2;  // steps x space
    return halves >= 0 ? (halves + space / 2) / space : -((-halves + space / 2) / space);
}

int PitchOfStep(int step, int staff, int key) {
    const int letter = StepLetter(step, staff);
    const int octave = StepOctave(step, staff);
    int pitch = 12 * (octave + 2) + kNaturalSemitone[letter];
    const int sign = SignatureAccidental(step, key, staff);
    if (sign == kSharp) ++pitch;
    if (sign == kFlat) --pitch;
    return std::clamp(pitch, 0, 127);
}

}  // namespace

int StaffStepY(const GrandStaffPlace& place, int staff, int step) {
    return place.ReferenceY[staff] - step * place.StaffSpace / 2;
}

int PitchAtY(const GrandStaffPlace& place, int y, int key, int splitPoint) {
    const int split = std::clamp(splitPoint, 1, 127);
    const int upperSplitY = StaffStepY(place, kUpperStaff, SpellPitch(split, kUpperStaff, key)) - 2;
    const int lowerSplitY = StaffStepY(place, kLowerStaff, SpellPitch(split, kLowerStaff, key));
    if (y >= upperSplitY && y <= lowerSplitY) return split;
    // The staff nearer to the point: above the middle between the staves the upper one.
    const int middle = (place.BottomLineY[kUpperStaff] + place.TopLineY[kLowerStaff]) / 2;
    const int staff = y < middle ? kUpperStaff : kLowerStaff;
    return PitchOfStep(StepAtY(place, staff, y), staff, key);
}

}  // namespace velmora
