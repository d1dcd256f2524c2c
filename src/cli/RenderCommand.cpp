// velmora-cli render: renders a song file offline through the built-in synthesizer to a WAV file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/Commands.h"
#include "engine/player/SongPlayback.h"
#include "files/SongFiles.h"

namespace velmora::cli {

namespace {

// Loads a song file, renders it to a WAV file and reports the length of the song and of the audio
// written. RunRender fills one RenderRequest from the arguments, and the renderer then works on
// the current song, so the load has to succeed first. Exit code 2 means a bad command line, 1 a
// failure in loading, rendering or output.
constexpr const char* kUsage = "render FILE OUT.wav [--soundfont SF2] [--rate 44100]";

int RunRender(int argc, char** argv) {
    const char* file = nullptr;
    const char* out = nullptr;
    RenderRequest request;
    bool usage = false;
    for (int i = 0; i < argc && !usage; ++i) {
        const bool more = i + 1 < argc;
        if (std::strcmp(argv[i], "--soundfont") == 0 && more) {
            request.soundFontPath = argv[++i];
        } else if (std::strcmp(argv[i], "--rate") == 0 && more) {
            char* end = nullptr;
            const long rate = std::strtol(argv[++i], &end, 10);
            // end at the start of the text means no number was read, and a character left there
            // rejects forms such as "44100Hz".
            if (end == argv[i] || *end != '\0' || rate < 8000 || rate > 96000) {
                std::fprintf(stderr, "velmora-cli: --rate must be between 8000 and 96000\n");
                return 2;
            }
            request.sampleRate = static_cast<int>(rate);
        } else if (argv[i][0] != '-' && file == nullptr) {
            // The first free word is the song and the second the output; a third ends in the usage
            // text, as does an option without its value.
            file = argv[i];
        } else if (argv[i][0] != '-' && out == nullptr) {
            out = argv[i];
        } else {
            usage = true;
        }
    }
    if (usage || file == nullptr || out == nullptr) {
        std::fprintf(stderr, "usage: velmora-cli %s\n", kUsage);
        return 2;
    }
    // Tested before loading and rendering, so that the song file is not overwritten by its own
    // rendering.
    if (SongFileOutcome same; OutputIsInput(file, out, same)) {
        std::fprintf(stderr, "velmora-cli: %s\n", same.Messages.front().c_str());
        return 1;
    }
    const SongFileOutcome loaded = LoadSongFile(file);
    for (const std::string& m : loaded.Messages)
        std::fprintf(stderr, "velmora-cli: %s\n", m.c_str());
    if (!loaded.Ok) return 1;
    request.wavPath = out;
    const RenderOutcome outcome = RenderCurrentSong(request);
    if (!outcome.ok) {
        std::fprintf(stderr, "velmora-cli: %s\n", outcome.message.c_str());
        return 1;
    }
    // Frames divided by the rate give seconds: 441000 frames at 44100 Hz print as 10.00. The cast
    // keeps the fraction.
    std::printf("%s: %.2f s of song, %.2f s written at %d Hz\n", out, outcome.songSeconds,
                static_cast<double>(outcome.frames) / request.sampleRate, request.sampleRate);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

const CommandRegistration reg({"render", kUsage,
                               "render a song to a WAV file with the built-in synthesizer",
                               &RunRender});

}  // namespace

}  // namespace velmora::cli
