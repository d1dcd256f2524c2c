#pragma once
// One line for the user about a file this library could not write (a WAV file, a capture log).
#include <string>

#include "platform/AtomicFile.h"

namespace velmora::midi {

std::string WriteErrorText(const std::string& path, FileError error);

}  // namespace velmora::midi
