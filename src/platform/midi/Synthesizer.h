#pragma once
// The built-in General MIDI synthesizer (FluidSynth with a SoundFont). It serves the real-time
// output device "Velmora Synth" (SynthOutput, which adds the audio driver) and offline rendering:
// messages fed at sample frames, audio rendered in blocks of frames.
//
// Port A plays on the synthesizer's channels 1-16 and port B on channels 17-32, so a song using
// both ports keeps its two sets of channels apart, as two real instruments would.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/midi/MidiDevice.h"

namespace velmora::midi {

// The name of the synthesizer's own client on a JACK server.
inline constexpr const char* kJackAudioClient = "Velmora Synth";

struct SynthesizerOptions {
    std::string soundFontPath;  // required: an existing SoundFont 2 file (see FindSoundFont)
    int sampleRate = 44100;     // 8000 - 96000
    double gain = 0.3;          // output level; high values clip loud songs
    bool effects = true;        // reverb and chorus
};

class Synthesizer {
public:
    // nullptr with *error (one line for the user) when the SoundFont is missing or unusable.
    static std::unique_ptr<Synthesizer> Create(const SynthesizerOptions& options,
                                               std::string* error);
    ~Synthesizer();
    Synthesizer(const Synthesizer&) = delete;
    Synthesizer& operator=(const Synthesizer&) = delete;

    [[nodiscard]] int SampleRate() const { return sampleRate_; }
    [[nodiscard]] const std::string& SoundFontPath() const { return soundFontPath_; }

    // Plays a short message or a complete sysex (0xF0 ... 0xF7) at once. false for bytes that do
    // not form one message. Safe to call while the audio driver renders.
    bool Send(MidiPort port, std::span<const std::uint8_t> bytes);

    // Offline rendering. A message fed at a frame sounds from that frame on (to within the
    // synthesizer's 64-frame block); a frame already rendered means "at the next frame".
    // Messages at one frame keep the order they were fed in.
    bool FeedAt(std::int64_t frame, MidiPort port, std::span<const std::uint8_t> bytes);
    // Renders the next `frames` stereo frames, interleaved left/right (2 × frames values),
    // applying fed messages as their frames come. Not while the audio driver runs.
    void RenderFloat(float* interleaved, int frames);
    void RenderInt16(std::int16_t* interleaved, int frames);
    [[nodiscard]] std::int64_t FramesRendered() const { return framesRendered_; }
    // The frame a time on the playback clock falls on (time 0 = frame 0).
    [[nodiscard]] std::int64_t FrameAt(std::int64_t micros) const {
        return micros * sampleRate_ / 1'000'000;
    }

    // Silences every voice at once and resets all controllers and programs.
    void Reset();
    // Number of voices still sounding (0 once notes have been released and have died away).
    [[nodiscard]] int ActiveVoices() const;

    // Real-time playing through the machine's audio output: tries JACK first when `jackFirst`
    // (a JACK server runs; the synthesizer joins it as the client kJackAudioClient), then
    // PulseAudio, then ALSA. false when none works (the synthesizer then keeps accepting
    // messages silently); *driver names the driver that was started.
    bool StartAudio(std::string* driver, bool jackFirst = false);
    void StopAudio();
    [[nodiscard]] bool AudioRunning() const;

private:
    struct Fluid;
    struct Pending {
        std::int64_t frame;
        MidiPort port;
        std::vector<std::uint8_t> bytes;
    };

    Synthesizer();
    template <typename Sample>
    void Render(Sample* interleaved, int frames);
    void RenderBlock(float* interleaved, int frames);
    void RenderBlock(std::int16_t* interleaved, int frames);

    std::unique_ptr<Fluid> fluid_;
    int sampleRate_ = 44100;
    std::string soundFontPath_;
    std::vector<Pending> pending_;  // by frame, then feeding order
    std::int64_t framesRendered_ = 0;
};

}  // namespace velmora::midi
