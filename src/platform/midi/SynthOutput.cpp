/*
 * Puts a software synthesizer behind the MidiOutput interface. The first Open finds a SoundFont,
 * creates the synthesizer and tries to start its audio; both ports then share that one instance.
 * Each port has its own open flag, which the send methods test before they touch the synthesizer,
 * while the lock serialises only Open and Close.
 */
#include "platform/midi/SynthOutput.h"

#include <cstdio>

namespace velmora::midi {

namespace {

// The flag decides, not the text: a second, different line under the same flag is dropped. The
// flags are shared by all SynthOutput objects in the process.
void SayOnce(std::once_flag& flag, const std::string& line) {
    std::call_once(flag, [&] { std::fprintf(stderr, "%s\n", line.c_str()); });
}

std::once_flag silentOnce;
std::once_flag fallbackOnce;

}  // namespace

SynthOutput::SynthOutput(SynthOutputOptions options)
    : MidiOutput(kSynthName, MidiDeviceKind::Synthesizer), options_(std::move(options)) {}

SynthOutput::~SynthOutput() {
    if (synth_) synth_->StopAudio();
}

bool SynthOutput::Load() {
    // The second port and later reopenings reuse the loaded synthesizer. A failed load leaves
    // synth_ null, so the next Open tries again.
    if (synth_) return true;
    std::string error;
    const std::string path =
        FindSoundFont(options_.soundFontPath, &error, options_.soundFontFolder);
    if (path.empty()) {
        SetError(std::string(kSynthName) + ": " + error);
        return false;
    }
    if (!options_.soundFontPath.empty() && path != options_.soundFontPath) {
        SayOnce(fallbackOnce, std::string(kSynthName) + ": SoundFont " + options_.soundFontPath +
                                  " is not a readable file; using " + path);
    }
    SynthesizerOptions synthOptions;
    synthOptions.soundFontPath = path;
    synth_ = Synthesizer::Create(synthOptions, &error);
    if (!synth_) {
        // Create has already put the synthesizer's name in front of its message, unlike the search
        // error above.
        SetError(error);
        return false;
    }
    // Failing to start audio does not fail the load; the device then opens silently.
    if (options_.audio && !synth_->StartAudio(nullptr, options_.jackAudio)) {
        SayOnce(silentOnce,
                std::string(kSynthName) + ": no audio output device found; playing silently");
    }
    return true;
}

bool SynthOutput::Open(MidiPort port) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!Load()) return false;
    ClearFailure();
    // Set last, with release order: a sender whose IsOpen reads true is then sure to see synth_
    // filled in.
    open_[static_cast<int>(port)].store(true, std::memory_order_release);
    return true;
}

void SynthOutput::Close(MidiPort port) {
    std::lock_guard<std::mutex> hold(lock_);
    // The flag drops before the notes are cut, and a repeated Close ends here.
    if (!open_[static_cast<int>(port)].exchange(false)) return;
    // Notes left sounding on a closed port could never be released.
    if (synth_) {
        // These go straight to the synthesizer, since SendShort refuses a closed port. Channel 9,
        // for example, gets 0xB9 120 0. The synthesizer itself stays loaded for the other port.
        for (std::uint8_t channel = 0; channel < 16; ++channel) {
            const std::uint8_t allSoundOff[3] = {static_cast<std::uint8_t>(0xB0 | channel), 120, 0};
            synth_->Send(port, allSoundOff);
        }
    }
}

bool SynthOutput::IsOpen(MidiPort port) const {
    return open_[static_cast<int>(port)].load(std::memory_order_acquire);
}

bool SynthOutput::SendShort(MidiPort port, std::span<const std::uint8_t> bytes, std::int64_t) {
    // The open test must come first: it is what guarantees that synth_ is not null. The due time
    // is ignored and the message plays at once.
    if (!IsOpen(port) || !IsShortMessage(bytes)) return false;
    return synth_->Send(port, bytes);
}

bool SynthOutput::SendLong(MidiPort port, std::span<const std::uint8_t> bytes, std::int64_t) {
    if (!IsOpen(port) || !IsLongMessage(bytes)) return false;
    return synth_->Send(port, bytes);
}

}  // namespace velmora::midi
