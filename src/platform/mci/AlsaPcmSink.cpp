/*
 * Plays interleaved sample frames on ALSA's default playback device behind the PcmSink interface.
 * Open has to succeed first: it sets the handle and the frame size by which Write steps through
 * the caller's bytes. Finish ends the stream and the destructor closes the handle. A null handle
 * marks a sink that isn't open; Write then fails and Finish does nothing.
 */
#include "platform/mci/AlsaPcmSink.h"

#include <alsa/asoundlib.h>

#include "platform/midi/QuietAlsaLibrary.h"

namespace velmora {
namespace {

// How much sound the card holds ahead: a stop is heard within about this time.
constexpr unsigned kLatencyMicros = 100'000;

// 24-bit samples lie packed in three bytes, hence S24_3LE; S24_LE would expect four bytes for each
// sample.
snd_pcm_format_t AlsaFormat(const WaveFormat& format) {
    if (format.Float) return SND_PCM_FORMAT_FLOAT_LE;
    switch (format.BitsPerSample) {
        case 8:
            return SND_PCM_FORMAT_U8;
        case 16:
            return SND_PCM_FORMAT_S16_LE;
        case 24:
            return SND_PCM_FORMAT_S24_3LE;
        default:
            return SND_PCM_FORMAT_S32_LE;
    }
}

class AlsaPcmSink : public PcmSink {
public:
    ~AlsaPcmSink() override {
        if (pcm_ != nullptr) snd_pcm_close(pcm_);
    }

    bool Open(const WaveFormat& format) override {
        // The library's own messages about a missing card would only repeat what the silent
        // device means.
        const midi::QuietAlsaLibrary quiet;
        frameBytes_ = static_cast<std::size_t>(format.BytesPerFrame);
        if (snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
            pcm_ = nullptr;
            return false;
        }
        // The non-blocking open makes a busy device fail at once instead of waiting. Blocking mode
        // is restored here so that Write waits for room in the buffer.
        snd_pcm_nonblock(pcm_, 0);
        if (snd_pcm_set_params(pcm_, AlsaFormat(format), SND_PCM_ACCESS_RW_INTERLEAVED,
                               static_cast<unsigned>(format.Channels),
                               static_cast<unsigned>(format.FramesPerSecond), 1,
                               kLatencyMicros) < 0) {
            snd_pcm_close(pcm_);
            pcm_ = nullptr;
            return false;
        }
        return true;
    }

    bool Write(const std::uint8_t* bytes, std::size_t frames) override {
        if (pcm_ == nullptr) return false;
        while (frames > 0) {
            snd_pcm_sframes_t written = snd_pcm_writei(pcm_, bytes, frames);
            // A successful recovery returns 0, so nothing counts as written and the loop sends the
            // same frames again. An error that can't be recovered stays negative and ends the
            // write.
            if (written < 0) written = snd_pcm_recover(pcm_, static_cast<int>(written), 1);
            if (written < 0) return false;
            frames -= static_cast<std::size_t>(written);
            bytes += static_cast<std::size_t>(written) * frameBytes_;
        }
        return true;
    }

    void Finish(bool drain) override {
        if (pcm_ == nullptr) return;
        if (drain)
            snd_pcm_drain(pcm_);
        else
            snd_pcm_drop(pcm_);
    }

private:
    snd_pcm_t* pcm_ = nullptr;
    std::size_t frameBytes_ = 1;
};

}  // namespace

std::unique_ptr<PcmSink> MakeAlsaPcmSink() {
    return std::make_unique<AlsaPcmSink>();
}

}  // namespace velmora
