// velmora-cli score: one track of a song laid out as notation, printed one written note or rest
// a line (--dump), or every score item with its layout fields (--dump-items) (see
// notation/ScoreDump.h for both forms), or written as MusicXML (--musicxml).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "cli/Commands.h"
#include "cli/ScoreArguments.h"
#include "files/SongFiles.h"
#include "notation/BuildScore.h"
#include "notation/LayoutScore.h"
#include "notation/ScoreDump.h"
#include "notation/SongMusicXml.h"
#include "song/TrackRecord.h"
#ifdef VELMORA_HAVE_NOTATION_DRAW
#include "cli/ScoreExportCommand.h"
#endif

namespace {

void Fail(const std::string& message) {
    std::fprintf(stderr, "velmora-cli score: %s\n", message.c_str());
}

// Prints the messages whatever the outcome, so a song that loads with remarks still shows them; Ok
// alone decides the result. The song itself goes into the program's current song, not to the
// caller.
bool LoadSong(const std::string& path) {
    const velmora::SongFileOutcome outcome = velmora::LoadSongFile(path);
    for (const std::string& m : outcome.Messages) Fail(m);
    return outcome.Ok;
}

// Exit codes: 2 when the arguments are refused, 1 when loading, building or writing fails, 0 when
// the output is written.
int RunScore(int argc, char** argv) {
#ifdef VELMORA_HAVE_NOTATION_DRAW
    // Has to come before ParseScoreArguments, which would refuse --pdf, --svg and --png as unknown
    // options.
    if (velmora::WantsScoreExport(argc, argv))
        return velmora::RunScoreExport(argc, argv, &LoadSong);
#endif
    velmora::ScoreArguments args;
    std::string error;
    if (!velmora::ParseScoreArguments(argc, argv, args, error)) {
        Fail(error);
        std::fprintf(stderr, "usage: velmora-cli score %s\n", velmora::kScoreUsage);
        return 2;
    }
    std::error_code ec;
    // Compares the files themselves, so another spelling of the same path is caught too. When the
    // output does not exist yet the call yields false, with any error left in ec instead of
    // thrown, and the export goes on.
    if (!args.MusicXml.empty() && std::filesystem::equivalent(args.File, args.MusicXml, ec)) {
        Fail("the export would overwrite the song file \"" + args.File + "\"");
        return 2;
    }
    if (!LoadSong(args.File)) return 1;
    if (!args.MusicXml.empty()) {
        velmora::MusicXmlRequest request;
        request.SongPath = args.File;
        request.OutPath = args.MusicXml;
        request.Tracks = {args.Track};
        request.FirstMeasure = args.FirstMeasure;
        request.Count = args.Count;
        request.TranscribeValue = args.TranscribeValue;
        request.SplitPoint = args.SplitPoint;
        std::string error;
        if (!velmora::WriteMusicXml(request, error)) {
            Fail(error);
            return 1;
        }
        return 0;
    }

    velmora::NotationSettings settings;
    settings.TranscribeValue = args.TranscribeValue;
    velmora::ScoreRange range;
    range.Track = args.Track;
    range.FirstMeasure = args.FirstMeasure;
    // Without --count the request becomes kMaxMeasures, which is also the largest count the parser
    // accepts. The MusicXML request above gets the -1 unchanged.
    range.Count = args.Count < 0 ? velmora::kMaxMeasures : args.Count;
    velmora::ScoreList score;
    if (!velmora::BuildScore(score, range, settings, args.SplitPoint)) {
        Fail("the score of track " + std::to_string(args.Track + 1) + " cannot be built");
        return 1;
    }
    // A score can be built and still be empty, as when --first lies past the last measure. The 1
    // is added back so that the message repeats the numbers as typed.
    if (score.Count() == 0) {
        Fail("track " + std::to_string(args.Track + 1) + " has no measures from measure " +
             std::to_string(args.FirstMeasure + 1));
        return 1;
    }
    // Must precede the dump: --dump-items prints the layout fields.
    velmora::LayoutScore(score, settings);
    const bool written = args.DumpItems ? velmora::DumpScoreItems(score, stdout)
                                        : velmora::DumpScore(score, stdout, args.Voices);
    if (!written) {
        Fail(std::string("cannot write the dump: ") + std::strerror(errno));
        return 1;
    }
    return 0;
}

// Constructing this object hands RunScore over under the name "score". Nothing else here refers to
// the routine, so without the object the command could not be reached.
const velmora::cli::CommandRegistration reg(
    {"score", velmora::kScoreUsage, "one track as laid-out notation, a line per note or rest",
     &RunScore});

}  // namespace
