// velmora-cli play: plays a song file in real time on a MIDI output device or the capture device;
// a JACK output device can first be connected to another client's port (--connect).
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/Commands.h"
#include "cli/PlayPosition.h"
#include "engine/player/SongPlayback.h"
#include "files/SongFiles.h"
#include "song/TimeBase.h"

namespace velmora::cli {

namespace {

constexpr const char* kUsage =
    "play FILE [--device NAME] [--connect CLIENT:PORT] [--from M:B:C] [--to M:B:C] "
    "[--capture OUT.tsv]";

std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int) {
    interrupted.store(true);
}

int RunPlay(int argc, char** argv) {
    const char* file = nullptr;
    const char* from = nullptr;
    const char* to = nullptr;
    PlayRequest request;
    for (int i = 0; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (std::strcmp(argv[i], "--device") == 0 && more)
            request.device = argv[++i];
        else if (std::strcmp(argv[i], "--connect") == 0 && more)
            request.connect = argv[++i];
        else if (std::strcmp(argv[i], "--from") == 0 && more)
            from = argv[++i];
        else if (std::strcmp(argv[i], "--to") == 0 && more)
            to = argv[++i];
        else if (std::strcmp(argv[i], "--capture") == 0 && more)
            request.capturePath = argv[++i];
        else if (file == nullptr && argv[i][0] != '-')
            file = argv[i];
        else
            file = nullptr, i = argc;
    }
    if (file == nullptr) {
        std::fprintf(stderr, "usage: velmora-cli %s\n", kUsage);
        return 2;
    }
    const SongFileOutcome loaded = LoadSongFile(file);
    for (const std::string& m : loaded.Messages)
        std::fprintf(stderr, "velmora-cli: %s\n", m.c_str());
    if (!loaded.Ok) return 1;
    // A text that is no position is a fault of the command line (2); a position the song does not
    // have, by its measure or by its beat, is one of the song (1), as a start beyond the end is.
    std::string error;
    for (const auto& [text, position] :
         {std::pair{from, &request.from}, std::pair{to, &request.to}}) {
        if (text == nullptr || (*position = ParsePlayPosition(text, &error))) continue;
        std::fprintf(stderr, "velmora-cli: %s\n", error.c_str());
        return ParseMbc(text) ? 1 : 2;
    }
    // Ctrl-C only raises the flag; the player stops with all notes off.
    struct sigaction action {};
    action.sa_handler = &OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    request.stop = &interrupted;
    const PlayOutcome outcome = PlayCurrentSong(request);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    if (!outcome.ok) {
        std::fprintf(stderr, "velmora-cli: %s\n", outcome.message.c_str());
        return 1;
    }
    if (!request.capturePath.empty())
        std::printf("%zu messages captured to %s\n", outcome.captured, request.capturePath.c_str());
    if (outcome.stoppedEarly) std::printf("stopped\n");
    return std::fflush(stdout) == 0 ? 0 : 1;
}

const CommandRegistration reg({"play", kUsage, "play a song in real time (Ctrl-C stops)",
                               &RunPlay});

}  // namespace

}  // namespace velmora::cli
