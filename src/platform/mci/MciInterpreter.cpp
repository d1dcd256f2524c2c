/*
 * Carries out media command strings by splitting them into words, acting on the first one and
 * answering with a code and a text. Send deals with "open", "close all" and the unsupported verbs
 * itself; the rest goes to OnDevice, which looks the device up by name. No timer moves a device
 * along: its position is worked out from the clock reading taken when play began, and a play that
 * has run out is marked stopped when the next command reaches that device. Outputs are told to
 * play and stop, but mode and position are not read back from them.
 */
#include "platform/mci/MciInterpreter.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "platform/MonotonicClock.h"
#include "platform/mci/MciMediaFiles.h"
#include "platform/mci/MciWords.h"

namespace velmora {
namespace {

constexpr std::array<std::string_view, 10> kDeviceTypes = {
    "animation", "cdaudio",   "dat", "digitalvideo", "overlay",
    "scanner",   "sequencer", "vcr", "videodisc",    "waveaudio"};

// Commands of the command set that no device of this system carries out.
constexpr std::array<std::string_view, 16> kUnsupportedVerbs = {
    "break", "sysinfo", "capability", "info", "load",     "delete", "escape", "freeze",
    "put",   "realize", "spin",       "step", "unfreeze", "update", "where",  "window"};

bool IsDeviceType(std::string_view word) {
    return std::any_of(kDeviceTypes.begin(), kDeviceTypes.end(),
                       [&](std::string_view type) { return SameMciWord(type, word); });
}

// Device names pass through here both when stored and when looked up, so the two must stay in
// step. The cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string Lower(std::string_view word) {
    std::string out(word);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The size test has to come first: with a shorter text the subtraction would wrap around and
// substr would throw.
bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && SameMciWord(text.substr(text.size() - end.size()), end);
}

// The device type a file name implies by its extension.
std::string TypeOfFile(std::string_view file) {
    if (EndsWith(file, ".wav")) return "waveaudio";
    if (EndsWith(file, ".mid") || EndsWith(file, ".midi") || EndsWith(file, ".rmi"))
        return "sequencer";
    return {};
}

// "notify" and "wait" ask for a notice or a wait the interpreter does not need: it answers at
// once, so both are accepted and dropped.
std::vector<std::string> WithoutFlags(std::vector<std::string> words) {
    std::erase_if(words, [](const std::string& w) {
        return SameMciWord(w, "notify") || SameMciWord(w, "wait");
    });
    return words;
}

// The whole text must be a number: "500" is taken, while "500ms" leaves characters over, "-5" is
// negative and too large a value sets the error, so all three fail.
bool ParseMs(std::string_view text, std::int64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value >= 0;
}

// Anything stat can reach counts, a directory too; a path it can't reach counts as absent.
bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

MciResult Answer(MciCode code, std::string text = {}) {
    if (text.size() > kMciReturnChars) text.resize(kMciReturnChars);
    return MciResult{code, std::move(text)};
}

}  // namespace

std::string_view MciModeText(MciMode mode) {
    switch (mode) {
        case MciMode::Stopped:
            return "stopped";
        case MciMode::Playing:
            return "playing";
        case MciMode::Paused:
            return "paused";
    }
    return "stopped";
}

// An empty clock is replaced by the monotonic one, scaled from nanoseconds to milliseconds,
// because clock_ is called without a check.
MciInterpreter::MciInterpreter(Clock clock, ReplaceQuestion askReplace, MciOutputs outputs)
    : clock_(clock ? std::move(clock) : Clock([] { return MonotonicNanos() / 1'000'000; })),
      askReplace_(std::move(askReplace)),
      outputs_(std::move(outputs)) {}

MciResult MciInterpreter::Send(std::string_view command) {
    MciWords split = SplitMciWords(command);
    if (split.Code != MciCode::Success) return Answer(split.Code);
    const std::vector<std::string> words = WithoutFlags(std::move(split.Words));
    if (words.empty()) return Answer(MciCode::UnknownCommand);
    const std::string& verb = words[0];
    if (SameMciWord(verb, "open")) return Open(words);
    // This has to be caught before OnDevice, which would look for a device called "all".
    if (SameMciWord(verb, "close") && words.size() == 2 && SameMciWord(words[1], "all")) {
        CloseAll();
        return Answer(MciCode::Success);
    }
    // These verbs are refused before any device is looked up, so "freeze x" gets the same answer
    // whether or not x is open.
    if (std::any_of(kUnsupportedVerbs.begin(), kUnsupportedVerbs.end(),
                    [&](std::string_view v) { return SameMciWord(v, verb); }))
        return Answer(MciCode::UnsupportedCommand);
    return OnDevice(words);
}

void MciInterpreter::CloseAll() {
    // Each output stops as it goes.
    devices_.clear();
}

// Only the sound is stopped; mode and position are left for the caller to set.
void MciInterpreter::Silence(MciDevice& device) {
    if (device.Output) device.Output->Stop();
}

// The pointer leads into devices_ and stays valid while other entries come and go, until this
// entry itself is erased.
MciDevice* MciInterpreter::Find(std::string_view name) {
    const auto it = devices_.find(Lower(name));
    return it == devices_.end() ? nullptr : &it->second;
}

// A play begun at 2000 with EndMs 6000 when the clock read 5000 stands at 4500 when it reads 7500.
// At 12000 the sum would be 9000, so the end holds it at 6000.
std::int64_t MciInterpreter::PositionOf(const MciDevice& device) const {
    if (device.Mode == MciMode::Playing)
        return std::min(device.EndMs, device.PositionMs + (clock_() - device.StartedMs));
    return device.PositionMs;
}

// A play that has reached its end stands still there.
void MciInterpreter::Settle(MciDevice& device) const {
    if (device.Mode == MciMode::Playing && PositionOf(device) >= device.EndMs) {
        device.PositionMs = device.EndMs;
        device.Mode = MciMode::Stopped;
    }
}

// The device is built in a local and enters the map only after every check has passed, so a
// refused open leaves the open devices as they were. The type comes from the "type" option, else
// from a device type given in place of a file, else from the file's extension. The name is the
// alias, else the file, else the type; a new recording has no file to be named after and so needs
// an alias.
MciResult MciInterpreter::Open(const std::vector<std::string>& words) {
    if (words.size() < 2) return Answer(MciCode::NoDeviceName);
    MciDevice device;
    std::string name;
    std::size_t at = 1;
    std::string element;
    if (SameMciWord(words[1], "new")) {
        device.NewRecording = true;
        at = 2;
    } else {
        element = words[1];
        at = 2;
    }
    std::string type;
    // A "type" or "alias" that is the last word has no value to take, so it falls through to
    // BadOption. When an option is repeated, the last one counts.
    for (; at < words.size(); ++at) {
        if (SameMciWord(words[at], "type") && at + 1 < words.size()) {
            type = Lower(words[++at]);
        } else if (SameMciWord(words[at], "alias") && at + 1 < words.size()) {
            name = words[++at];
        } else if (SameMciWord(words[at], "shareable")) {
            device.Shareable = true;
        } else {
            return Answer(MciCode::BadOption);
        }
    }
    if (!element.empty() && type.empty() && IsDeviceType(element)) {
        type = Lower(element);
        element.clear();
    }
    if (type.empty()) type = TypeOfFile(element);
    if (type.empty() || !IsDeviceType(type)) return Answer(MciCode::UnsupportedDevice);
    if (type != "waveaudio" && type != "sequencer") return Answer(MciCode::UnsupportedDevice);
    if (device.NewRecording && type != "waveaudio") return Answer(MciCode::UnsupportedDevice);
    if (name.empty())
        name = device.NewRecording ? std::string() : (element.empty() ? type : element);
    if (name.empty()) return Answer(MciCode::NoDeviceName);
    // Checked before the file is read and an output is opened, so a name already taken costs
    // neither.
    if (Find(name) != nullptr) return Answer(MciCode::AliasInUse);
    if (!device.NewRecording) {
        if (element.empty()) return Answer(MciCode::NoDeviceName);
        if (HasParentPart(element)) return Answer(MciCode::ParentPath);
        if (type == "waveaudio") {
            const WaveFormat wave = ReadWaveFormat(element);
            if (wave.Code != MciCode::Success) return Answer(wave.Code);
            device.LengthMs = wave.Milliseconds;
        } else if (const MciCode code = CheckMidiFile(element); code != MciCode::Success) {
            return Answer(code);
        }
        const auto& open = type == "waveaudio" ? outputs_.Wave : outputs_.Sequencer;
        if (open) {
            MciOpenedOutput opened = open(element);
            if (opened.Code != MciCode::Success) return Answer(opened.Code);
            if (opened.Output) {
                // The output's own length replaces the one read from the file, since play and seek
                // are held to LengthMs. Success without an output is accepted too and leaves the
                // device silent.
                device.LengthMs = opened.Output->LengthMs();
                device.Output = std::move(opened.Output);
            }
        }
    }
    device.Type = type;
    device.File = element;
    devices_.emplace(Lower(name), std::move(device));
    return Answer(MciCode::Success);
}

// The checks run in a fixed order: verb known, name given, device open. An unknown verb therefore
// answers UnknownCommand even when the device doesn't exist.
MciResult MciInterpreter::OnDevice(const std::vector<std::string>& words) {
    const std::string& verb = words[0];
    static constexpr std::array<std::string_view, 10> kVerbs = {
        "close", "play", "stop", "pause", "resume", "seek", "cue", "record", "save", "status"};
    const bool known = std::any_of(kVerbs.begin(), kVerbs.end(),
                                   [&](std::string_view v) { return SameMciWord(v, verb); }) ||
                       SameMciWord(verb, "set");
    if (!known) return Answer(MciCode::UnknownCommand);
    if (words.size() < 2) return Answer(MciCode::NoDeviceName);
    MciDevice* device = Find(words[1]);
    if (device == nullptr) return Answer(MciCode::NotOpen);
    // Settling before any verb acts lets them all see a finished play as stopped. A "pause" that
    // comes after the end then leaves the device stopped, with nothing to resume.
    Settle(*device);
    const std::vector<std::string> rest(words.begin() + 2, words.end());
    auto is = [&](std::size_t i, std::string_view word) {
        return i < rest.size() && SameMciWord(rest[i], word);
    };

    if (SameMciWord(verb, "close")) {
        if (!rest.empty()) return Answer(MciCode::BadOption);
        Silence(*device);
        devices_.erase(Lower(words[1]));
        return Answer(MciCode::Success);
    }
    if (SameMciWord(verb, "record")) {
        // This system's wave device plays; it takes no sound in.
        return Answer(MciCode::UnsupportedCommand);
    }
    if (SameMciWord(verb, "play")) {
        // Without "from", play goes on from where the device stands; without "to", it runs to the
        // end. With a length of 10000 and the device at 4000, "play take to 6000" plays 4000 to
        // 6000. The device is changed only after all options have passed, so a bad command leaves
        // a running play alone.
        std::int64_t from = PositionOf(*device);
        std::int64_t to = device->LengthMs;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            std::int64_t* target = is(i, "from") ? &from : is(i, "to") ? &to : nullptr;
            if (target == nullptr || i + 1 >= rest.size()) return Answer(MciCode::BadOption);
            if (!ParseMs(rest[++i], *target)) return Answer(MciCode::BadNumber);
        }
        // ParseMs has already refused negative times, so the upper bound and the order are all
        // that remain to check.
        if (from > device->LengthMs || to > device->LengthMs || from > to)
            return Answer(MciCode::OutOfRange);
        device->PositionMs = from;
        device->EndMs = to;
        device->StartedMs = clock_();
        device->Mode = MciMode::Playing;
        if (device->Output) device->Output->Play(from, to);
        return Answer(MciCode::Success);
    }
    if (SameMciWord(verb, "stop") || SameMciWord(verb, "pause")) {
        if (!rest.empty()) return Answer(MciCode::BadOption);
        // The position must be taken while the mode is still Playing; once the mode changes,
        // PositionOf returns the stored value, which is where play began.
        device->PositionMs = PositionOf(*device);
        // Pausing a stopped device keeps it stopped, so "resume" can't start a play that was never
        // paused.
        const bool pause = SameMciWord(verb, "pause") && device->Mode != MciMode::Stopped;
        device->Mode = pause ? MciMode::Paused : MciMode::Stopped;
        Silence(*device);
        return Answer(MciCode::Success);
    }
    if (SameMciWord(verb, "resume")) {
        if (!rest.empty()) return Answer(MciCode::BadOption);
        if (device->Mode == MciMode::Paused) {
            // PositionMs holds the point of the pause and EndMs is still the play's own limit. A
            // play from 1000 to 5000 paused at 3000 goes on from 3000 to 5000, timed from a fresh
            // clock reading.
            device->StartedMs = clock_();
            device->Mode = MciMode::Playing;
            if (device->Output) device->Output->Play(device->PositionMs, device->EndMs);
        }
        return Answer(MciCode::Success);
    }
    if (SameMciWord(verb, "seek")) {
        std::int64_t to = 0;
        // The words "start" and "end" are tried before the number, which ParseMs would refuse them
        // as.
        if (rest.size() == 2 && is(0, "to") && is(1, "start")) {
            to = 0;
        } else if (rest.size() == 2 && is(0, "to") && is(1, "end")) {
            to = device->LengthMs;
        } else if (rest.size() == 2 && is(0, "to")) {
            if (!ParseMs(rest[1], to)) return Answer(MciCode::BadNumber);
            if (to > device->LengthMs) return Answer(MciCode::OutOfRange);
        } else {
            return Answer(MciCode::BadOption);
        }
        device->PositionMs = to;
        device->Mode = MciMode::Stopped;
        Silence(*device);
        return Answer(MciCode::Success);
    }
    if (SameMciWord(verb, "cue")) {
        // Cueing changes nothing; it only checks that the direction fits the device, "output" for
        // a file and "input" for a new recording.
        const bool fits = rest.size() == 1 && ((is(0, "output") && !device->NewRecording) ||
                                               (is(0, "input") && device->NewRecording));
        return Answer(fits ? MciCode::Success : MciCode::BadOption);
    }
    if (SameMciWord(verb, "save")) {
        if (rest.size() != 1) return Answer(MciCode::BadOption);
        const std::string& file = rest[0];
        if (HasParentPart(file)) return Answer(MciCode::ParentPath);
        // Without a replace question the answer counts as no, so an existing file is refused.
        if (FileExists(file) && !(askReplace_ && askReplace_(file)))
            return Answer(MciCode::WouldReplace);
        // Nothing is ever recorded (see "record"), so there is nothing to write.
        return Answer(MciCode::NothingRecorded);
    }
    if (SameMciWord(verb, "set")) {
        // Milliseconds are the one time format there is, so the command is accepted without
        // storing anything.
        const bool milliseconds = rest.size() == 3 && is(0, "time") && is(1, "format") &&
                                  (is(2, "milliseconds") || is(2, "ms"));
        return Answer(milliseconds ? MciCode::Success : MciCode::BadOption);
    }
    // status
    if (rest.size() == 1 && is(0, "mode"))
        return Answer(MciCode::Success, std::string(MciModeText(device->Mode)));
    if (rest.size() == 1 && is(0, "position"))
        return Answer(MciCode::Success, std::to_string(PositionOf(*device)));
    if (rest.size() == 1 && is(0, "length"))
        return Answer(MciCode::Success, std::to_string(device->LengthMs));
    if (rest.size() == 1 && is(0, "ready")) return Answer(MciCode::Success, "true");
    if (rest.size() == 2 && is(0, "time") && is(1, "format"))
        return Answer(MciCode::Success, "milliseconds");
    if (rest.size() == 2 && is(0, "device") && is(1, "type"))
        return Answer(MciCode::Success, device->Type);
    // A "status" with no item, an unlisted item or extra words ends here.
    return Answer(MciCode::BadOption);
}

}  // namespace velmora
