#pragma once
// Playing the current song from start to end without the desktop: in real time through the
// engine to an output device (or the capture device), or offline through the built-in
// synthesizer into a WAV file, with the same player on a virtual clock.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "song/TimeBase.h"

namespace velmora {

struct PlayRequest {
    std::string device;                // output device name; empty = the built-in synthesizer
    std::optional<SongPosition> from;  // default: the song's start
    std::optional<SongPosition> to;    // default: the song's end
    std::string capturePath;           // non-empty: play to the capture device, log written here
    std::string connect;  // a JACK device only: the JACK port its output is connected to first
    std::string soundFontPath;                // for the built-in synthesizer
    const std::atomic<bool>* stop = nullptr;  // set (by a signal handler) to stop early
    bool synthAudio = true;
    int timerLevel = 1;
};

struct PlayOutcome {
    bool ok = false;
    std::string message;       // why it failed, or a note for the user
    std::size_t captured = 0;  // messages in the capture log
    bool stoppedEarly = false;
    bool realTime = false;  // the engine's thread had real-time priority
};

// Plays until the song's end, the `to` position or the stop flag; sends all notes off at the
// end in every case.
PlayOutcome PlayCurrentSong(const PlayRequest& request);

struct RenderRequest {
    std::string wavPath;
    std::string soundFontPath;  // empty = search the usual places
    int sampleRate = 44100;
    std::optional<SongPosition> from;
    std::optional<SongPosition> to;
    double maxTailSeconds = 5.0;  // the release tail ends when every voice is silent, or here
};

struct RenderOutcome {
    bool ok = false;
    std::string message;
    std::uint64_t frames = 0;
    double songSeconds = 0;  // the played part, without the tail
    std::size_t messages = 0;
};

// Renders faster than real time: the player runs on a virtual clock and feeds the synthesizer
// at the sample frame each message is due.
RenderOutcome RenderCurrentSong(const RenderRequest& request);

}  // namespace velmora
