// velmora-cli markers: a song's markers listed, and one added, moved, deleted or locked as the
// Markers window does it. After a change the list is printed again; with -o the song is saved
// there (never over the file it was read from).
//
// One line a marker, in the list's order:
//   INDEX<TAB>POSITION<TAB>SMPTE<TAB>LOCK<TAB>KIND<TAB>TEXT
// INDEX from 1; POSITION measure:beat:clock from 1 ("0001:01:000"); SMPTE hours:minutes:
// seconds:frames; LOCK "locked" or "-"; KIND "TEXT" or "MCI"; TEXT with its control characters
// shown as blanks.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "cli/Commands.h"
#include "cli/SongIo.h"
#include "files/SongFiles.h"
#include "media/MarkerRows.h"
#include "song/Markers.h"
#include "song/SharedBlocks.h"
#include "song/TimeBase.h"

namespace velmora::cli {

namespace {

constexpr const char* kUsage =
    "usage: velmora-cli markers FILE [list | add POS TEXT [--mci] | move INDEX POS | "
    "delete INDEX | lock INDEX | unlock INDEX] [-o OUT]\n"
    "  POS is measure:beat:clock from 1 (9:1:0); INDEX from 1 as the list shows it\n";

constexpr std::size_t kMarkerTextChars = sizeof(MarkerRecord::Text) - 1;

int Fail(const std::string& why) {
    std::fprintf(stderr, "velmora-cli: %s\n", why.c_str());
    return 1;
}

std::optional<SongPosition> Position(const char* text) {
    const std::optional<MbcTime> mbc = ParseMbc(text);
    SongConductor conductor(Conductor());
    if (mbc)
        if (std::optional<SongPosition> at = PositionOfMbc(conductor, *mbc)) return at;
    std::fprintf(stderr,
                 "velmora-cli: %s is no position: measure 1-9999, a beat and a clock of it, "
                 "written as 9:1:0\n",
                 text);
    return std::nullopt;
}

// The index of the list's line number, or -1 with the reason printed.
int Index(const char* text) {
    const std::optional<int> n = ParseWholeNumber(text);
    if (n && *n >= 1 && *n <= MarkerCount()) return *n - 1;
    std::fprintf(stderr, "velmora-cli: the song has no marker %s (it has %d)\n", text,
                 MarkerCount());
    return -1;
}

void PrintMarkers() {
    for (int i = 0; i < MarkerCount(); ++i) {
        const MarkerRecord& m = *MarkerAt(i);
        // A text keeps to its line: its control characters (line ends, tabs) show as blanks.
        std::string text(m.Text, strnlen(m.Text, sizeof m.Text));
        for (char& c : text)
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';
        std::printf("%d\t%s\t%s\t%s\t%s\t%s\n", i + 1, MarkerPositionText(m).c_str(),
                    MarkerSmpteText(m).c_str(), m.Locked ? "locked" : "-",
                    std::string(MarkerKindText(m)).c_str(), text.c_str());
    }
}

// Runs the change the words name; 0 when it was made.
int Change(int argc, char** argv) {
    const std::string what = argv[0];
    if (what == "add" && (argc == 3 || (argc == 4 && std::strcmp(argv[3], "--mci") == 0))) {
        const std::optional<SongPosition> at = Position(argv[1]);
        if (!at) return 1;
        const std::string text = argv[2];
        // A longer text would be cut, and a cut command string is another command.
        if (text.size() > kMarkerTextChars)
            return Fail("a marker's text holds at most 95 characters");
        if (InsertMarker(at->Measure, at->Clock, text, argc == 4 ? kMciMarker : kTextMarker) < 0)
            return Fail(
                "the marker could not be added (the song holds 550 markers, or memory "
                "ran out)");
        return 0;
    }
    if (what == "move" && argc == 3) {
        const int index = Index(argv[1]);
        if (index < 0) return 1;
        const std::optional<SongPosition> at = Position(argv[2]);
        if (!at) return 1;
        return MoveMarker(index, at->Measure, at->Clock) ? 0 : Fail("the marker could not move");
    }
    if ((what == "delete" || what == "lock" || what == "unlock") && argc == 2) {
        const int index = Index(argv[1]);
        if (index < 0) return 1;
        if (what == "delete") {
            DeleteMarker(index);
        } else {
            MarkerAt(index)->Locked = what == "lock" ? 1 : 0;
            MarkersChanged();
        }
        return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
}

int RunMarkers(int argc, char** argv) {
    const char* out = nullptr;
    if (argc >= 2 && std::strcmp(argv[argc - 2], "-o") == 0) {
        out = argv[argc - 1];
        argc -= 2;
    }
    if (argc < 1) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const char* in = argv[0];
    const bool listOnly = argc == 1 || (argc == 2 && std::strcmp(argv[1], "list") == 0);
    if (out != nullptr) {
        if (SongFileOutcome same; OutputIsInput(in, out, same)) {
            for (const std::string& m : same.Messages) Fail(m);
            return 2;
        }
    }
    SongFileKind kind{};
    if (!LoadSong(in, kind)) return 1;
    if (!listOnly)
        if (const int status = Change(argc - 1, argv + 1); status != 0) return status;
    PrintMarkers();
    if (std::fflush(stdout) != 0) return 1;
    return out != nullptr ? SaveSongByExtension(out, kind, -1) : 0;
}

}  // namespace

const CommandRegistration kMarkers({"markers",
                                    "FILE [list | add POS TEXT [--mci] | move INDEX POS | "
                                    "delete INDEX | lock INDEX | unlock INDEX] [-o OUT]",
                                    "list a song's markers, or add, move, delete or lock one",
                                    RunMarkers});

}  // namespace velmora::cli
