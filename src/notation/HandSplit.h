#pragma once
// Which staff each note of a measure goes to: the hands split by line, not note by note. Notes
// far from the split point go by their pitch; near it, the notes struck together are divided
// where a hand's chord ends (a chord one hand can span stays on one staff, its notes sharing a
// release), and a single note follows the line it continues (register continuity) rather than
// hopping to the other staff the moment it crosses the split point.
#include <vector>

namespace velmora {

struct SplitNote {
    int Time = 0;
    int Pitch = 0;     // display pitch
    int Duration = 0;  // clocks inside the measure
    int Staff = -1;    // kUpperStaff or kLowerStaff to keep it there (a tie's continuation), or -1
};

// The pitches each staff played last before the measure and when (clocks from the measure's
// start, so 0 or less), and the clock until which a staff's notes from before still sound into
// it.
struct SplitHistory {
    std::vector<int> Last[2];
    int LastTime[2] = {0, 0};
    int HeldUntil[2] = {0, 0};
};

// The staff of each note, in the order given.
std::vector<int> ChooseStaves(const std::vector<SplitNote>& notes, int splitPoint,
                              const SplitHistory& history);

}  // namespace velmora
