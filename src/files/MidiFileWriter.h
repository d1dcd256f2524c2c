#pragma once
// Writes the current song as a Standard MIDI File of format 0 or 1, plain or wrapped in a RIFF
// "RMID" form, at 240 clocks per quarter note so that delta times are song clocks.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "song/MarkerRecord.h"

namespace velmora {

// The whole file as bytes. The transport must be stopped (the song is walked directly).
std::vector<std::uint8_t> BuildMidiFile(int format, bool riff,
                                        std::span<const MarkerRecord> markers);

// Builds and saves through an AtomicFile: a failure leaves an existing file as it was.
[[nodiscard]] FileError WriteMidiSong(const std::string& path, int format, bool riff,
                                      std::span<const MarkerRecord> markers);

}  // namespace velmora
