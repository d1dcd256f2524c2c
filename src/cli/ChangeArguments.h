#pragma once
// The arguments of velmora-cli change:
//   change IN -o OUT [--tracks TRACKS] [--from POS] [--to POS] [--pitches LOW HIGH]
//          [--owner N] [FILTER] COMMAND [OPTIONS] [--check-undo]
// The selection runs from --from up to, not including, --to (the whole song without them).
// After scale-time and pitch-bend-range, --from and --to are their two numbers, and after
// channel --to is the channel. key-signature sets the key of the selection's measures, conductor
// changes their meter and tempos (tempos in shown units for the beat, as the dialog shows them) and
// fit-time makes the selection play in the target time; none of them can be undone, so --check-undo
// is refused with them. FILTER sets the Change Filter's fields and puts it in use. The option
// values are checked as the dialogs check their fields.
#include <optional>
#include <string>

#include "transform/ChangeChannel.h"
#include "transform/ChangeConductor.h"
#include "transform/ChangeContinuous.h"
#include "transform/ChangeDuration.h"
#include "transform/ChangeFilter.h"
#include "transform/ChangeVelocity.h"
#include "transform/FitTime.h"
#include "transform/Humanize.h"
#include "transform/KeySignature.h"
#include "transform/PitchBendRange.h"
#include "transform/Quantize.h"
#include "transform/ScaleTime.h"
#include "transform/StripData.h"
#include "transform/ThinContinuous.h"
#include "transform/Transpose.h"

namespace velmora::cli {

enum class ChangeCommand {
    None,
    Quantize,
    Transpose,
    ScaleTime,
    KeySignature,
    Humanize,
    Conductor,
    Velocity,
    Duration,
    Channel,
    FitTime,
    Continuous,
    PitchBendRange,
    Thin,
    Strip,
};

struct ChangeRequest {
    std::string In, Out;
    std::string Tracks = "all";
    std::string From, To;  // measure:beat:clock; empty for the song's start and end
    int PitchLow = 0, PitchHigh = 127;
    int Owner = 1;
    bool UseFilter = false;
    ChangeFilterSettings Filter;
    ChangeCommand Command = ChangeCommand::None;
    QuantizeSettings Quantize;
    TransposeRun Transpose;
    ScaleTimeSettings ScaleTime;
    int KeySignature = 0;  // the stored value, 0-14
    HumanizeSettings Humanize;
    // conductor: the dialog's fields as the options give them; the measures come from the
    // selection and the checks run once the song is loaded (the beat may be the song's).
    ConductorTexts Conductor;
    VelocitySettings Velocity;
    DurationSettings Duration;
    int Channel = 0;  // 0-15
    // fit-time: the target as typed, checked once the song is loaded (the frames are the
    // setup's), and the answer to every tempo question.
    FitTimeTexts FitTarget;
    TempoAnswer FitAnswer = TempoAnswer::Yes;
    ContinuousSettings Continuous;
    BendRange Bend;
    ThinSettings Thin;
    StripSettings Strip;
    bool CheckUndo = false;
};

inline constexpr const char* kChangeUsage =
    "change IN -o OUT [--tracks TRACKS] [--from POS] [--to POS] [--pitches LOW HIGH] "
    "[--owner N] [--filter-pitch LOW HIGH] [--filter-duration LOW HIGH] "
    "[--filter-velocity LOW HIGH] [--filter-channel N] [--every N] [--sub-beats LIST] "
    "[--window CLOCKS] [--use-filter] [--check-undo] "
    "quantize [--grid VALUE | --no-grid] [--tuplet TOP:BOTTOM] [--intensity PCT] [--ahead PCT] "
    "[--attacks-only] [--swing PCT --swing-unit VALUE] [--slide CLOCKS] | "
    "transpose --by SEMITONES | --set PITCH | "
    "scale-time --from N --to M [--no-durations] | "
    "key-signature --key NAME | --value N | "
    "humanize [--start CLOCKS] [--length CLOCKS] [--velocity N] | "
    "conductor [--meter TOP/BOTTOM [--beat VALUE]] [--tempo-set BPM | --tempo-percent PCT | "
    "--tempo-smooth FROM:TO | --tempo-smooth-percent FROM:TO | --tempo-add N] [--low BPM] "
    "[--high BPM] | "
    "velocity (--set N | --scale PCT | --add N | --ramp FROM:TO | --ramp-percent FROM:TO) "
    "[--on] [--off] [--low N] [--high N] | "
    "duration (--set VALUE | --clocks N | --percent PCT) [--tuplet TOP:BOTTOM] | "
    "channel --to N | "
    "fit-time --target HH:MM:SS:FF [--answer yes|no|cancel] | "
    "continuous --type TYPE [--map-to TYPE] [--set N | --scale PCT | --add N | --ramp FROM:TO | "
    "--ramp-percent FROM:TO] [--low N] [--high N] | "
    "pitch-bend-range --from SEMITONES --to SEMITONES | "
    "thin --types LIST [--controller N] [--clocks N | --no-time-test] "
    "[--values N | --no-value-test] | "
    "strip --types LIST [--channel N] [--notes-between LOW HIGH] [--controller N] "
    "(--cut | --copy)";

// The option that sets a field of the Change Conductor dialog, for the messages.
const char* ConductorOptionOfField(int id);

// The words of the continuous-data commands: TYPE is pitch-bend, modulation, pressure (key and
// channel) or controller:N; thin's LIST names pitch-bend, modulation, channel-pressure,
// key-pressure and controllers, strip's also notes and program-change, comma separated.
// continuous needs --map-to or a change of values (or both).
// False with the reason in `error` when the arguments are not of that form or a value is out
// of its range.
bool ParseChangeArguments(int argc, char** argv, ChangeRequest& request, std::string& error);

// The note value index (1-14) of "1/1" ... "1/64", a trailing "." for dotted.
std::optional<int> NoteValueIndex(const std::string& text);

}  // namespace velmora::cli
