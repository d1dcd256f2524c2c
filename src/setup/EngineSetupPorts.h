#pragma once
// The four assignments of MIDI Setup on the engine's ports: A and B on output devices, the
// record input and the sync input on input devices. Without MIDI input (the /n switch) the
// inputs stay closed.
#include <string>
#include <vector>

#include "setup/MidiSetup.h"

namespace velmora {

class EngineSetupPorts : public SetupPorts {
public:
    explicit EngineSetupPorts(bool midiInput = true) : midiInput_(midiInput) {}
    bool Test(int assignment, int device) override;
    bool Open(int assignment, int device) override;

private:
    bool midiInput_;
};

// The names of the engine's output and input devices, in their order.
std::vector<std::string> EngineOutputNames();
std::vector<std::string> EngineInputNames();

// Opens every assignment of the setup block, putting none in place of each that will not open;
// the assignments that failed, in order.
std::vector<int> OpenSetupPorts(SetupBlock& setup, SetupPorts& ports);

}  // namespace velmora
