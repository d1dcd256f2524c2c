// velmora-cli events: the rows of one track as the Event Editor lists them, one a line.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "cli/Commands.h"
#include "cli/SongIo.h"
#include "editors/EventList.h"
#include "files/SongFiles.h"
#include "song/TimeBase.h"
#include "song/TrackRecord.h"

namespace velmora::cli {

namespace {

// Turns the command's arguments into a track number and an event filter, loads the song and prints
// one line per row that ListRows returns. The arguments are checked in full before LoadSong is
// called, so a mistyped option costs no file access. Exit status 2 means the arguments were
// refused; 1 means the song did not load or the output could not be written.
constexpr const char* kUsage =
    "events FILE --track N [--types notes,program,pitch-bend,controller,channel-pressure,"
    "key-pressure]";

// The filter of a --types list: only the types named; nothing for an unknown word.
std::optional<EventFilter> ParseTypes(const std::string& list) {
    EventFilter filter;
    filter.Shown.fill(false);
    std::size_t start = 0;
    // The bound includes list.size() so that an empty word after a last comma is looked up too,
    // not skipped. With "notes,program" (13 characters) start goes 0, 6, 14 and the loop ends;
    // without a further comma, find gives npos and min cuts it to 13.
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string word = list.substr(start, comma - start);
        int type = 0;
        for (int t = kFirstEventType; t < kFirstEventType + kEventTypeCount; ++t) {
            if (word == TypeWord(t)) type = t;
        }
        if (word == "notes") type = kEventTypeNote;
        if (type == 0) return std::nullopt;
        filter.Shown[static_cast<std::size_t>(type - kFirstEventType)] = true;
        start = comma + 1;
    }
    return filter;
}

int RunEvents(int argc, char** argv) {
    const char* path = nullptr;
    int track = -1;
    // Stays as constructed unless --types is given; a second --types replaces the first, it does
    // not add to it.
    EventFilter filter;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--track") == 0 && i + 1 < argc) {
            const std::optional<int> n = ParseWholeNumber(argv[++i]);
            if (!n || *n < 1 || *n > kTrackCount) {
                std::fprintf(stderr, "velmora-cli: --track takes a track from 1 to %d\n",
                             kTrackCount);
                return 2;
            }
            track = *n - 1;
        } else if (std::strcmp(argv[i], "--types") == 0 && i + 1 < argc) {
            const std::optional<EventFilter> types = ParseTypes(argv[++i]);
            if (!types) {
                std::fprintf(stderr,
                             "velmora-cli: --types takes a list of notes, program, pitch-bend, "
                             "controller, channel-pressure and key-pressure\n");
                return 2;
            }
            filter = *types;
        } else if (path == nullptr && argv[i][0] != '-') {
            path = argv[i];
        } else {
            // A second file name, an unknown option or an option lacking its value ends here.
            // Clearing path makes the check below print the usage even if a file was already
            // named.
            path = nullptr;
            break;
        }
    }
    if (path == nullptr || track < 0) {
        std::fprintf(stderr, "usage: velmora-cli %s\n", kUsage);
        return 2;
    }
    SongFileKind kind;
    if (!LoadSong(path, kind)) return 1;
    for (const EventRow& row : ListRows(track, filter, 0, -1))
        std::fprintf(stdout, "%s\n", RowLine(row).c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}

const CommandRegistration kEvents({"events", kUsage,
                                   "the events of a track as the Event Editor lists them",
                                   &RunEvents});

}  // namespace

}  // namespace velmora::cli
