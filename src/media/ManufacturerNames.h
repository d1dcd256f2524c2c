#pragma once
// The names of MIDI manufacturers by their one-byte ID, as the sysex librarian writes them into
// its memo: texts 0-81 of the string table, and " ID# " with a blank and the decimal ID above.
#include <string>

namespace velmora {

std::string ManufacturerName(int id);

}  // namespace velmora
