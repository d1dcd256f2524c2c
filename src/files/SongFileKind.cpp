/*
 * Tells the kinds of song file apart in two separate ways: by their first bytes when reading, and
 * by the name's extension when a kind must be chosen for writing.
 */
#include "files/SongFileKind.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/RegularFile.h"

namespace velmora {

int DetectSongFileKind(std::span<const std::uint8_t> b) {
    // This length check covers the four-byte compares and b[9] below, so a 13-byte file gives -1
    // even when it starts with "MThd".
    if (b.size() < kDetectBytes) return kDetectUnreadable;
    // The format is a big-endian word at bytes 8 and 9, and its low byte is returned unfiltered. A
    // format 2 file therefore gives 2, the same value as kDetectNative, and a caller must look at
    // the tag to tell them apart.
    if (std::memcmp(b.data(), "MThd", 4) == 0) return b[9];
    if (b[0] == 'R' && b[1] == 'O' && b[2] == 0 && b[3] == 0) return kDetectNative;
    if (std::memcmp(b.data(), "SCOR", 4) == 0) return kDetectScor;
    if (std::memcmp(b.data(), "RIFF", 4) == 0) return kDetectRiff;
    return kDetectUnreadable;
}

int DetectSongFileKind(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (ReadFileStart(path, kDetectBytes, bytes) != FileError::None) return kDetectUnreadable;
    return DetectSongFileKind(bytes);
}

bool KindFromExtension(const std::string& path, int midiFormat, SongFileKind& kind) {
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: in "/a.b/song" the dot is at 2 and the
    // slash at 4, so there is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    bool format1 = midiFormat != 0;
    if (ext == "vsg") {
        kind = SongFileKind::Native;
    } else if (ext == "mid" || ext == "mff" || ext == "midi") {
        kind = format1 ? SongFileKind::Midi1 : SongFileKind::Midi0;
    } else if (ext == "rmi") {
        kind = format1 ? SongFileKind::Riff1 : SongFileKind::Riff0;
    } else {
        return false;
    }
    return true;
}

const char* SongFileKindName(SongFileKind kind) {
    switch (kind) {
        case SongFileKind::Midi0:
            return "MIDI file, format 0";
        case SongFileKind::Midi1:
            return "MIDI file, format 1";
        case SongFileKind::Native:
            return "song file";
        case SongFileKind::Riff0:
            return "RIFF MIDI file, format 0";
        case SongFileKind::Riff1:
            return "RIFF MIDI file, format 1";
    }
    return "unknown";
}

}  // namespace velmora
