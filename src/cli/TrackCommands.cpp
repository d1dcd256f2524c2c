// velmora-cli tracks and instruments: the Track Editor's rows of a song, and the device
// definitions with their program names. The definitions are those of the configuration folder
// ($XDG_CONFIG_HOME/velmora/DEVICES), made with the shipped two on first use.
#include <cstdio>
#include <string>

#include "cli/Commands.h"
#include "files/SongFiles.h"
#include "setup/DeviceListing.h"
#include "setup/ShippedDevices.h"
#include "song/TimeBase.h"
#include "tracks/TrackListing.h"

namespace velmora::cli {

namespace {

int RunTracks(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: velmora-cli tracks FILE\n");
        return 2;
    }
    const SongFileOutcome outcome = LoadSongFile(argv[0]);
    for (const std::string& m : outcome.Messages)
        std::fprintf(stderr, "velmora-cli: %s\n", m.c_str());
    if (!outcome.Ok) return 1;
    PrintTrackList(stdout, ProgramDevices());
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int RunInstruments(int argc, char** argv) {
    const std::string what = argc >= 1 ? argv[0] : "list";
    if (what == "list" && argc <= 1) {
        PrintDeviceList(stdout, ProgramDevices());
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (what == "show" && argc == 2) {
        const std::optional<int> slot = ParseWholeNumber(argv[1]);
        if (!slot || !PrintDevicePrograms(stdout, ProgramDevices(), *slot)) {
            std::fprintf(stderr, "velmora-cli: no device definition in slot %s\n", argv[1]);
            return 1;
        }
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    std::fprintf(stderr, "usage: velmora-cli instruments [list | show SLOT]\n");
    return 2;
}

const CommandRegistration kTracks(
    {"tracks", "FILE", "the tracks with their switches, channel, port, program and data",
     &RunTracks});
const CommandRegistration kInstruments({"instruments", "[list | show SLOT]",
                                        "the device definitions, or the program names of one",
                                        &RunInstruments});

}  // namespace

}  // namespace velmora::cli
