#pragma once
// Where the Piano Roll puts things: the 128 pitch rows from 127 at the top to 0 at the bottom,
// 3 pixels apart except from a C down to its B and from an F down to its E (6 pixels, so an
// octave is seven 6-pixel white keys), the keyboard strip left of them, and the bar of a note
// and the clocks the mouse hits it in. Plain geometry, so that the window draws with it and
// tests hit it without one.
namespace velmora {

inline constexpr int kPianoKeyboardWidth = 46;  // the keyboard strip left of the measures
inline constexpr int kPianoRowUnit = 6;         // pixels per step of the vertical scroll
inline constexpr int kPianoBarHeight = 3;
inline constexpr int kPianoTopMargin = 3;        // row 127 lies this far below the grid's top
inline constexpr int kPianoDefaultZoom = 4;      // clocks per pixel
inline constexpr int kPianoFirstScrollRow = 32;  // the first shown row unit: about middle C

// Pixels from row 127 down to a pitch's row (0 for 127; pitches outside 0-127 are held to it).
int PianoRowOffset(int pitch);
// The y of a pitch row's top (where its bars begin) for a grid top and a scroll in row units.
int PianoRowY(int pitch, int gridTop, int scroll);
// The pitch under y: the lowest pitch whose row lies at or above y, so that a point on a bar
// or in the space below it down to the next row names the bar's pitch; above row 127, 127.
int PianoPitchAt(int y, int gridTop, int scroll);
// The scroll units the 128 rows take, and the largest scroll that still shows pitch 0.
int PianoScrollUnits();
int PianoLastScroll(int gridHeight);

bool IsBlackKey(int pitch);
// The white keys of the strip are each 6 pixels high from their row's top; C and F rows are
// followed by a boundary line below their key.
bool KeyHasLineBelow(int pitch);
// While the grid is shown, every other white key's row is shaded (D, F and A), so that the rows
// of two white keys next to each other differ by a shade or by a line.
bool ShadedWhiteKey(int pitch);

// The pixels of a note's bar: [Left, Right) for a piece at time with duration in a measure at
// measureLeft; a piece that goes on into the next measure is one pixel longer and one continued
// from the previous measure begins one pixel earlier, so that the pieces of a tied note join.
struct BarSpan {
    int Left = 0;
    int Right = 0;
    bool operator==(const BarSpan&) const = default;
};
BarSpan NoteBar(int measureLeft, int time, int duration, int attribute, int zoom);

// The clocks of its measure in which the mouse hits a piece: [First, Last], whole pixels.
struct ClockSpan {
    int First = 0;
    int Last = 0;
    bool operator==(const ClockSpan&) const = default;
    bool Contains(int clock) const { return clock >= First && clock <= Last; }
};
ClockSpan NoteHitSpan(int time, int duration, int zoom);
// Whether a clock lies in the right half of the span (the pencil stretches the note there).
bool InRightHalf(const ClockSpan& span, int clock);

}  // namespace velmora
