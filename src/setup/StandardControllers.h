#pragma once
// The names of the controllers whose use the MIDI standard defines (7 "Volume", 64 "Sustain
// Pedal" ...), as the shipped device definitions name them.
#include <string_view>

namespace velmora {

// Empty for a controller without a defined use.
std::string_view StandardControllerName(int controller);

}  // namespace velmora
