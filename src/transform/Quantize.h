#pragma once
// Quantize: moves the starts of the selected notes toward a grid of note values, part of the
// way or only for notes near a grid line, then swings pairs of steps and slides every note by a
// number of clocks. The settings last for the program run; the dialog (QUANTIZE) edits them.
#include <cstdint>
#include <string>

#include "resources/TextIds.h"
#include "transform/FieldCheck.h"
#include "transform/RegionWalk.h"
#include "transform/WorkEntry.h"

namespace velmora {

struct QuantizeSettings {
    bool EntireNote = true;  // false: "Attacks only" (the note's end stays)
    bool QuantizeOn = true;
    int GridIndex = 10;  // note value 1-14
    int GridClocks = 60;
    bool TupletOn = false;
    int TupletTop = 3;
    int TupletBottom = 2;
    int Intensity = 100;
    bool SwingOn = false;
    int SwingTenths = 667;  // tenths of a percent, 500-750
    int SwingIndex = 8;     // note value of the swung pairs' unit
    bool SlideOn = false;
    bool SlideLeft = false;
    int SlideClocks = 0;
    int AheadPercent = 35;
    friend bool operator==(const QuantizeSettings&, const QuantizeSettings&) = default;
};

QuantizeSettings& CurrentQuantizeSettings();

inline constexpr int kNoSwing = 500;

// What one Quantize hands its per-measure step.
struct QuantizeRun {
    int Grid = 0;    // clocks; 0: no grid step
    int Window = 0;  // clocks ahead of a grid line that still go to it
    int Slide = 0;   // signed clocks
    bool EntireNote = true;
    int Intensity = 100;
    int Swing = kNoSwing;
    int SwingUnit = 120;
};

// The grid of the note value with the tuplet when one is ticked.
int QuantizeGridClocks(const QuantizeSettings& s);
// The clocks of the swung pairs' unit: 15 x 2^(7 - index / 2), so a dotted (odd) index takes
// the plain value one step longer.
int SwingUnitClocks(int swingIndex);
QuantizeRun QuantizeRunOf(const QuantizeSettings& s);

// Where an offset r (0 to two units) into a swung pair goes. The first unit stretches to
// u x swing / 500; the second takes the rest of the pair, so the pair keeps its length and a
// later offset never lands before an earlier one.
int SwungOffset(int r, int unit, int swing);

// The three steps on one collected note: grid (with window, intensity and "Attacks only"),
// swing of start and end, slide.
void QuantizeEntry(const QuantizeRun& run, WorkEntry& entry);

// The command: commits the pending change, puts every selected note back quantized (notes only,
// no selection test) and registers the change, kind 13, over the selected tracks from 0:0 to the
// song's end.
CollectOutcome RunQuantize(const QuantizeRun& run, const ChangeRegion& region);
// The notes of the region quantized as RunQuantize does, with nothing committed or registered:
// for a change that keeps its own undo (a take quantized after recording). The notes put back
// carry Flag 1 until the measures are compacted.
CollectOutcome QuantizeNotes(const QuantizeRun& run, const ChangeRegion& region);
// The same over a region given as a selection of every event.
CollectOutcome QuantizeNotes(const QuantizeRun& run, const Selection& region);

// The scroll bars' steps in the Change dialogs.
enum class BarStep { LineBack, LineForward, PageBack, PageForward, Thumb };
// The note value scroll bars (906, 925): a line moves one value within 1-14; a page moves three
// only when the result stays inside, short of either end; the thumb takes its position.
int StepNoteValueIndex(int index, BarStep step, int thumb);

// The dialog's controls.
inline constexpr int kQuantizeEntireNoteId = 903;
inline constexpr int kQuantizeAttacksOnlyId = 904;
inline constexpr int kQuantizeOnId = 905;
inline constexpr int kQuantizeGridBarId = 906;
inline constexpr int kQuantizeGridClocksId = 907;
inline constexpr int kQuantizeTupletOnId = 908;
inline constexpr int kQuantizeTupletTopId = 909;
inline constexpr int kQuantizeTupletBottomId = 910;
inline constexpr int kQuantizeAheadId = 913;
inline constexpr int kQuantizeIntensityId = 916;
inline constexpr int kQuantizeSlideOnId = 918;
inline constexpr int kQuantizeSlideClocksId = 919;
inline constexpr int kQuantizeSlideLeftId = 921;
inline constexpr int kQuantizeSlideRightId = 922;
inline constexpr int kQuantizeSwingOnId = 923;
inline constexpr int kQuantizeSwingId = 924;
inline constexpr int kQuantizeSwingBarId = 925;
inline constexpr int kQuantizeSwingPictureId = 926;
inline constexpr int kQuantizeGridPictureId = 930;

inline constexpr int kMaxSlideClocks = 9999;

// The dialog's edit fields as typed.
struct QuantizeTexts {
    std::string GridClocks, TupletTop, TupletBottom, Ahead, Intensity, SlideClocks, Swing;
};
QuantizeTexts QuantizeFieldTexts(const QuantizeSettings& s);

// OK's checks, in order: swing 50.0-75.0 when ticked (message 2020); with "&Quantize to" the
// clocks 1-9999, the tuplet 1-16 each when ticked, ahead and intensity 0-100; the slide 0-9999
// clocks when ticked. `boxes` carries the boxes, the direction and the scroll bars' indexes;
// on success `result` is `boxes` with the fields read in.
FieldCheck CheckQuantizeInput(const QuantizeSettings& boxes, const QuantizeTexts& texts,
                              QuantizeSettings& result);

}  // namespace velmora
