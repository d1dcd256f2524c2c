#pragma once
// Loading and saving the current song in any of its file kinds, with the program's messages.
// Callers show the messages (the desktop in its boxes, velmora-cli on stderr).
#include <string>
#include <vector>

#include "files/SongFileKind.h"
#include "platform/AtomicFile.h"

namespace velmora {

struct SongFileOutcome {
    bool Ok = false;
    SongFileKind Kind = SongFileKind::Native;
    std::vector<std::string> Messages;  // in the order they would be shown
};

// Reads path into the current song. On failure the song is cleared (a parked song's data is
// never touched) and Messages says why.
SongFileOutcome LoadSongFile(const std::string& path);

// Writes the current song to path as kind, through a temporary file renamed over path.
SongFileOutcome SaveSongFile(const std::string& path, SongFileKind kind);

// The whole content of a file; false with the reason when it cannot be read.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, FileError& error);

}  // namespace velmora
