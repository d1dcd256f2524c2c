// velmora-cli devices: the MIDI output and input devices with the indices the program stores.
#include <cstdio>
#include <string>

#include "cli/Commands.h"
#include "platform/midi/MidiDeviceList.h"
#include "platform/midi/SoundFontSearch.h"
#include "platform/midi/SynthOutput.h"

namespace {

int RunDevices(int argc, char**) {
    if (argc != 0) {
        std::fprintf(stderr, "velmora-cli devices: takes no arguments\n");
        return 2;
    }
    velmora::midi::MidiDeviceOptions options;
    options.synthAudio = false;  // listing opens nothing
    // Built with the synth's audio turned off, so the list can be made without starting sound
    // output.
    const velmora::midi::MidiDeviceList devices(options);
    std::fputs(velmora::midi::DescribeDevices(devices).c_str(), stdout);
    std::string error;
    // An empty result means no SoundFont was found. The reason goes to stderr and the exit code
    // stays 0, so the list on stdout can still be used by a script.
    if (velmora::midi::FindSoundFont("", &error).empty()) {
        std::fprintf(stderr, "%s: %s\n", velmora::midi::kSynthName, error.c_str());
    }
    return 0;
}

const velmora::cli::CommandRegistration reg({"devices", "",
                                             "list the MIDI output and input devices",
                                             &RunDevices});

}  // namespace
