/*
 * Wraps FluidSynth for two uses that share one message decoder, Send. In real time an audio driver
 * pulls sound from the synthesizer while callers send messages directly. Offline, FeedAt queues
 * messages by frame and the render calls cut their output into blocks at those frames, passing
 * each due message to Send just before its block. Create must succeed before anything else can be
 * used, and the library's error text is collected on the side for its failure messages.
 */
#include "platform/midi/Synthesizer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <mutex>
#include <string_view>

#include "platform/midi/MidiOutput.h"
#include "platform/midi/QuietAlsaLibrary.h"

namespace velmora::midi {

namespace {

constexpr int kChannelsPerPort = 16;

// The synthesizer library reports problems by printing them. We keep its last error for our own
// message instead, so nothing of it reaches the terminal.
std::mutex logLock;
// One slot for the whole process, shared by all synthesizers; a newer error replaces an older one.
std::string lastLibraryError;

void KeepLibraryError(int level, const char* message, void*) {
    // Lower levels are more severe in FluidSynth, so this keeps panics and errors and drops the
    // rest.
    if (level > FLUID_ERR || message == nullptr) return;
    std::lock_guard<std::mutex> hold(logLock);
    lastLibraryError = message;
}

void QuietLibrary() {
    static std::once_flag once;
    // The log functions are global to the library, so they are set once, before Create makes its
    // first other library call. A null function discards that level.
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_PANIC, KeepLibraryError, nullptr);
        fluid_set_log_function(FLUID_ERR, KeepLibraryError, nullptr);
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
}

std::string TakeLibraryError() {
    std::lock_guard<std::mutex> hold(logLock);
    std::string message;
    // Swapping empties the slot, so an old error cannot turn up in the message of a later,
    // unrelated failure.
    message.swap(lastLibraryError);
    return message;
}

}  // namespace

// Owns the three library objects. audioLock guards the audio pointer, which StartAudio and
// StopAudio change and AudioRunning reads.
struct Synthesizer::Fluid {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_audio_driver_t* audio = nullptr;
    mutable std::mutex audioLock;

    ~Fluid() {
        // The order is the reverse of creation: the driver pulls audio from the synth, and the
        // synth was built on the settings, so each must go before what it uses.
        if (audio) delete_fluid_audio_driver(audio);
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

Synthesizer::Synthesizer() : fluid_(std::make_unique<Fluid>()) {}

Synthesizer::~Synthesizer() {
    StopAudio();
}

std::unique_ptr<Synthesizer> Synthesizer::Create(const SynthesizerOptions& options,
                                                 std::string* error) {
    QuietLibrary();
    // Every failure leaves through here. Once self exists, returning also destroys it, and ~Fluid
    // frees whatever had been created by then, which is why its pointers start as null.
    auto fail = [&](const std::string& message) -> std::unique_ptr<Synthesizer> {
        if (error) *error = "Velmora Synth: " + message;
        return nullptr;
    };
    if (options.soundFontPath.empty()) return fail("no SoundFont given");
    if (options.sampleRate < 8000 || options.sampleRate > 96000) {
        return fail("sample rate " + std::to_string(options.sampleRate) +
                    " is not between 8000 and 96000");
    }
    // Checks the file's signature without loading it, so a missing or foreign file gets a plain
    // message rather than whatever the loader makes of it.
    if (!fluid_is_soundfont(options.soundFontPath.c_str())) {
        return fail("cannot use " + options.soundFontPath +
                    ": not found or not a SoundFont 2 file");
    }

    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<Synthesizer> self(new Synthesizer());
    Fluid& f = *self->fluid_;
    f.settings = new_fluid_settings();
    if (!f.settings) return fail("out of memory");
    fluid_settings_setnum(f.settings, "synth.sample-rate", options.sampleRate);
    // Sixteen channels for each of the two ports, 32 in all. Settings such as this and the sample
    // rate have to be in place before new_fluid_synth, which reads them when it builds the synth.
    fluid_settings_setint(f.settings, "synth.midi-channels", 2 * kChannelsPerPort);
    fluid_settings_setnum(f.settings, "synth.gain", options.gain);
    fluid_settings_setint(f.settings, "synth.reverb.active", options.effects ? 1 : 0);
    fluid_settings_setint(f.settings, "synth.chorus.active", options.effects ? 1 : 0);
    // Locking the samples in memory needs a privilege most users lack and only warns without it.
    fluid_settings_setint(f.settings, "synth.lock-memory", 0);
    f.synth = new_fluid_synth(f.settings);
    if (!f.synth) return fail("cannot start the synthesizer: " + TakeLibraryError());
    // The last argument makes the library reassign the channels' presets, so that they use the
    // font just loaded.
    if (fluid_synth_sfload(f.synth, options.soundFontPath.c_str(), 1) == FLUID_FAILED) {
        std::string why = TakeLibraryError();
        return fail("cannot load SoundFont " + options.soundFontPath +
                    (why.empty() ? "" : ": " + why));
    }
    self->sampleRate_ = options.sampleRate;
    self->soundFontPath_ = options.soundFontPath;
    return self;
}

bool Synthesizer::Send(MidiPort port, std::span<const std::uint8_t> bytes) {
    fluid_synth_t* s = fluid_->synth;
    if (bytes.empty()) return false;
    const std::uint8_t status = bytes[0];
    // Sysex is handled apart because it has no fixed length; it needs its closing 0xF7 in the same
    // call. For F0 7E 7F 09 01 F7 the library gets the four bytes 7E 7F 09 01.
    if (status == 0xF0) {
        if (bytes.size() < 2 || bytes.back() != 0xF7) return false;
        // The library takes the bytes between 0xF0 and 0xF7.
        return fluid_synth_sysex(s, reinterpret_cast<const char*>(bytes.data() + 1),
                                 static_cast<int>(bytes.size() - 2), nullptr, nullptr, nullptr,
                                 0) == FLUID_OK;
    }
    const int length = ShortMessageLength(status);
    // The size must match the status exactly, so two messages run together or a truncated one are
    // refused, as is a status for which the length is 0.
    if (length == 0 || static_cast<std::size_t>(length) != bytes.size()) return false;
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        if (bytes[i] >= 0x80) return false;
    }
    // Library channels count from 0. Status 0x93 is channel 3 on port A and 3 + 16 = 19 on port B.
    const int channel = (status & 0x0F) + (port == MidiPort::B ? kChannelsPerPort : 0);
    const int d1 = bytes.size() > 1 ? bytes[1] : 0;
    const int d2 = bytes.size() > 2 ? bytes[2] : 0;
    // The library's results are dropped for these messages: true says the bytes were well formed,
    // not that anything sounded.
    switch (status & 0xF0) {
        case 0x80:
            fluid_synth_noteoff(s, channel, d1);
            return true;
        case 0x90:
            // FluidSynth treats a note-on with velocity 0 as a note-off, so it needs no case of
            // its own.
            fluid_synth_noteon(s, channel, d1, d2);
            return true;
        case 0xA0:
            fluid_synth_key_pressure(s, channel, d1, d2);
            return true;
        case 0xB0:
            fluid_synth_cc(s, channel, d1, d2);
            return true;
        case 0xC0:
            fluid_synth_program_change(s, channel, d1);
            return true;
        case 0xD0:
            fluid_synth_channel_pressure(s, channel, d1);
            return true;
        case 0xE0:
            // The low seven bits come first. Bytes 0x00 0x40 give 0 | (64 << 7) = 8192, the centre
            // of the 14-bit range, meaning no bend.
            fluid_synth_pitch_bend(s, channel, d1 | (d2 << 7));
            return true;
        default:
            break;
    }
    if (status == 0xFF) fluid_synth_system_reset(s);
    // Clock, song position and the other system bytes mean nothing to a synthesizer.
    return true;
}

bool Synthesizer::FeedAt(std::int64_t frame, MidiPort port, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return false;
    // A frame in the past is moved up to the current position, which keeps pending_ sorted and
    // lets the message play at the start of the next render.
    frame = std::max(frame, framesRendered_);
    // upper_bound lands after entries with an equal frame, which keeps feeding order. With 0, 100,
    // 100, 200 waiting, a new message for frame 100 goes in just before 200.
    auto at = std::upper_bound(pending_.begin(), pending_.end(), frame,
                               [](std::int64_t f, const Pending& p) { return f < p.frame; });
    pending_.insert(at,
                    Pending{frame, port, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
    return true;
}

void Synthesizer::RenderBlock(float* interleaved, int frames) {
    // Left and right share one buffer: left starts at offset 0, right at 1, and both advance by 2,
    // which interleaves them.
    fluid_synth_write_float(fluid_->synth, frames, interleaved, 0, 2, interleaved, 1, 2);
}

void Synthesizer::RenderBlock(std::int16_t* interleaved, int frames) {
    fluid_synth_write_s16(fluid_->synth, frames, interleaved, 0, 2, interleaved, 1, 2);
}

template <typename Sample>
void Synthesizer::Render(Sample* interleaved, int frames) {
    // Counts the messages already played. They are always the front of pending_, so one erase at
    // the end removes them without shifting the vector for each message.
    std::size_t next = 0;
    while (frames > 0) {
        // Sends everything due before rendering on. After this loop the next waiting message lies
        // at least one frame ahead, so the block below is never empty and the outer loop always
        // advances.
        while (next < pending_.size() && pending_[next].frame <= framesRendered_) {
            Send(pending_[next].port, pending_[next].bytes);
            ++next;
        }
        int block = frames;
        // Stops the block at the next message. Asked for 256 frames from frame 0 with a message at
        // 100, this renders 100 frames, sends the message, then renders 156. A message at frame
        // 256 waits for the next call.
        if (next < pending_.size())
            block = static_cast<int>(
                std::min<std::int64_t>(block, pending_[next].frame - framesRendered_));
        RenderBlock(interleaved, block);
        interleaved += 2 * block;
        frames -= block;
        framesRendered_ += block;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(next));
}

void Synthesizer::RenderFloat(float* interleaved, int frames) {
    Render(interleaved, frames);
}

void Synthesizer::RenderInt16(std::int16_t* interleaved, int frames) {
    Render(interleaved, frames);
}

void Synthesizer::Reset() {
    // Channel -1 means all channels. Messages queued by FeedAt and the frame count are left as
    // they are.
    fluid_synth_all_sounds_off(fluid_->synth, -1);
    fluid_synth_system_reset(fluid_->synth);
}

int Synthesizer::ActiveVoices() const {
    return fluid_synth_get_active_voice_count(fluid_->synth);
}

bool Synthesizer::StartAudio(std::string* driver, bool jackFirst) {
    std::lock_guard<std::mutex> hold(fluid_->audioLock);
    // Already running counts as success; *driver is not written then, as nothing was started.
    if (fluid_->audio) return true;
    QuietAlsaLibrary quiet;
    // On a running JACK server the synthesizer is a client of its own, its outputs joined to
    // the server's playback ports.
    fluid_settings_setstr(fluid_->settings, "audio.jack.id", kJackAudioClient);
    fluid_settings_setint(fluid_->settings, "audio.jack.autoconnect", 1);
    // Tried in order of preference. A name the library refuses, or a driver that cannot be
    // created, just leads to the next one.
    for (const char* name : {"jack", "pulseaudio", "alsa"}) {
        if (!jackFirst && std::string_view(name) == "jack") continue;
        if (fluid_settings_setstr(fluid_->settings, "audio.driver", name) != FLUID_OK) continue;
        fluid_->audio = new_fluid_audio_driver(fluid_->settings, fluid_->synth);
        if (fluid_->audio) {
            if (driver) *driver = name;
            return true;
        }
    }
    // Discards the errors of the failed attempts, so they do not get into a later Create's
    // message.
    TakeLibraryError();
    return false;
}

void Synthesizer::StopAudio() {
    std::lock_guard<std::mutex> hold(fluid_->audioLock);
    if (fluid_->audio) {
        delete_fluid_audio_driver(fluid_->audio);
        // The null lets StopAudio be called again, as the destructor does, keeps ~Fluid from
        // deleting the driver twice, and lets StartAudio start a new one.
        fluid_->audio = nullptr;
    }
}

bool Synthesizer::AudioRunning() const {
    std::lock_guard<std::mutex> hold(fluid_->audioLock);
    return fluid_->audio != nullptr;
}

}  // namespace velmora::midi
