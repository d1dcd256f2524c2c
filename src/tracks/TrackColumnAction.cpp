/*
 * Carries out a click on a Track Editor cell. Switch columns hand the opposite of their present
 * state to a setter, while the others ask through TrackQuestions and call the setter only if an
 * answer comes back. The result is the row set the setter returns; it is empty after a cancelled
 * question, for a track out of range, or when the program dialog has been shown, since that stores
 * its own choice.
 */
#include "tracks/TrackColumnAction.h"

#include <cstring>

#include "song/Measures.h"

namespace velmora {

namespace {

// Calling an empty std::function would throw, so a question the window has not filled in counts as
// cancelled. It fits only questions that return an optional; the void ones are tested where they
// are called.
template <typename F, typename... Args>
auto Ask(const F& question, Args&&... args) -> decltype(question(std::forward<Args>(args)...)) {
    if (!question) return std::nullopt;
    return question(std::forward<Args>(args)...);
}

TrackRows AskValueOf(TrackEngine& engine, const TrackQuestions& q, int track) {
    const TrackRecord& r = Track(track);
    const int caption = ValueIsVolume(r) ? kTextTrackVolume : kTextControllerValue;
    // The range starts at -1 with none allowed, so "-" in the dialog comes back as -1, the value
    // for a track without one.
    const std::optional<int> value = Ask(q.AskValue, caption, -1, 127, TrackValue(r), true);
    return value ? SetValue(engine, track, *value) : TrackRows();
}

}  // namespace

TrackRows TrackColumnAction(TrackEngine& engine, const TrackEditorSettings& settings,
                            const TrackQuestions& q, const TrackClick& click) {
    const int t = click.Track;
    // Has to come before Track(t), which is given the number as it is.
    if (t < 0 || t >= kTrackCount) return {};
    const TrackRecord& r = Track(t);
    switch (click.Column) {
        case kColumnPlay:
            return SetPlay(engine, t, !(r.Flags & kTrackPlay));
        case kColumnRecord: {
            // Shift selects the flag that is read for the toggle and is passed on to SetRecord, so
            // both concern the same kind of recording.
            const std::uint8_t bit = click.Shift ? kTrackRecordVolume : kTrackRecord;
            return SetRecord(engine, settings.Rules, t, !(r.Flags & bit), click.Shift);
        }
        case kColumnSolo:
            return SetSolo(engine, settings.Rules, t, r.Solo == 0);
        case kColumnLoop:
            return SetLoop(settings.Rules, t, r.Loop == 0);
        case kColumnName: {
            const std::optional<std::string> name =
                Ask(q.AskName, t, std::string(r.Name, strnlen(r.Name, sizeof r.Name)));
            return name ? SetTrackName(t, *name) : TrackRows();
        }
        case kColumnChannel: {
            // The present channel and port go in as the question's starting values.
            const std::optional<ChannelPort> choice =
                Ask(q.AskChannel, t, ChannelPort{r.Channel, r.Port});
            return choice ? SetChannelPort(engine, t, choice->Channel, choice->Port) : TrackRows();
        }
        case kColumnProgram: {
            if (settings.Forms.ProgramNames) {
                if (q.ShowProgramDialog) q.ShowProgramDialog(t);
                return {};
            }
            // 0 stands for no program. The upper end is 128, or the highest mixer program when the
            // track is on a mixer line.
            const std::optional<int> program =
                Ask(q.AskValue, kTextProgramNumber, 0, OnMixerLine(r) ? HighestMixerProgram() : 128,
                    static_cast<int>(r.Program), true);
            return program ? SetProgram(engine, t, *program) : TrackRows();
        }
        case kColumnController: {
            // Tracks on a mixer line cannot change their controller here, so the user gets a
            // message and nothing is stored.
            if (OnMixerLine(r)) {
                if (q.ShowMessage) q.ShowMessage(kTextMixerLineNeedsVolume);
                return {};
            }
            // None is not allowed in the numeric question, because 0 is itself a controller
            // number.
            const std::optional<int> controller =
                settings.Forms.ControllerNames
                    ? Ask(q.AskControllerByName, static_cast<int>(r.VolumeController))
                    : Ask(q.AskValue, kTextControllerNumber, 0, 127,
                          static_cast<int>(r.VolumeController), false);
            return controller ? SetController(t, *controller) : TrackRows();
        }
        case kColumnValue:
            // A press on the slider already carries its value, so no question is asked.
            if (click.SliderValue) return SetValue(engine, t, *click.SliderValue);
            return AskValueOf(engine, q, t);
        default:
            return {};
    }
}

}  // namespace velmora
