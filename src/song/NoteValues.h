#pragma once
// Note values as the dialogs offer them, by index: 1 a dotted whole note (1440 clocks) down to
// 14 a sixty-fourth (15 clocks), dotted values at the odd indices. Index 0 (1920 clocks) is in
// the table, but no scroll bar reaches it. The dotted sixty-fourth is 22 clocks, not 22.5.
#include <algorithm>
#include <array>

namespace velmora {

inline constexpr int kFirstNoteValue = 1;
inline constexpr int kLastNoteValue = 14;
inline constexpr std::array<int, 15> kNoteValueClocks{1920, 1440, 960, 720, 480, 360, 240, 180,
                                                      120,  90,   60,  45,  30,  22,  15};

// Clocks of a note value; an index outside 0-14 is held at the nearest end.
constexpr int NoteValueClocks(int index) {
    return kNoteValueClocks[static_cast<std::size_t>(std::clamp(index, 0, kLastNoteValue))];
}

// A tuplet top:bottom plays `top` notes in the time of `bottom`: a value of v clocks becomes
// (v x bottom) / top, truncated (3:2 on a sixteenth gives 40). A top of 0 leaves the value.
constexpr int TupletClocks(int clocks, int top, int bottom) {
    return top == 0 ? clocks : clocks * bottom / top;
}

}  // namespace velmora
