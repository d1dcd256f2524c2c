#pragma once
// The MIDI devices of this machine, as the program numbers them. The program stores device
// indices (255 = none) in its setup and preferences, so the order is stable for a given set of
// devices:
//   outputs: "Velmora Synth" first (index 0, always present), then the ALSA destinations by name,
//            then "JACK Port A" and "JACK Port B" when a JACK server runs, then devices added by
//            the caller (capture devices) in the order added;
//   inputs:  the ALSA sources by name, then "JACK Input" when a JACK server runs, then devices
//            added by the caller (scripted inputs).
// Every device can also be found by name, for settings kept by name.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/midi/MidiInput.h"
#include "platform/midi/MidiOutput.h"

namespace velmora::midi {

class AlsaSequencer;
class JackClient;

// The stored index of "no device".
inline constexpr int kNoMidiDevice = 255;
// Indices are stored in a byte with 255 meaning none, so a list holds at most 255 devices.
inline constexpr int kMaxMidiDevices = 255;

struct MidiDeviceOptions {
    std::string soundFontPath;  // the user's SoundFont for "Velmora Synth"; empty = search
    bool synthAudio = true;     // false: the synthesizer never opens an audio device
    bool useAlsa = true;        // false: leave the ALSA sequencer alone (tests)
    bool useJack = true;        // false: leave a running JACK server alone (tests)
};

struct MidiDeviceEntry {
    int index = 0;
    std::string name;
    MidiDeviceKind kind = MidiDeviceKind::Synthesizer;
};

class MidiDeviceList {
public:
    explicit MidiDeviceList(const MidiDeviceOptions& options = {});
    ~MidiDeviceList();
    MidiDeviceList(const MidiDeviceList&) = delete;
    MidiDeviceList& operator=(const MidiDeviceList&) = delete;

    [[nodiscard]] int OutputCount() const { return static_cast<int>(outputs_.size()); }
    [[nodiscard]] int InputCount() const { return static_cast<int>(inputs_.size()); }
    // The device at a stored index; null for 255 ("none") and any index beyond the list.
    [[nodiscard]] MidiOutput* Output(int index) const;
    [[nodiscard]] MidiInput* Input(int index) const;
    // The index of the device with this name, or -1.
    [[nodiscard]] int FindOutput(std::string_view name) const;
    [[nodiscard]] int FindInput(std::string_view name) const;

    [[nodiscard]] std::vector<MidiDeviceEntry> Outputs() const;
    [[nodiscard]] std::vector<MidiDeviceEntry> Inputs() const;

    // Appends a device of the caller's; returns its index, or -1 when the list is full.
    int AddOutput(std::unique_ptr<MidiOutput> device);
    int AddInput(std::unique_ptr<MidiInput> device);

    // Whether the ALSA sequencer is there (without it only the synthesizer and added devices are).
    [[nodiscard]] bool HasAlsa() const { return sequencer_ != nullptr; }
    // Whether our client is on a JACK server.
    [[nodiscard]] bool HasJack() const { return jack_ != nullptr; }

private:
    std::shared_ptr<AlsaSequencer> sequencer_;
    std::shared_ptr<JackClient> jack_;
    std::vector<std::unique_ptr<MidiOutput>> outputs_;
    std::vector<std::unique_ptr<MidiInput>> inputs_;
};

// One line per device, outputs first: "output 0 Velmora Synth (synthesizer)", "input 0 ...".
std::string DescribeDevices(const MidiDeviceList& devices);

}  // namespace velmora::midi
