#include "files/CurrentSong.h"

#include <cstring>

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
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::memset(header.Name, 0, sizeof header.Name);
    std::memcpy(header.Name, name.data(), std::min(name.size(), sizeof header.Name - 1));
}

}  // namespace velmora
