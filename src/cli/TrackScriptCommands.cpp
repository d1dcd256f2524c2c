/*
 * Carries out one line of an edit script that changes a track's settings or moves a track.
 * RunTrackScriptCommand looks at the first word and passes "track" lines to TrackCommand, which
 * checks the values and calls the Track Editor's setters; on and off go through Switch. The inner
 * functions return an empty string for success and an error text otherwise, and the outer one adds
 * a third answer, nothing, for lines that belong to some other command.
 */
#include "cli/TrackScriptCommands.h"

#include <cstdint>

#include "setup/ShippedDevices.h"
#include "song/Measures.h"
#include "song/TimeBase.h"
#include "tracks/TrackEditorSettings.h"
#include "tracks/TrackMove.h"
#include "tracks/TrackSettings.h"

namespace velmora::cli {

namespace {

// A script plays nothing: what a setting would send at once goes nowhere.
class SilentEngine final : public TrackEngine {
public:
    // The setters called below need an engine to talk to, so each call is accepted and dropped;
    // the change to the song's track is still made.
    void SilenceTrack(int) override {}
    void SetTrackOutput(int, int, int) override {}
    void RecordMessage(std::uint32_t) override {}
    void Send(int, std::span<const std::uint8_t>) override {}
    void SetInputEcho(int, int) override {}
    void RecordingOff() override {}
    void SetMixerLevel(int, int) override {}
};

// A number in low..high, or `none` for "-" where one is allowed.
std::optional<int> NumberOf(const std::string& word, int low, int high,
                            std::optional<int> none = std::nullopt) {
    // none does two jobs: its presence permits "-", and its value is what "-" yields, for example
    // -1 for a volume and 0 for a channel.
    if (none && word == "-") return none;
    const std::optional<int> n = ParseWholeNumber(word);
    if (!n || *n < low || *n > high) return std::nullopt;
    return n;
}

std::string Range(const char* what, int low, int high, const std::string& word) {
    return std::string(what) + " must be a number from " + std::to_string(low) + " to " +
           std::to_string(high) + ", not \"" + word + "\"";
}

// t counts from 0. Returns an empty string when the request was carried out or needed nothing
// done.
std::string Switch(SilentEngine& engine, int t, const std::string& which, bool on) {
    const TrackSwitchRules& rules = CurrentTrackEditorSettings().Rules;
    if (which == "play") {
        // Turning play on for an empty track does nothing and still counts as success, so the
        // script goes on.
        if (on && Track(t).MeasureCount == 0) return {};  // as the window: nothing to play
        SetPlay(engine, t, on);
    } else if (which == "record" || which == "record-volume") {
        // An empty result from SetRecord is an error only when the flags also disagree with the
        // request. Turning recording off on a track with neither flag set therefore passes. Either
        // flag counts as armed.
        if (SetRecord(engine, rules, t, on, which == "record-volume").none() &&
            ((Track(t).Flags & (kTrackRecord | kTrackRecordVolume)) != 0) != on)
            return "the track cannot be armed now";
    } else if (which == "solo") {
        SetSolo(engine, rules, t, on);
    } else if (which == "loop") {
        SetLoop(rules, t, on);
    } else {
        // Lines such as "track 3 volume on" end here too, since a fourth word of on or off leads
        // to this function for any setting but name.
        return "track takes play, record, record-volume, solo, loop, name, channel, port, "
               "program, volume, controller or device, not \"" +
               which + "\"";
    }
    return {};
}

std::string TrackCommand(const std::vector<std::string>& w, const std::string& line) {
    static SilentEngine engine;
    if (w.size() < 3) return "track takes T and a setting";
    const std::optional<int> track = NumberOf(w[1], 1, kTrackCount);
    if (!track) return Range("the track", 1, kTrackCount, w[1]);
    const int t = *track - 1;
    const std::string& what = w[2];
    // Comes before the on/off test so that "track 3 name on" names the track "on". The text is cut
    // from the raw line because the split words no longer show the spacing inside a name.
    if (what == "name") {
        // The words before it are "track" and a number, so the first "name" in the line is the
        // setting itself, provided w was split from this line.
        const std::size_t at = line.find("name");
        std::string text = line.substr(at + 4);
        const std::size_t start = text.find_first_not_of(" \t");
        text = start == std::string::npos ? "" : text.substr(start);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
            text.pop_back();
        // Quotes are dropped as a pair after the outer blanks are gone, so they can protect blanks
        // at the ends of a name. A single quote mark is kept, and "track 3 name" alone sets an
        // empty name.
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
            text = text.substr(1, text.size() - 2);
        SetTrackName(t, text);
        return {};
    }
    if (w.size() == 4 && (w[3] == "on" || w[3] == "off"))
        return Switch(engine, t, what, w[3] == "on");
    if (what == "controller") {
        if (w.size() != 5) return "track T controller takes N VALUE";
        const std::optional<int> n = NumberOf(w[3], 0, 127);
        if (!n) return Range("the controller", 0, 127, w[3]);
        const std::optional<int> value = NumberOf(w[4], 0, 127, -1);
        if (!value) return Range("the value", 0, 127, w[4]);
        // Tested before either setter runs, so a refused line changes nothing.
        if (OnMixerLine(Track(t)) && *n != kVolumeController)
            return "the track drives a mixer line: its controller is volume (7)";
        // The controller goes first so that the track already has the new one when its value is
        // set.
        SetController(t, *n);
        SetValue(engine, t, *value);
        return {};
    }
    if (w.size() != 4) return "track T " + what + " takes one value";
    const std::string& v = w[3];
    if (what == "channel") {
        const std::optional<int> c = NumberOf(v, 0, 16, 0);
        if (!c) return Range("the channel", 0, 16, v);
        // SetChannelPort takes both halves, so the one not named in the line is passed back as the
        // track has it.
        SetChannelPort(engine, t, *c, Track(t).Port);
    } else if (what == "port") {
        if (v != "A" && v != "a" && v != "B" && v != "b") return "the port must be A or B";
        SetChannelPort(engine, t, Track(t).Channel, (v == "B" || v == "b") ? 1 : 0);
    } else if (what == "program") {
        const std::optional<int> p = NumberOf(v, 0, 128, 0);
        if (!p) return Range("the program", 0, 128, v);
        SetProgram(engine, t, *p);
    } else if (what == "volume") {
        const std::optional<int> value = NumberOf(v, 0, 127, -1);
        if (!value) return Range("the volume", 0, 127, v);
        // The value is shared with other controllers, so the track is switched to volume first
        // unless it is there already.
        if (!ValueIsVolume(Track(t))) SetController(t, kVolumeController);
        SetValue(engine, t, *value);
    } else if (what == "device") {
        // No value for "-" is passed, as a device has no "none" here.
        const std::optional<int> slot = NumberOf(v, 0, 254);
        if (!slot) return Range("the device", 0, 254, v);
        // A slot no longer in use stands for the next one in use, as every reader finds it.
        SetDevice(t, ProgramDevices().ValidDevice(*slot));
    } else {
        return Switch(engine, t, what, true);
    }
    return {};
}

}  // namespace

std::optional<std::string> RunTrackScriptCommand(const std::vector<std::string>& w,
                                                 const std::string& line) {
    if (w.empty()) return std::nullopt;
    if (w[0] == "track") return TrackCommand(w, line);
    if (w[0] != "move-track") return std::nullopt;
    if (w.size() != 3) return std::string("move-track takes FROM TO");
    const std::optional<int> from = NumberOf(w[1], 1, kTrackCount);
    const std::optional<int> to = NumberOf(w[2], 1, kTrackCount);
    if (!from) return Range("the track", 1, kTrackCount, w[1]);
    if (!to) return Range("the track", 1, kTrackCount, w[2]);
    MoveTrack(*from - 1, *to - 1);
    // An explicit empty string means done; returning {} here would give an empty optional, which
    // tells the caller that the line was no track command.
    return std::string();
}

}  // namespace velmora::cli
