#pragma once
// Where the Notation Editor puts things, top to bottom: the toolbar of two rows (the score
// begins 35 pixels from the top), the measure ruler, the grand staff; and the texts of its
// readout. Plain geometry and text, so that the window draws with it and tests hit it without one.
#include <string>

#include "editors/TimeAxis.h"

namespace velmora {

inline constexpr int kNotationToolbarHeight = 35;
inline constexpr int kNotationRulerHeight = 18;
inline constexpr int kNotationAxisLeft = 8;  // the measures begin here, the initial signatures
                                             // (when shown) left of them
inline constexpr int kNotationSignatureWidth = 70;
inline constexpr int kNotationMarkerStripHeight = 14;

// The Notation Editor's own settings; the track, channel and first shown measure are the
// editors' shared place, the tools and values its toolbar's (EditContext).
struct NotationEditorPlace {
    bool ShowInitialSignatures = true;
    int OctaveView = 0;        // -2 ... +2: the notes are shown this many octaves up
    int TranscribeValue = 60;  // 480, 240, 120, 60, 30 or 15 clocks
};

// The left edge of the measures in a window: right of the initial signatures when they show.
int NotationMeasuresLeft(bool initialSignatures);
// The y of the ruler's top and of the upper staff's top line; the marker strip, while markers
// are shown, lies between the toolbar and the ruler.
int NotationRulerTop(bool markersShown);
int NotationStaffTop(bool markersShown);

// The readout of a position: "   1:01:000" (measure and beat counted from 1).
std::string PositionReadout(AxisPoint point, int clocksPerBeat);

}  // namespace velmora
