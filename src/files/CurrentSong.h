#pragma once
// The song-wide values of the song being edited that the song files carry besides its tracks:
// its header and its notepad text. An open song that is not current keeps copies of these.
#include <string>

#include "files/SongHeader.h"

namespace velmora {

inline constexpr std::size_t kNotepadBufferSize = 8160;  // text and its terminating zero

SongHeader& CurrentSongHeader();
std::string& CurrentNotepadText();  // at most kNotepadBufferSize - 1 bytes

// Sets the header's name from a path: the file name without its folder, cut to fit 31 bytes.
void SetSongNameFromPath(SongHeader& header, const std::string& path);

}  // namespace velmora
