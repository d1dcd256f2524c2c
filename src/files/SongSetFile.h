#pragma once
// Song set files (".vpl"): the songs of the Song Play List, one full path a line, each line ended
// by CR LF, no header and no count. Reading is bounded and forgiving of how the file was edited:
// lines may end in CR LF or LF alone, the last one may have no end, blank lines are passed over.
// A line too long for a file name or holding a control character is refused, never cut.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"

namespace velmora {

// The longest file name a line may hold, and the most songs and bytes a set file may hold.
inline constexpr std::size_t kSongSetLineChars = 4096;
inline constexpr std::size_t kSongSetSongs = 1000;
inline constexpr std::size_t kSongSetBytes = kSongSetSongs * (kSongSetLineChars + 2);

struct SongSetLines {
    std::vector<std::string> Names;  // as written, in the file's order
    std::vector<int> Refused;        // numbers (from 1) of the lines that hold no usable name
};

[[nodiscard]] SongSetLines ParseSongSet(std::string_view bytes);

// The file a line names: an absolute name as it is, any other relative to the set file's folder.
std::string SongSetEntryPath(const std::string& setFile, const std::string& name);

// The file's bytes for these paths: each followed by CR LF.
std::string SongSetText(const std::vector<std::string>& paths);
// Writes SongSetText through a temporary file renamed over the old one.
[[nodiscard]] FileError WriteSongSet(const std::string& path,
                                     const std::vector<std::string>& paths);

}  // namespace velmora
