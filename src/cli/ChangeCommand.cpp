// velmora-cli change: a Change command over a selection of a song, as the Change menu runs it.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "cli/ChangeArguments.h"
#include "cli/Commands.h"
#include "cli/TrackListArgument.h"
#include "files/SongFiles.h"
#include "song/Conductor.h"
#include "song/LiveSongImage.h"
#include "song/Measures.h"
#include "song/Selection.h"
#include "song/SharedBlocks.h"
#include "song/Undo.h"

namespace velmora::cli {

namespace {

// Gives 2, the exit code for arguments that are refused, so callers can print and leave in one
// statement. A load, change or save that fails makes RunChange return 1 instead.
int Refuse(const std::string& text) {
    std::fprintf(stderr, "velmora-cli: %s\n", text.c_str());
    return 2;
}

// "all", "3", "2-5" or "1,2,3-5" as first and last track (0-based), as velmora-cli edit reads
// them; the tracks must follow each other, as a Change command walks one run of tracks.
bool ReadTracks(const std::string& word, int& first, int& last, std::string& error) {
    // Set before the parse so that the early return already has its message. It stays set on
    // success too, so callers must go by the returned bool and not by whether the text is empty.
    error = "--tracks takes all, a track (1-64) or tracks as 2-5 or 1,2,3-5";
    const std::optional<std::set<int>> list = ParseTrackList(word);
    if (!list) return false;
    const std::set<int>& tracks = *list;
    first = *tracks.begin();
    last = *tracks.rbegin();
    // A set holds no duplicates, so its size matches the span only when no track is left out.
    // "1,2,3-5" gives 0 to 4 and five entries, which passes; "1,3" gives a span of three with two
    // entries and is refused.
    if (static_cast<int>(tracks.size()) != last - first + 1) {
        error = "--tracks: a Change command works on tracks that follow each other, not \"" + word +
                "\"";
        return false;
    }
    return true;
}

// A word that does not parse and a position the song does not have both come back empty, so the
// caller needs only one message for the two.
std::optional<std::int64_t> ReadPosition(SongConductor& conductor, const std::string& word) {
    const std::optional<MbcTime> mbc = ParseMbc(word);
    if (!mbc) return std::nullopt;
    const std::optional<SongPosition> p = PositionOfMbc(conductor, *mbc);
    if (!p) return std::nullopt;
    return AbsoluteClock(conductor, *p);
}

// Selects the request's region, owned by its window kind; the empty region when it ends where
// it starts.
bool SelectRequest(const ChangeRequest& r, std::string& error) {
    int t1 = 0, t2 = 0;
    if (!ReadTracks(r.Tracks, t1, t2, error)) return false;
    SongConductor conductor(ConductorTrack());
    std::int64_t from = 0;
    // Measures count from 0 here, so the measure count names the one just after the last, and its
    // clock 0 is the exclusive end of the song.
    std::int64_t to = AbsoluteClock(conductor, {SongMeasureCount(), 0});
    for (const auto& [word, clock, option] :
         {std::tuple{r.From, &from, "--from"}, std::tuple{r.To, &to, "--to"}}) {
        // An empty word is an option that was not given; the default clock set above stays.
        if (word.empty()) continue;
        const std::optional<std::int64_t> at = ReadPosition(conductor, word);
        if (!at) {
            error = std::string(option) + ": \"" + word + "\" is no position (measure:beat:clock)";
            return false;
        }
        *clock = *at;
    }
    const SongPosition first = PositionAtClock(conductor, from);
    // Built first as a single point at the start. The end is moved only when there is something to
    // cover.
    Selection region = MakeSelection(t1, first.Measure, first.Clock, t2, first.Measure, first.Clock,
                                     r.PitchLow, r.PitchHigh);
    // The end of the request is exclusive but a Selection's end is inclusive, so the clock before
    // it is converted. From 0 to 480 ends at clock 479, and a --to on the first clock of a measure
    // does not draw that measure into the commands that work on whole measures.
    if (to > from) {
        const SongPosition last = PositionAtClock(conductor, to - 1);
        region.M2 = static_cast<std::uint16_t>(last.Measure);
        region.C2 = static_cast<std::uint16_t>(last.Clock);
    } else {
        // A region that ends where it starts walks nothing; the after-steps still run.
        region.M1 = static_cast<std::uint16_t>(region.M2 + 1);
    }
    SelectRegion(region, r.Owner);
    return true;
}

// The conductor's fields checked as the dialog checks them, over the selection's measures.
bool CheckConductorRequest(const ChangeRequest& r, ConductorRun& run, std::string& error) {
    // Reads the current selection, so SelectRequest must have run. The texts are copied because
    // the request is const and the dialog's measure fields have to be filled in.
    const Selection& s = CurrentSelection().EditSelection;
    ConductorTexts texts = r.Conductor;
    // The fields count measures from 1, so M1 3 and M2 5 become "4" and "6". In the empty region
    // M1 is one more than M2; the smaller of the two then gives a range of one measure, and the
    // other fields can still be checked.
    texts.From = std::to_string(std::min(s.M1, s.M2) + 1);
    texts.To = std::to_string(s.M2 + 1);
    const FieldCheck check = CheckConductorInput(texts, run);
    if (check.Ok()) return true;
    error = std::string(ConductorOptionOfField(check.FailedId)) + ": " + check.Message;
    return false;
}

// Checks the fields a second time because the check is also what fills `run`. The message is
// dropped here, as RunChange has already reported a bad field. Cancelling and a failed splice both
// turn into NoBuffer, which ends RunChange without a save.
CollectOutcome RunConductor(const ChangeRequest& r, const Selection& s) {
    if (s.M1 > s.M2) return {};
    ConductorRun run;
    std::string error;
    if (!CheckConductorRequest(r, run, error)) return {CollectResult::NoBuffer, 0};
    const ConductorOutcome outcome = RunChangeConductor(run);
    if (outcome.Cancelled || outcome.Result != SpliceResult::Done)
        return {CollectResult::NoBuffer, 0};
    return {CollectResult::Done, static_cast<std::size_t>(outcome.Measures)};
}

std::string FitFieldError(const FieldCheck& check) {
    static const char* const kParts[] = {"hours", "minutes", "seconds", "frames"};
    // The four field ids follow each other from kFitHoursId, so an offset of 2 means the seconds.
    // The clamp keeps any other id inside the array.
    const int part = std::clamp(check.FailedId - kFitHoursId, 0, 3);
    return std::string("--target: the ") + kParts[part] + ": " + check.Message;
}

CollectOutcome RunFitTimeRequest(const ChangeRequest& r, const Selection& s) {
    if (s.M1 > s.M2) return {};
    std::int64_t target = 0;
    if (!CheckFitTimeInput(r.FitTarget, GetSetupBlock(), target).Ok())
        return {CollectResult::NoBuffer, 0};
    // Each question is printed and gets the one answer from the request, so the run does not wait
    // for input.
    const FitOutcome outcome = RunFitTime(FitRegionOf(s), target, [&](const std::string& text) {
        std::fprintf(stderr, "velmora-cli: %s\n", text.c_str());
        return r.FitAnswer;
    });
    if (outcome.Cancelled) {
        std::fprintf(stderr, "velmora-cli: fit-time was cancelled; nothing changed\n");
        return {CollectResult::NoBuffer, 0};
    }
    if (outcome.Result != SpliceResult::Done) return {CollectResult::NoBuffer, 0};
    // Both ends are included, so measures 2 to 5 count as 4. A run that changed nothing is still
    // Done with 0, and the song is saved.
    return {CollectResult::Done, outcome.Changed ? static_cast<std::size_t>(s.M2 - s.M1 + 1) : 0};
}

// Turns the different results of the commands into one CollectOutcome, whose Events is a count of
// measures for conductor, fit-time and key-signature. The region is fetched here, after RunChange
// has made the selection and set the filter.
CollectOutcome RunRequest(const ChangeRequest& r) {
    const ChangeRegion region = CurrentChangeRegion();
    switch (r.Command) {
        case ChangeCommand::Conductor:
            return RunConductor(r, region.Region());
        case ChangeCommand::FitTime:
            return RunFitTimeRequest(r, region.Region());
        case ChangeCommand::Quantize:
            return RunQuantize(QuantizeRunOf(r.Quantize), region);
        case ChangeCommand::ScaleTime:
            return RunScaleTime(r.ScaleTime, region);
        case ChangeCommand::KeySignature: {
            const Selection& s = region.Region();
            if (s.M1 > s.M2) return {};
            if (!RunKeySignature(s.M1, s.M2, r.KeySignature)) return {CollectResult::NoBuffer, 0};
            return {CollectResult::Done, static_cast<std::size_t>(s.M2 - s.M1 + 1)};
        }
        case ChangeCommand::Humanize:
            return RunHumanize(r.Humanize, region);
        case ChangeCommand::Duration:
            return RunChangeDuration(r.Duration, region);
        case ChangeCommand::Velocity:
        case ChangeCommand::Channel: {
            // In place: the snapshot taken for undo, or given up.
            const std::optional<std::size_t> changed = r.Command == ChangeCommand::Velocity
                                                           ? RunChangeVelocity(r.Velocity, region)
                                                           : RunChangeChannel(r.Channel, region);
            // An empty optional is a failure, while a count of 0 is a success that goes on to the
            // save.
            if (!changed) return {CollectResult::NoBuffer, 0};
            return {CollectResult::Done, *changed};
        }
        case ChangeCommand::Continuous:
            return RunChangeContinuous(r.Continuous, region);
        case ChangeCommand::PitchBendRange:
            return RunPitchBendRange(r.Bend, region);
        case ChangeCommand::Thin:
            return RunThinContinuous(r.Thin, region);
        case ChangeCommand::Strip:
            return RunStripData(r.Strip, region);
        // Transpose has no case of its own, here or in CommandName. A new command needs a case in
        // both switches, or it runs and is reported as transpose.
        default:
            return RunTranspose(r.Transpose, region);
    }
}

const char* CommandName(ChangeCommand command) {
    switch (command) {
        case ChangeCommand::Quantize:
            return "quantize";
        case ChangeCommand::ScaleTime:
            return "scale-time";
        case ChangeCommand::KeySignature:
            return "key-signature";
        case ChangeCommand::Humanize:
            return "humanize";
        case ChangeCommand::Conductor:
            return "conductor";
        case ChangeCommand::Velocity:
            return "velocity";
        case ChangeCommand::Duration:
            return "duration";
        case ChangeCommand::Channel:
            return "channel";
        case ChangeCommand::FitTime:
            return "fit-time";
        case ChangeCommand::Continuous:
            return "continuous";
        case ChangeCommand::PitchBendRange:
            return "pitch-bend-range";
        case ChangeCommand::Thin:
            return "thin";
        case ChangeCommand::Strip:
            return "strip";
        default:
            return "transpose";
    }
}

// Undoes the change, which must give the song before it, and redoes it.
bool CheckUndo(const std::vector<std::uint8_t>& before) {
    // UndoRedo goes back and forth: the first call undoes and the second redoes. The changed image
    // must be taken before the first. When both comparisons hold, the song is left in its changed
    // state, which is what RunChange then saves.
    const std::vector<std::uint8_t> after = LiveSongImage();
    UndoRedo();
    if (LiveSongImage() != before) {
        std::fprintf(stderr,
                     "velmora-cli: --check-undo: the song after undo differs from before\n");
        return false;
    }
    UndoRedo();
    if (LiveSongImage() != after) {
        std::fprintf(stderr,
                     "velmora-cli: --check-undo: the song after redo differs from the change\n");
        return false;
    }
    return true;
}

int RunChange(int argc, char** argv) {
    ChangeRequest request;
    std::string error;
    if (!ParseChangeArguments(argc, argv, request, error)) {
        Refuse(error);
        return Refuse(std::string("usage: velmora-cli ") + kChangeUsage);
    }
    SongFileKind outKind;
    // The 1 is provisional, as the input's kind is not known yet. This call only turns away a bad
    // extension before any loading; the call after the load sets the kind that is written, passing
    // 0 for a Midi0 or Riff0 input.
    if (!KindFromExtension(request.Out, 1, outKind))
        return Refuse(request.Out + ": the output's extension must be .vsg, .mid or .rmi");
    if (SongFileOutcome same; OutputIsInput(request.In, request.Out, same)) {
        std::fprintf(stderr, "velmora-cli: %s\n", same.Messages.front().c_str());
        return 1;
    }
    const SongFileOutcome loaded = LoadSongFile(request.In);
    // Printed before Ok is tested, so messages of a load that succeeded are shown too.
    for (const std::string& m : loaded.Messages)
        std::fprintf(stderr, "velmora-cli: %s\n", m.c_str());
    if (!loaded.Ok) return 1;
    if (!KindFromExtension(
            request.Out,
            loaded.Kind == SongFileKind::Midi0 || loaded.Kind == SongFileKind::Riff0 ? 0 : 1,
            outKind))
        return 2;
    if (!SelectRequest(request, error)) return Refuse(error);
    // These fields need the loaded song and the selection, so they are checked only now, but still
    // before anything changes, while the message can name the option. The filled `run` is thrown
    // away.
    if (ConductorRun run;
        request.Command == ChangeCommand::Conductor && !CheckConductorRequest(request, run, error))
        return Refuse(error);
    if (std::int64_t target = 0; request.Command == ChangeCommand::FitTime) {
        const FieldCheck check = CheckFitTimeInput(request.FitTarget, GetSetupBlock(), target);
        if (!check.Ok()) return Refuse(FitFieldError(check));
    }
    // The filter is shared state and not an argument of the commands, so both parts are set before
    // RunRequest.
    AppliedChangeFilter() = request.Filter;
    UseChangeFilter() = request.UseFilter;

    const std::vector<std::uint8_t> before = LiveSongImage();
    const CollectOutcome outcome = RunRequest(request);
    if (outcome.Result != CollectResult::Done) return 1;
    // The undo check works on the change while it is still pending, so it comes before the commit.
    // The save comes last, and a failed check leaves OUT unwritten.
    if (request.CheckUndo && !CheckUndo(before)) return 1;
    CommitPendingChange();
    const SongFileOutcome saved = SaveSongFile(request.Out, outKind);
    for (const std::string& m : saved.Messages)
        std::fprintf(stderr, "velmora-cli: %s\n", m.c_str());
    if (!saved.Ok) return 1;
    const bool measures = request.Command == ChangeCommand::KeySignature ||
                          request.Command == ChangeCommand::Conductor ||
                          request.Command == ChangeCommand::FitTime;
    std::printf("%s: %zu %s%s changed\n", CommandName(request.Command), outcome.Events,
                measures ? "measure" : "event", outcome.Events == 1 ? "" : "s");
    // A failed write of the summary line gives exit code 1, although the song has been saved by
    // then.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// The offset 7 skips "change " in the usage, since PrintHelp puts the name in front itself. It has
// to follow if the start of that text changes.
const CommandRegistration kChange(
    {"change", kChangeUsage + 7,
     "a Change command (quantize, transpose, scale-time, key-signature, humanize, conductor, "
     "fit-time, velocity, duration, channel, continuous, pitch-bend-range, thin, strip) over a "
     "selection",
     &RunChange});

}  // namespace

}  // namespace velmora::cli
