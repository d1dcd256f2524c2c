#pragma once
// Writes the current song as a native song file: the song header, the 65 track chunks each
// followed by its measures, the marker chunk and the notepad chunk.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "song/MarkerRecord.h"

namespace velmora {

// The whole file as bytes, named after path (the header carries the file's name).
std::vector<std::uint8_t> BuildNativeSongFile(const std::string& path,
                                              std::span<const MarkerRecord> markers);

// Builds and saves through an AtomicFile: a failure leaves an existing file as it was.
[[nodiscard]] FileError WriteNativeSong(const std::string& path,
                                        std::span<const MarkerRecord> markers);

}  // namespace velmora
