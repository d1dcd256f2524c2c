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
    // The file ended early: the song holds what could be read and counts as changed, so that
    // closing it asks before it can replace the whole file.
    bool Truncated = false;
};

// Reads path into the current song, and Messages says what went wrong. A file that cannot be
// read, is not a song or is damaged is refused before the song is touched. A file that runs out
// of memory while loading leaves the song cleared (a native file) or holding what fit (a MIDI
// file). The caller parks the current song first when it must be kept.
[[nodiscard]] SongFileOutcome LoadSongFile(const std::string& path);

// Writes the current song to path as kind, through a temporary file renamed over path.
[[nodiscard]] SongFileOutcome SaveSongFile(const std::string& path, SongFileKind kind);

// The output a command writes must not be the song file it read: refused with message 2506.
bool OutputIsInput(const std::string& input, const std::string& output, SongFileOutcome& out);

// The whole content of a file; false with the reason when it cannot be read.
[[nodiscard]] bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes,
                                 FileError& error);

}  // namespace velmora
