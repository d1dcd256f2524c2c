#pragma once
// The media command interpreter: the program's own reading of command strings such as
// "open take.wav type waveaudio alias take", "play take from 0", "close all". Only the commands
// and devices listed here exist; a string selects among them and is never run as a program.
// Files: the wave device opens RIFF WAVE files, the sequencer standard MIDI files; every other
// device type answers UnsupportedDevice. What a device plays is heard through its output
// (MciOutputs): the wave device through the sound card, the sequencer through the program's own
// MIDI output. Paths with a ".." part are refused, and saving never
// replaces a file unless the replace question says yes. Times are in milliseconds.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mci/MciMediaOutput.h"
#include "platform/mci/MciResult.h"

namespace velmora {

enum class MciMode { Stopped, Playing, Paused };

struct MciDevice {
    std::string Type;  // "waveaudio" or "sequencer"
    std::string File;  // empty for a new recording
    bool Shareable = false;
    bool NewRecording = false;
    MciMode Mode = MciMode::Stopped;
    std::int64_t LengthMs = 0;
    std::int64_t PositionMs = 0;             // where play started, or where it stands still
    std::int64_t StartedMs = 0;              // the clock when it started
    std::int64_t EndMs = 0;                  // where play stops
    std::shared_ptr<MciMediaOutput> Output;  // null: the device plays silently
};

class MciInterpreter {
public:
    using Clock = std::function<std::int64_t()>;                      // milliseconds, steady
    using ReplaceQuestion = std::function<bool(const std::string&)>;  // true: replace the file

    explicit MciInterpreter(Clock clock = {}, ReplaceQuestion askReplace = {},
                            MciOutputs outputs = {});

    MciResult Send(std::string_view command);
    // "close all": every device closed.
    void CloseAll();

    // The open devices by name (the alias, or the file or type they were opened by).
    [[nodiscard]] const std::map<std::string, MciDevice>& Devices() const { return devices_; }
    // Where the device stands now; playing ends by itself at EndMs.
    [[nodiscard]] std::int64_t PositionOf(const MciDevice& device) const;

private:
    MciResult Open(const std::vector<std::string>& words);
    MciResult OnDevice(const std::vector<std::string>& words);
    MciDevice* Find(std::string_view name);
    void Settle(MciDevice& device) const;
    static void Silence(MciDevice& device);

    Clock clock_;
    ReplaceQuestion askReplace_;
    MciOutputs outputs_;
    std::map<std::string, MciDevice> devices_;
};

// The texts of MciMode for "status NAME mode".
std::string_view MciModeText(MciMode mode);

}  // namespace velmora
