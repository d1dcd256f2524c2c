// velmora-cli devices: the MIDI output and input devices with the indices the program stores.
#include <cstdio>

#include "cli/Commands.h"
#include "platform/midi/MidiDeviceList.h"

namespace {

int RunDevices(int argc, char**) {
    if (argc != 0) {
        std::fprintf(stderr, "velmora-cli devices: takes no arguments\n");
        return 2;
    }
    velmora::midi::MidiDeviceOptions options;
    options.synthAudio = false;  // listing opens nothing
    const velmora::midi::MidiDeviceList devices(options);
    std::fputs(velmora::midi::DescribeDevices(devices).c_str(), stdout);
    return 0;
}

const velmora::cli::CommandRegistration reg({"devices", "", "list the MIDI output and input devices", &RunDevices});

}  // namespace
