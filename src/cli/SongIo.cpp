/*
 * Wraps loading and saving of the current song for the subcommands, printing the messages to
 * stderr whether or not the call succeeded.
 */
#include "cli/SongIo.h"

#include <cstdio>
#include <string>

#include "files/SongFiles.h"

namespace velmora::cli {

// kind is set even when loading fails; it should be used after true only.
bool LoadSong(const char* path, SongFileKind& kind) {
    SongFileOutcome outcome = LoadSongFile(path);
    for (const std::string& m : outcome.Messages)
        std::fprintf(stderr, "velmora-cli: %s\n", m.c_str());
    kind = outcome.Kind;
    return outcome.Ok;
}

int SaveSongByExtension(const char* out, SongFileKind loaded, int format) {
    // Without --format, a song read as Midi0 or Riff0 gives 0 and any other kind gives 1.
    if (format < 0)
        format = (loaded == SongFileKind::Midi0 || loaded == SongFileKind::Riff0) ? 0 : 1;
    SongFileKind kind;
    if (!KindFromExtension(out, format, kind)) {
        std::fprintf(stderr, "velmora-cli: %s: the output's extension must be .vsg, .mid or .rmi\n",
                     out);
        return 2;
    }
    SongFileOutcome saved = SaveSongFile(out, kind);
    for (const std::string& m : saved.Messages)
        std::fprintf(stderr, "velmora-cli: %s\n", m.c_str());
    return saved.Ok ? 0 : 1;
}

}  // namespace velmora::cli
