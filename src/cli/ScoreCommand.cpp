// velmora-cli score: one track of a song laid out as notation, printed one written note or rest
// a line (see notation/ScoreDump.h for the columns).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "files/MidiFileReader.h"
#include "files/SongFileKind.h"
#include "notation/BuildScore.h"
#include "notation/LayoutScore.h"
#include "notation/ScoreArguments.h"
#include "notation/ScoreDump.h"
#include "resources/StringTable.h"
#include "song/TrackRecord.h"

namespace {

constexpr int kTextCantReadFileType = 361;
constexpr int kTextNotEnoughMemoryForFile = 184;

void Fail(const std::string& message) { std::fprintf(stderr, "velmora-cli score: %s\n", message.c_str()); }

bool LoadSong(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail("cannot open \"" + path + "\": " + std::strerror(errno));
        return false;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int kind = velmora::DetectSongFileKind(bytes);
    if (kind != 0 && kind != 1 && kind != velmora::kDetectRiff) {
        Fail("\"" + path + "\": " + std::string(velmora::LoadText(kTextCantReadFileType)));
        return false;
    }
    const velmora::MidiReadReport report = velmora::ReadMidiSong(bytes);
    switch (report.Result) {
        case velmora::MidiReadResult::Loaded:
        case velmora::MidiReadResult::TooLong: return true;
        case velmora::MidiReadResult::NoMemory:
            Fail(std::string(velmora::LoadText(kTextNotEnoughMemoryForFile)));
            return true;  // the song keeps what was read
        case velmora::MidiReadResult::NotMidi: break;
    }
    Fail("\"" + path + "\": " + std::string(velmora::LoadText(kTextCantReadFileType)));
    return false;
}

int RunScore(int argc, char** argv) {
    velmora::ScoreArguments args;
    std::string error;
    if (!velmora::ParseScoreArguments(argc, argv, args, error)) {
        Fail(error);
        std::fprintf(stderr, "usage: velmora-cli score %s\n", velmora::kScoreUsage);
        return 2;
    }
    if (!LoadSong(args.File)) return 1;

    velmora::NotationSettings settings;
    settings.TranscribeValue = args.TranscribeValue;
    velmora::ScoreRange range;
    range.Track = args.Track;
    range.FirstMeasure = args.FirstMeasure;
    range.Count = args.Count < 0 ? velmora::kMaxMeasures : args.Count;
    velmora::ScoreList score;
    if (!velmora::BuildScore(score, range, settings, args.SplitPoint)) {
        Fail("the score of track " + std::to_string(args.Track + 1) + " cannot be built");
        return 1;
    }
    velmora::LayoutScore(score, settings);
    if (!velmora::DumpScore(score, stdout)) {
        Fail(std::string("cannot write the dump: ") + std::strerror(errno));
        return 1;
    }
    return 0;
}

const velmora::cli::CommandRegistration reg({"score", velmora::kScoreUsage,
                                             "one track as laid-out notation, a line per note or rest", &RunScore});

}  // namespace
