#pragma once
// Reading files named from outside (the command line, a dialog, a drop, a second start): only
// regular files are opened, and opening never waits, so a folder, a named pipe, a socket or a
// device is refused at once with its own reason instead of hanging the program.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"

namespace velmora {

// The whole content of a regular file. A file that grows while it is read is read on.
[[nodiscard]] FileError ReadRegularFile(const std::string& path, std::vector<std::uint8_t>& bytes);
// Whether path names a regular file that can be opened for reading, without reading it.
FileError CheckRegularFile(const std::string& path);
// The first bytes of a regular file (fewer when it is shorter).
[[nodiscard]] FileError ReadFileStart(const std::string& path, std::size_t count,
                                      std::vector<std::uint8_t>& bytes);

}  // namespace velmora
