/*
 * Keeps one header and one notepad text for the whole program, each built on first use and changed
 * through the returned reference.
 */
#include "files/CurrentSong.h"

#include <cstring>

#include "files/TextEncoding.h"

namespace velmora {

SongHeader& CurrentSongHeader() {
    static SongHeader header = NewSongHeader();
    return header;
}

std::string& CurrentNotepadText() {
    static std::string text;
    return text;
}

void SetSongNameFromPath(SongHeader& header, const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    // A path without a slash is taken whole; "songs/a.mid" gives "a.mid", extension included.
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    CopyUtf8ToField(header.Name, sizeof header.Name, name);
}

}  // namespace velmora
