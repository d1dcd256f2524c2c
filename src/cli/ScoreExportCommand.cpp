/*
 * Draws one track to a PDF, SVG or PNG file from the command line. The arguments are read in two
 * stages: TakeExportArguments keeps the output option and --size, and the words left over go to
 * ParseScoreArguments, so the shared options follow the same rules as in a dump. Checks that need
 * no song come first, then the song is loaded through the caller's function, and a SongTrackSource
 * over the current song is given to ExportScore.
 */
#include "cli/ScoreExportCommand.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "cli/ScoreArguments.h"
#include "files/SongTitles.h"
#include "notation/draw/NotationFont.h"

namespace velmora {
namespace {

void Fail(const std::string& message) {
    std::fprintf(stderr, "velmora-cli score: %s\n", message.c_str());
}

// Leaves format unset when it returns false, so callers may read it after a true result only.
bool OutputOption(std::string_view a, ExportFormat& format) {
    if (a == "--pdf")
        format = ExportFormat::Pdf;
    else if (a == "--svg")
        format = ExportFormat::Svg;
    else if (a == "--png")
        format = ExportFormat::Png;
    else
        return false;
    return true;
}

// ".PDF" and "-pdf": the extension of a name and an output option, in either case.
bool SameExtension(std::string_view extension, std::string_view option) {
    // Index 0 is passed over because it holds the dot on one side and the dash on the other. The
    // extension alone is lowered, so the option must be in small letters: ".PDF" matches "-pdf".
    if (extension.size() != option.size()) return false;
    for (std::size_t i = 1; i < extension.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(extension[i])) != option[i]) return false;
    }
    return true;
}

}  // namespace

bool WantsScoreExport(int argc, char** argv) {
    ExportFormat format;
    for (int k = 0; k < argc; ++k) {
        if (OutputOption(argv[k], format)) return true;
    }
    return false;
}

bool TakeExportArguments(int argc, char** argv, ExportOptions& options,
                         std::vector<std::string>& rest, std::string& error) {
    options = ExportOptions{};
    rest.clear();
    bool haveOutput = false;
    for (int k = 0; k < argc; ++k) {
        std::string_view a = argv[k];
        ExportFormat format;
        if (OutputOption(a, format) || a == "--size") {
            if (k + 1 >= argc) {
                error = "option " + std::string(a) + " needs a value";
                return false;
            }
            std::string value = argv[++k];
            if (a == "--size") {
                if (value != "16" && value != "20" && value != "24" && value != "36") {
                    error = "--size must be 16, 20, 24 or 36, not \"" + value + "\"";
                    return false;
                }
                // stoi cannot throw here, since value is one of the four strings just compared. A
                // repeated --size replaces the earlier one.
                options.FontHeight = std::stoi(value);
                continue;
            }
            // Giving the same output option twice is refused as well, not just two different ones.
            if (haveOutput) {
                error = "only one of --pdf, --svg and --png can be given";
                return false;
            }
            if (value.empty()) {
                error = "option " + std::string(a) + " needs a file name";
                return false;
            }
            // A PDF named x.png would be taken for a picture by everything that opens it.
            const std::string extension = std::filesystem::path(value).extension().string();
            // A name without an extension is accepted as it is. For --pdf the test compares with
            // "-pdf", so "song.PDF" passes, while "song.png" is refused with a message asking for
            // ".pdf".
            if (!extension.empty() && !SameExtension(extension, a.substr(1))) {
                error = "the name \"" + value + "\" does not end in ." + std::string(a.substr(2)) +
                        " as " + std::string(a) + " writes";
                return false;
            }
            haveOutput = true;
            options.Format = format;
            options.OutputPath = value;
            continue;
        }
        // Options and their values are passed on in their order, so "--track 3" is still a pair
        // for the next parser. Unknown options go along too and are refused there.
        rest.emplace_back(a);
    }
    if (!haveOutput) {
        error = "no output given: --pdf, --svg or --png";
        return false;
    }
    return true;
}

int RunScoreExport(int argc, char** argv, bool (*load)(const std::string& path)) {
    ExportOptions options;
    std::vector<std::string> rest;
    std::string error;
    if (!TakeExportArguments(argc, argv, options, rest, error)) {
        Fail(error);
        std::fprintf(stderr, "usage: velmora-cli score %s\n", kScoreExportUsage);
        return 2;
    }
    // The shared options go through the score command's parser, with the export standing in
    // for the dump as the output.
    rest.emplace_back("--dump");
    std::vector<char*> args;
    // The pointers lead into the strings of rest, so rest must not grow or be changed from here
    // until parsing is done. That is why "--dump" is added before this loop.
    for (std::string& r : rest) args.push_back(r.data());
    ScoreArguments score;
    if (!ParseScoreArguments(static_cast<int>(args.size()), args.data(), score, error)) {
        Fail(error);
        std::fprintf(stderr, "usage: velmora-cli score %s\n", kScoreExportUsage);
        return 2;
    }
    std::error_code ec;
    // An output that does not exist yet gives false here, not an exception, because ec takes the
    // error.
    if (std::filesystem::equivalent(score.File, options.OutputPath, ec)) {
        Fail("the export would overwrite the song file \"" + score.File + "\"");
        return 2;
    }
    // Both keep the parser's form: the first measure counted from 0, and -1 as the count when
    // --count was not given.
    options.FirstMeasure = score.FirstMeasure;
    options.MeasureCount = score.Count;

    // Without the music font nothing is drawn: say so before reading the song.
    EnsureGuiApplication();
    if (!NotationFontAvailable()) {
        Fail(NotationFontMissingMessage());
        return 1;
    }
    // No message is added here, because load has told the reason itself.
    if (load == nullptr || !load(score.File)) return 1;

    NotationSettings settings;
    // Has to follow load, since the titles are those of the current song. For "songs/a.mid"
    // without a title the name shown is "a.mid".
    settings.TranscribeValue = score.TranscribeValue;
    // The title and composer the file names; its file name where it names no title.
    const SongTitles titles = CurrentSongTitles();
    std::string songName = titles.TitleOr(std::filesystem::path(score.File).filename().string());
    SongTrackSource source(score.Track, songName, settings, score.SplitPoint);
    source.SetComposer(titles.Composer);
    std::vector<std::string> written;
    if (!ExportScore(source, options, error, written)) {
        Fail(error);
        return 1;
    }
    // The names go to stdout and the faults to stderr, so a script can read the list of written
    // files, one a line.
    for (const std::string& w : written) std::printf("%s\n", w.c_str());
    return 0;
}

}  // namespace velmora
