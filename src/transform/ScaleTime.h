#pragma once
// Scale Time: moves the selected events so that their distance from the selection's first clock
// is multiplied by To / From ("1 to 2 expands time; 2 to 1 compresses time."), and with
// ScaleDurations the notes' lengths too. The tempo map stays as it is.
#include <cstdint>
#include <string>

#include "transform/FieldCheck.h"
#include "transform/RegionWalk.h"

namespace velmora {

struct ScaleTimeSettings {
    int ScaleFrom = 1;
    int ScaleTo = 2;
    bool ScaleDurations = true;
};

// The settings the dialog opens with, kept after OK for the program's run.
ScaleTimeSettings& CurrentScaleTimeSettings();

// A distance from the selection's start, or a length, times To / From, truncated toward zero
// and held within 32 bits.
std::int64_t ScaledClocks(const ScaleTimeSettings& s, std::int64_t clocks);

// The command: commits the pending change, puts every selected event back at its scaled
// distance from the selection's start (notes whole, from their heads) and registers the change,
// kind 17, over the selected tracks from clock 0 of the first measure to the song's end.
CollectOutcome RunScaleTime(const ScaleTimeSettings& s, const ChangeRegion& region);

// The dialog's controls.
inline constexpr int kScaleToId = 110;
inline constexpr int kScaleFromId = 111;
inline constexpr int kScaleDurationsId = 112;
inline constexpr int kScaleMin = 1;
inline constexpr int kScaleMax = 99;

struct ScaleTimeTexts {
    std::string From, To;
};

// OK's checks: "from" and then "to" must hold 1-99 (the highlighted-value message).
FieldCheck CheckScaleTimeInput(const ScaleTimeTexts& texts, ScaleTimeSettings& s);

}  // namespace velmora
