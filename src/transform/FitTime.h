#pragma once
// Fit Time: changes the tempo map so that a stretch of the song plays in a given real time
// ("Make section fit" hours, minutes, seconds, frames). Only the conductor changes: notes keep
// their measure positions. Not undoable: it commits the pending change first.
//
// The tempos of the stretch are scaled by current / target length, the truncation carried from
// one tempo to the next; a tempo the scaling would take beyond 10-300 raises the tempo question
// ("Yes" asks again next time, "No" goes on without asking, "Cancel" stops Fit Time and leaves
// the song as it was). Then a correction pass puts a tempo at every beat of the stretch and steps
// them by one until the length reaches the target, and tempos equal to the one before them go.
#include <cstdint>
#include <functional>
#include <string>

#include "song/Selection.h"
#include "song/SharedBlocks.h"
#include "song/TimeBase.h"
#include "transform/ConductorSplice.h"
#include "transform/FieldCheck.h"

namespace velmora {

// The stretch: from the selection's first clock to one clock past its last.
struct FitRegion {
    SongPosition Start;
    SongPosition End;  // exclusive; clock 0 of the next measure when the selection ends one
};
FitRegion FitRegionOf(const Selection& selection);
// Milliseconds the stretch plays now (with the song's tempo offset left out).
std::int64_t FitRegionMilliseconds(const FitRegion& region);

// The dialog's controls.
inline constexpr int kFitHoursId = 1003;
inline constexpr int kFitMinutesId = 1004;
inline constexpr int kFitSecondsId = 1005;
inline constexpr int kFitFramesId = 1006;

struct FitTimeTexts {
    std::string Hours = "0", Minutes = "0", Seconds = "0", Frames = "0";
};
// The length as the dialog shows it, in the song's time code format counted from zero (the
// song's time code start is left as it is).
FitTimeTexts FitTimeOpeningTexts(const FitRegion& region, const SetupBlock& setup);
// OK's checks: hours 0-23, minutes and seconds 0-59, frames below the format's rate (the
// highlighted-value message). target gets ((h x 60 + m) x 60 + s) x 1000 + f x 1000 / rate.
FieldCheck CheckFitTimeInput(const FitTimeTexts& texts, const SetupBlock& setup,
                             std::int64_t& targetMilliseconds);

enum class TempoAnswer { Yes, No, Cancel };
// The tempo question: its text names the measure (1-based); a Yes/No/Cancel box titled
// "Warning!" answers it.
using TempoQuestion = std::function<TempoAnswer(const std::string& text)>;
std::string TempoQuestionText(int measure);

struct FitOutcome {
    bool Changed = false;    // the tempo map changed
    bool Cancelled = false;  // the locked-marker or the tempo question was cancelled
    SpliceResult Result = SpliceResult::Done;
    std::int64_t Milliseconds = 0;  // the stretch's length afterwards
};

// The command over the stretch. A target of 0, or the length the stretch has now, changes
// nothing.
FitOutcome RunFitTime(const FitRegion& region, std::int64_t targetMilliseconds,
                      const TempoQuestion& ask);

}  // namespace velmora
