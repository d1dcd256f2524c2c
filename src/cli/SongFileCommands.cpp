// velmora-cli info, notes, dump and convert: read a song file and show or rewrite it.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/Commands.h"
#include "cli/SongIo.h"
#include "files/SongFiles.h"
#include "files/SongListing.h"

namespace velmora::cli {

namespace {

// The common frame of info, notes and dump: exactly one argument, load, show, flush. show is a
// plain function pointer, so the lambdas passed in cannot capture anything; what they print comes
// from the current song and the kind.
int WithSong(int argc, char** argv, const char* usage, void (*show)(SongFileKind)) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: velmora-cli %s\n", usage);
        return 2;
    }
    SongFileKind kind;
    if (!LoadSong(argv[0], kind)) return 1;
    show(kind);
    // Output may sit in the buffer until now, so a full disk can first show itself here. Without
    // this test the command would report success for a cut-off listing.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int RunInfo(int argc, char** argv) {
    return WithSong(argc, argv, "info FILE", [](SongFileKind k) { PrintSongInfo(stdout, k); });
}
int RunNotes(int argc, char** argv) {
    return WithSong(argc, argv, "notes FILE", [](SongFileKind) { PrintSongNotes(stdout); });
}
int RunDump(int argc, char** argv) {
    return WithSong(argc, argv, "dump FILE", [](SongFileKind) { PrintSongDump(stdout); });
}

// The first two words that are not part of --format become IN and OUT, so the option may stand
// before, between or after them.
int RunConvert(int argc, char** argv) {
    const char* in = nullptr;
    const char* out = nullptr;
    // -1 means no --format was given and leaves the choice to SaveSongByExtension.
    int format = -1;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--format") == 0 && i + 1 < argc) {
            std::string f = argv[++i];
            if (f != "0" && f != "1") {
                std::fprintf(stderr, "velmora-cli: --format takes 0 or 1\n");
                return 2;
            }
            format = f == "1" ? 1 : 0;
        } else if (!in) {
            in = argv[i];
        } else if (!out) {
            out = argv[i];
        } else {
            in = nullptr;
            // With in cleared, a third file name ends in the usage message below.
            break;
        }
    }
    if (!in || !out) {
        std::fprintf(stderr, "usage: velmora-cli convert IN OUT [--format 0|1]\n");
        return 2;
    }
    // Tested before anything is loaded or written, so the source file cannot be replaced by its
    // own conversion.
    if (SongFileOutcome same; OutputIsInput(in, out, same)) {
        std::fprintf(stderr, "velmora-cli: %s\n", same.Messages.front().c_str());
        return 1;
    }
    SongFileKind loaded;
    if (!LoadSong(in, loaded)) return 1;
    // The kind the song was read as goes along, because it settles the MIDI format when none was
    // asked for.
    return SaveSongByExtension(out, loaded, format);
}

// These objects tie each command name to its routine when they are constructed.
const CommandRegistration kInfo({"info", "FILE",
                                 "kind, tracks, measures, meter, key, tempo and length of a song",
                                 &RunInfo});
const CommandRegistration kNotes(
    {"notes", "FILE", "every note with track, channel, pitch, velocity, start and end in seconds",
     &RunNotes});
const CommandRegistration kDump({"dump", "FILE",
                                 "track table, measures and events as a person reads them",
                                 &RunDump});
const CommandRegistration kConvert({"convert", "IN OUT [--format 0|1]",
                                    "rewrite a song as .vsg, .mid or .rmi (by OUT's extension)",
                                    &RunConvert});

}  // namespace

}  // namespace velmora::cli
