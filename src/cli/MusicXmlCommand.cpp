// velmora-cli musicxml: the tracks of a song that hold notes as one MusicXML score, each laid
// out as the score command lays it out.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Commands.h"
#include "cli/TrackListArgument.h"
#include "files/SongFiles.h"
#include "notation/SongMusicXml.h"
#include "song/Pitch.h"

namespace {

// Collects the options and two file names into a request, loads the song and has WriteMusicXml
// produce the score. Everything that can be refused from the arguments is refused before the load,
// through Refuse and with status 2. A song that does not load or a score that cannot be written
// gives status 1.
constexpr const char* kUsage = "FILE OUT.musicxml [--tracks LIST] [--split PITCH]";

// Returns the exit status so that a caller can refuse and leave in one statement.
int Refuse(const std::string& message) {
    std::fprintf(stderr, "velmora-cli musicxml: %s\nusage: velmora-cli musicxml %s\n",
                 message.c_str(), kUsage);
    return 2;
}

int RunMusicXml(int argc, char** argv) {
    velmora::MusicXmlRequest request;
    std::string tracks = "all";
    std::vector<std::string> names;
    for (int k = 0; k < argc; ++k) {
        const std::string_view a = argv[k];
        if (a == "--tracks" || a == "--split") {
            if (k + 1 >= argc) return Refuse("option " + std::string(a) + " needs a value");
            const std::string v = argv[++k];
            if (a == "--tracks") {
                tracks = v;
                continue;
            }
            const std::optional<int> pitch = velmora::ParsePitch(v);
            // Key 0 is refused although it is a valid MIDI key. Without --split the request keeps
            // its own default.
            if (!pitch || *pitch < 1 || *pitch > 127) {
                return Refuse(
                    "--split must be a key number from 1 to 127 or a note name such as C3, not \"" +
                    v + "\"");
            }
            request.SplitPoint = *pitch;
        } else if (a.size() > 1 && a[0] == '-') {
            return Refuse("unknown option " + std::string(a));
        } else {
            names.emplace_back(a);
        }
    }
    if (names.size() != 2) return Refuse("a song file and an output file are needed");
    request.SongPath = names[0];
    request.OutPath = names[1];
    const std::optional<std::set<int>> list = velmora::cli::ParseTrackList(tracks);
    if (!list) return Refuse("--tracks takes all, a track (1-64) or tracks as 2-5 or 1,2,3-5");
    // The set has already sorted the tracks and dropped repeats, so a track named twice is
    // requested once.
    request.Tracks.assign(list->begin(), list->end());
    std::error_code ec;
    // Compares the files themselves, not the spelling of their paths, so a link to the song or a
    // relative path to it is caught too. If the output does not exist yet, the call reports false
    // through ec instead of throwing, and the export goes on.
    if (std::filesystem::equivalent(request.SongPath, request.OutPath, ec))
        return Refuse("the export would overwrite the song file \"" + request.SongPath + "\"");

    const velmora::SongFileOutcome outcome = velmora::LoadSongFile(request.SongPath);
    for (const std::string& m : outcome.Messages)
        std::fprintf(stderr, "velmora-cli musicxml: %s\n", m.c_str());
    if (!outcome.Ok) return 1;
    std::string error;
    if (!velmora::WriteMusicXml(request, error)) {
        std::fprintf(stderr, "velmora-cli musicxml: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

const velmora::cli::CommandRegistration reg(
    {"musicxml", kUsage, "the tracks with notes as a MusicXML score for notation programs",
     &RunMusicXml});

}  // namespace
