// velmora-cli mci: runs media command strings one after another and prints the answer of each
// (waiting at the end while a device still plays), or lists the MCI markers of a song with when
// playback would send them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "cli/Commands.h"
#include "cli/SongIo.h"
#include "media/SendMci.h"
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

// While a device plays, the program waits for its end, so that what a command line starts is
// heard to its end.
void WaitForPlaying(const MciInterpreter& mci) {
    for (;;) {
        std::int64_t left = 0;
        for (const auto& [name, device] : mci.Devices())
            if (device.Mode == MciMode::Playing)
                left = std::max(left, device.EndMs - mci.PositionOf(device));
        if (left <= 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(left));
    }
}

int RunMci(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[0], "--dry-run") == 0) return DryRun(argv[1]);
    if (argc < 1) {
        std::fprintf(stderr,
                     "usage: velmora-cli mci \"COMMAND\" [\"COMMAND\"...] | mci --dry-run FILE\n");
        return 2;
    }
    MciInterpreter& mci = TheMciInterpreter();
    bool ok = true;
    for (int i = 0; i < argc; ++i) {
        const MciResult result = mci.Send(argv[i]);
        std::printf("code\t%d\n", static_cast<int>(result.Code));
        std::printf("return\t%s\n", result.ReturnText.c_str());
        std::printf("text\t%s\n", std::string(LoadText(MciTextId(result.Code))).c_str());
        ok = ok && result.Ok();
    }
    if (std::fflush(stdout) != 0) return 1;
    WaitForPlaying(mci);
    mci.CloseAll();
    return ok ? 0 : 1;
}

}  // namespace

const CommandRegistration kMci({"mci", "\"COMMAND\" [\"COMMAND\"...] | --dry-run FILE",
                                "run media commands, or list the MCI strings a song sends",
                                RunMci});

}  // namespace velmora::cli
