// velmora-cli playlist: the songs of a song set file, each opened as the Song Play List would
// open it, with the wait before it in a run and the messages of any that fails to load.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Commands.h"
#include "files/FileErrorReport.h"
#include "files/PlayListSettings.h"
#include "files/SongFiles.h"
#include "files/SongSetFile.h"
#include "song/ClearSong.h"
#include "song/Measures.h"
#include "song/Pitch.h"

namespace velmora::cli {

namespace {

// Loads the songs of a set file one after another and prints a tab-separated row for each, or rows
// for the failures alone with --check. ParseWait turns the --wait text into settings, and WaitText
// turns those settings back into the same notation for the rows. The songs pass through one shared
// current song, cleared before each load and once more at the end, so a row's measure count has to
// be read before the next song comes in. Exit code 2 means a bad command line, 1 a set file that
// cannot be used, lost output or a failed check.
constexpr const char* kUsage =
    "usage: velmora-cli playlist SET.vpl [--check] [--wait key|none|seconds:N|note:PITCH|"
    "controller:N] [--wait-first]\n";

// The wait event named on the command line, checked as the dialog checks its fields.
bool ParseWait(std::string_view text, PlayListSettings& settings) {
    // Without a colon, find gives npos and the whole text becomes the kind with an empty value.
    // "seconds:5" splits into "seconds" and "5".
    const std::size_t colon = text.find(':');
    const std::string_view kind = text.substr(0, colon);
    const std::string value(colon == std::string_view::npos ? "" : text.substr(colon + 1));
    // The fields that the text does not name keep these values, so the check below receives three
    // filled fields whatever the kind.
    PlayListFields fields{"1", "C6", "65"};
    if (kind == "key" && value.empty()) {
        settings.Choose(PlayListWait::AnyKey);
    } else if (kind == "none" && value.empty()) {
        settings.Choose(PlayListWait::None);
    } else if (kind == "seconds") {
        settings.Choose(PlayListWait::Seconds);
        fields.Seconds = value;
    } else if (kind == "note") {
        settings.Choose(PlayListWait::Note);
        fields.Note = value;
    } else if (kind == "controller") {
        settings.Choose(PlayListWait::Controller);
        fields.Controller = value;
    } else {
        // An unknown kind, or a value after key or none, fails without a message here; the
        // caller's usage text is the answer.
        return false;
    }
    const FieldCheck check = CheckPlayListFields(fields, settings);
    if (!check.Ok())
        std::fprintf(stderr, "velmora-cli: --wait %s: %s\n", value.c_str(), check.Message.c_str());
    return check.Ok();
}

std::string WaitText(const PlayListSettings& s) {
    switch (s.Event) {
        case PlayListWait::AnyKey:
            return "key";
        case PlayListWait::Seconds:
            // The settings hold milliseconds while the option speaks of whole seconds, so 5000
            // prints as "seconds:5".
            return "seconds:" + std::to_string(s.WaitMs / 1000);
        case PlayListWait::Note:
            return "note:" + FormatPitch(s.WaitNote);
        case PlayListWait::Controller:
            return "controller:" + std::to_string(s.WaitController);
        case PlayListWait::None:
            break;
    }
    return "none";
}

// A message on one line: its line breaks become blanks.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

int RunPlayList(int argc, char** argv) {
    const char* setPath = nullptr;
    bool check = false;
    PlayListSettings settings;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else if (std::strcmp(argv[i], "--wait-first") == 0) {
            // The flag may stand before or after --wait, so it is weighed against the chosen wait
            // after the loop.
            settings.WaitBeforeFirst = true;
        } else if (std::strcmp(argv[i], "--wait") == 0 && i + 1 < argc) {
            if (!ParseWait(argv[++i], settings)) {
                std::fputs(kUsage, stderr);
                return 2;
            }
        } else if (argv[i][0] != '-' && setPath == nullptr) {
            setPath = argv[i];
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (setPath == nullptr) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // With no wait in force the first song has nothing to wait for; clearing the flag makes its
    // row read "start" instead of "none".
    if (!settings.WaitEnabled()) settings.WaitBeforeFirst = false;

    std::vector<std::uint8_t> bytes;
    FileError error = FileError::None;
    if (!ReadFileBytes(setPath, bytes, error)) {
        std::fprintf(stderr, "velmora-cli: %s: %s\n", setPath,
                     OneLine(FileErrorReport(false, error)).c_str());
        return 1;
    }
    if (bytes.size() > kSongSetBytes) {
        std::fprintf(stderr, "velmora-cli: %s: larger than a song set file can be\n", setPath);
        return 1;
    }
    const SongSetLines lines =
        ParseSongSet(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

    bool failed = false;
    // Refused lines are listed ahead of the songs and count as failures for --check.
    for (const int line : lines.Refused) {
        failed = true;
        std::printf("line %d\trefused\n", line);
    }
    bool first = true;
    for (std::size_t i = 0; i < lines.Names.size(); ++i) {
        const std::string path = SongSetEntryPath(setPath, lines.Names[i]);
        ClearSong(true);
        const SongFileOutcome outcome = LoadSongFile(path);
        if (!outcome.Ok) {
            failed = true;
            // The messages of one failure are joined with " / " so that the row stays on one line.
            std::string message;
            for (const std::string& m : outcome.Messages)
                message += (message.empty() ? "" : " / ") + OneLine(m);
            std::printf("%zu\tfailed\t-\t%s\t%s\n", i + 1, path.c_str(), message.c_str());
            // Leaving here keeps first as it is, so a song that fails to load does not use up the
            // "start" row.
            continue;
        }
        if (check) continue;
        const int measures = SongMeasureCount();
        // A run skips a song without measures; the first song played waits only when asked.
        const std::string wait =
            measures == 0 ? "skipped"
            : first       ? (settings.WaitBeforeFirst ? WaitText(settings) : std::string("start"))
                          : WaitText(settings);
        // Three songs of 0, 8 and 4 measures with --wait key give "skipped", "start" and "key";
        // with --wait-first the second row reads "key" as well.
        if (measures > 0) first = false;
        std::printf("%zu\t%s\t%d\t%s\n", i + 1, wait.c_str(), measures, path.c_str());
    }
    ClearSong(true);
    if (std::fflush(stdout) != 0) return 1;
    // Without --check a song that fails is reported in its row but leaves the exit code at 0.
    return check && failed ? 1 : 0;
}

}  // namespace

const CommandRegistration kPlayList({"playlist", "SET.vpl [--check] [--wait EVENT] [--wait-first]",
                                     "list the songs of a song set with the wait before each",
                                     RunPlayList});

}  // namespace velmora::cli
