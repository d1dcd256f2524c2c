// velmora-cli mci: runs one media command string and prints its answer, or lists the MCI
// markers of a song with when playback would send them.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/Commands.h"
#include "cli/SongIo.h"
#include "platform/mci/MciInterpreter.h"
#include "resources/StringTable.h"
#include "song/MarkerRecord.h"
#include "song/Markers.h"
#include "song/MeasureTimeline.h"
#include "song/SharedBlocks.h"

namespace velmora::cli {

namespace {

// One line per MCI marker: its position as measure:beat:clock (from 1), the seconds from the
// song's start, and the string.
int DryRun(const char* path) {
    SongFileKind kind{};
    if (!LoadSong(path, kind)) return 1;
    SongConductor conductor(Conductor());
    MeasureTimeline timeline(conductor);
    for (int i = 0; i < MarkerCount(); ++i) {
        const MarkerRecord* m = MarkerAt(i);
        if (m == nullptr || m->Kind != kMciMarker) continue;
        const double seconds = timeline.SecondsAt(SongPosition{m->Measure, m->Clock});
        std::printf("%04d:%02d:%03d\t%.3f\t%.*s\n", m->Measure + 1, m->Beat + 1, m->BeatClock,
                    seconds, static_cast<int>(strnlen(m->Text, sizeof m->Text)), m->Text);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int RunMci(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[0], "--dry-run") == 0) return DryRun(argv[1]);
    if (argc != 1) {
        std::fprintf(stderr, "usage: velmora-cli mci \"COMMAND\" | mci --dry-run FILE\n");
        return 2;
    }
    MciInterpreter mci;
    const MciResult result = mci.Send(argv[0]);
    std::printf("code\t%d\n", static_cast<int>(result.Code));
    std::printf("return\t%s\n", result.ReturnText.c_str());
    std::printf("text\t%s\n", std::string(LoadText(MciTextId(result.Code))).c_str());
    if (std::fflush(stdout) != 0) return 1;
    return result.Ok() ? 0 : 1;
}

}  // namespace

const CommandRegistration kMci({"mci", "\"COMMAND\" | --dry-run FILE",
                                "run one media command, or list the MCI strings a song sends",
                                RunMci});

}  // namespace velmora::cli
