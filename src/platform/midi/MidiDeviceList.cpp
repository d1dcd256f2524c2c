/*
 * Builds the numbered lists of MIDI outputs and inputs once, in the constructor, from what JACK
 * and ALSA offer, and afterwards answers lookups by index or name from them. A device's index is
 * its position in its vector, so devices are appended and never removed or reordered until the
 * destructor clears both lists. The public lookups for outputs and inputs go through the same
 * three templates, Entries, Find and At, which keeps the two directions alike.
 */
#include "platform/midi/MidiDeviceList.h"

#include "platform/midi/AlsaInput.h"
#include "platform/midi/AlsaOutput.h"
#include "platform/midi/AlsaSequencer.h"
#include "platform/midi/JackClient.h"
#include "platform/midi/JackInput.h"
#include "platform/midi/JackOutput.h"
#include "platform/midi/SynthOutput.h"

namespace velmora::midi {

namespace {

template <typename Device>
std::vector<MidiDeviceEntry> Entries(const std::vector<std::unique_ptr<Device>>& devices) {
    std::vector<MidiDeviceEntry> list;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        list.push_back(
            MidiDeviceEntry{static_cast<int>(i), devices[i]->Name(), devices[i]->Kind()});
    }
    return list;
}

template <typename Device>
int Find(const std::vector<std::unique_ptr<Device>>& devices, std::string_view name) {
    // The scan starts at the front, so when two devices share a name the lower index wins.
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (devices[i]->Name() == name) return static_cast<int>(i);
    }
    return -1;
}

template <typename Device>
Device* At(const std::vector<std::unique_ptr<Device>>& devices, int index) {
    // The stored value 255 needs no test of its own: a list holds at most 255 devices, so its last
    // index is 254 and 255 falls out of range here.
    if (index < 0 || index >= static_cast<int>(devices.size())) return nullptr;
    return devices[static_cast<std::size_t>(index)].get();
}

}  // namespace

MidiDeviceList::MidiDeviceList(const MidiDeviceOptions& options) {
    // The synthesizer sounds through a running JACK server, so the server is asked first.
    if (options.useJack) jack_ = JackClient::Connect();
    SynthOutputOptions synth;
    synth.soundFontPath = options.soundFontPath;
    synth.audio = options.synthAudio;
    synth.jackAudio = jack_ != nullptr;
    // Pushed before any other device, which is what gives the synthesizer index 0; the list is
    // still empty, so no limit check is needed.
    outputs_.push_back(std::make_unique<SynthOutput>(synth));
    if (options.useAlsa) sequencer_ = AlsaSequencer::Connect();
    if (sequencer_) {
        for (AlsaPortInfo& info : sequencer_->Destinations()) {
            // The synthesizer already takes one place, so at most 254 destinations fit; further
            // ones are left out, because the next index would be 255, the mark for no device.
            if (OutputCount() >= kMaxMidiDevices) break;
            outputs_.push_back(std::make_unique<AlsaOutput>(sequencer_, std::move(info)));
        }
        for (AlsaPortInfo& info : sequencer_->Sources()) {
            if (InputCount() >= kMaxMidiDevices) break;
            inputs_.push_back(std::make_unique<AlsaInput>(sequencer_, std::move(info)));
        }
    }
    // The JACK devices come behind the ALSA ones, so whether a server runs does not shift the ALSA
    // indices.
    if (!jack_) return;
    for (int port = 0; port < kJackOutputPorts && OutputCount() < kMaxMidiDevices; ++port)
        outputs_.push_back(std::make_unique<JackOutput>(jack_, port));
    if (InputCount() < kMaxMidiDevices) inputs_.push_back(std::make_unique<JackInput>(jack_));
}

// The devices go before the sequencer and the JACK client they use.
MidiDeviceList::~MidiDeviceList() {
    outputs_.clear();
    inputs_.clear();
}

MidiOutput* MidiDeviceList::Output(int index) const {
    return At(outputs_, index);
}
MidiInput* MidiDeviceList::Input(int index) const {
    return At(inputs_, index);
}
int MidiDeviceList::FindOutput(std::string_view name) const {
    return Find(outputs_, name);
}
int MidiDeviceList::FindInput(std::string_view name) const {
    return Find(inputs_, name);
}
std::vector<MidiDeviceEntry> MidiDeviceList::Outputs() const {
    return Entries(outputs_);
}
std::vector<MidiDeviceEntry> MidiDeviceList::Inputs() const {
    return Entries(inputs_);
}

int MidiDeviceList::AddOutput(std::unique_ptr<MidiOutput> device) {
    // The device is taken by value, so one that is refused is destroyed on return. A null pointer
    // gives -1 just as a full list does.
    if (!device || OutputCount() >= kMaxMidiDevices) return -1;
    outputs_.push_back(std::move(device));
    return OutputCount() - 1;
}

int MidiDeviceList::AddInput(std::unique_ptr<MidiInput> device) {
    if (!device || InputCount() >= kMaxMidiDevices) return -1;
    inputs_.push_back(std::move(device));
    return InputCount() - 1;
}

std::string DescribeDevices(const MidiDeviceList& devices) {
    std::string text;
    // The number printed is the index stored in the entry, the same one that Output and Input
    // accept.
    auto add = [&](const char* direction, const std::vector<MidiDeviceEntry>& entries) {
        for (const MidiDeviceEntry& e : entries) {
            text += std::string(direction) + " " + std::to_string(e.index) + " " + e.name + " (" +
                    KindLabel(e.kind) + ")\n";
        }
    };
    add("output", devices.Outputs());
    add("input", devices.Inputs());
    return text;
}

}  // namespace velmora::midi
