/*
 * Computes where things lie in the piano roll. The row functions share one running sum of gaps
 * counted down from pitch 127: the y of a pitch, the search back from y to pitch and the scroll
 * range derive from it, so they agree. Bars and hit spans need only time, duration and zoom.
 */
#include "editors/PianoRollLayout.h"

#include <algorithm>

namespace velmora {
namespace {

// Rows of C and F lie 6 pixels above the next lower row.
bool WideStepBelow(int pitch) {
    const int n = pitch % 12;
    return n == 0 || n == 5;
}

}  // namespace

int PianoRowOffset(int pitch) {
    const int p = std::clamp(pitch, 0, 127);
    int offset = 0;
    // Sums the gaps under the rows above p, leaving out p's own: pitch 124 gives 3 + 3 + 6 = 12.
    for (int q = 127; q > p; --q) offset += WideStepBelow(q) ? 6 : 3;
    return offset;
}

int PianoRowY(int pitch, int gridTop, int scroll) {
    return gridTop + kPianoTopMargin - kPianoRowUnit * scroll + PianoRowOffset(pitch);
}

int PianoPitchAt(int y, int gridTop, int scroll) {
    // The walk stops at 0, so a y below the last row gives pitch 0.
    int pitch = 127;
    while (pitch > 0 && PianoRowY(pitch - 1, gridTop, scroll) <= y) --pitch;
    return pitch;
}

int PianoScrollUnits() {
    const int rows = PianoRowOffset(0) + kPianoTopMargin + kPianoRowUnit;
    // Rounds up: 444 + 3 + 6 = 453 pixels take 76 units.
    return (rows + kPianoRowUnit - 1) / kPianoRowUnit;
}

int PianoLastScroll(int gridHeight) {
    return std::max(0, PianoScrollUnits() - std::max(0, gridHeight) / kPianoRowUnit);
}

bool IsBlackKey(int pitch) {
    switch (((pitch % 12) + 12) % 12) {
        case 1:
        case 3:
        case 6:
        case 8:
        case 10:
            return true;
        default:
            return false;
    }
}

bool KeyHasLineBelow(int pitch) {
    return WideStepBelow(pitch);
}

bool ShadedWhiteKey(int pitch) {
    const int k = ((pitch % 12) + 12) % 12;
    return k == 2 || k == 5 || k == 9;
}

BarSpan NoteBar(int measureLeft, int time, int duration, int attribute, int zoom) {
    const int z = std::max(1, zoom);
    const int round = z >= 3 ? z / 2 - 1 : 0;
    BarSpan bar;
    bar.Left = measureLeft + time / z;
    // A bar is at least 2 pixels wide before the tie adjustments; 240 clocks at zoom 4 give 241 /
    // 4 - 1 + 1 = 60.
    bar.Right = bar.Left + std::max(1, (duration + round) / z - 1) + 1;
    if ((attribute & 0x01) != 0) ++bar.Right;
    if ((attribute & 0x02) != 0) --bar.Left;
    return bar;
}

ClockSpan NoteHitSpan(int time, int duration, int zoom) {
    const int z = std::max(1, zoom);
    const int first = time / z;
    const int last = std::max(first + 1, (time + std::max(1, duration) - 1) / z);
    return ClockSpan{first * z, last * z};
}

bool InRightHalf(const ClockSpan& span, int clock) {
    // Doubling the clock avoids a rounded midpoint: in a span of 0 to 3, clock 1 is left and clock
    // 2 right.
    return 2 * clock >= span.First + span.Last;
}

}  // namespace velmora
