#pragma once
// The output device "Velmora Synth": the built-in synthesizer playing through the machine's audio
// output. It is the default output when nothing else is chosen, so a new user hears a song at
// once. The SoundFont is loaded on the first Open. Without an audio device it still works: it
// accepts every message, renders nothing audible, and says so once on stderr.
#include <memory>
#include <mutex>
#include <string>

#include "platform/midi/MidiOutput.h"
#include "platform/midi/SoundFontSearch.h"
#include "platform/midi/Synthesizer.h"

namespace velmora::midi {

inline constexpr const char* kSynthName = "Velmora Synth";

struct SynthOutputOptions {
    std::string soundFontPath;  // the user's choice; empty = search the usual places
    bool audio = true;          // false: never open an audio driver (tests, offline use)
    std::string soundFontFolder = kSoundFontFolder;  // where the search looks
    bool jackAudio = false;  // a JACK server runs: the audio goes through it
};

class SynthOutput : public MidiOutput {
public:
    explicit SynthOutput(SynthOutputOptions options = {});
    ~SynthOutput() override;

    bool Open(MidiPort port) override;
    void Close(MidiPort port) override;
    bool IsOpen(MidiPort port) const override;
    bool SendShort(MidiPort port, std::span<const std::uint8_t> bytes,
                   std::int64_t dueMicros) override;
    bool SendLong(MidiPort port, std::span<const std::uint8_t> bytes,
                  std::int64_t dueMicros) override;

    // The synthesizer behind the device once it is open (null before), and whether sound
    // actually reaches an audio device.
    Synthesizer* Synth() const { return synth_.get(); }
    bool Audible() const { return synth_ && synth_->AudioRunning(); }

private:
    bool Load();

    SynthOutputOptions options_;
    mutable std::mutex lock_;  // guards opening and closing; sends only read what Open set up
    std::unique_ptr<Synthesizer> synth_;
    std::atomic<bool> open_[2] = {false, false};
};

}  // namespace velmora::midi
