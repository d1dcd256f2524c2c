/*
 * Turns the bytes of a set file into song names, and a list of paths back into such bytes. Parsing
 * works on memory alone and reports unusable lines by number, so one of them does not lose the
 * rest. Names come out as written; SongSetEntryPath makes paths of them in a separate step.
 */
#include "files/SongSetFile.h"

#include <algorithm>

#include "files/SongPaths.h"

namespace velmora {

namespace {

bool HoldsControlCharacter(std::string_view line) {
    return std::any_of(line.begin(), line.end(), [](char c) {
        // Without the cast a signed char would make UTF-8 bytes from 0x80 up negative, hence below
        // 0x20, and accented names would be refused.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

bool IsBlank(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

}  // namespace

SongSetLines ParseSongSet(std::string_view bytes) {
    SongSetLines out;
    int number = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Blank lines count too, so a refused number matches the line a text editor shows.
        ++number;
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (IsBlank(line)) continue;
        // Once the list is full, further lines that are not blank are refused by number.
        if (line.size() > kSongSetLineChars || HoldsControlCharacter(line) ||
            out.Names.size() >= kSongSetSongs) {
            out.Refused.push_back(number);
            continue;
        }
        out.Names.emplace_back(line);
    }
    return out;
}

std::string SongSetEntryPath(const std::string& setFile, const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    const std::string folder = FolderOf(setFile);
    return folder.empty() ? name : JoinPath(folder, name);
}

std::string SongSetText(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) {
        text += path;
        text += "\r\n";
    }
    return text;
}

FileError WriteSongSet(const std::string& path, const std::vector<std::string>& paths) {
    const std::string text = SongSetText(paths);
    return WriteFileAtomically(path, text.data(), text.size());
}

}  // namespace velmora
