#pragma once
// Reads a native song file into the current song.
#include <cstdint>
#include <span>

#include "files/NativeSongImage.h"

namespace velmora {

// Checks the whole file first (ReadNativeSongImage); only a sound file clears the song (without
// freeing the parked song's data) and fills it. With NoMemory the song keeps what fit, with
// every count matching its list.
[[nodiscard]] NativeReadResult ReadNativeSong(std::span<const std::uint8_t> bytes,
                                              NativeSongImage& image);

// The song memory a load takes beyond the file's own bytes.
inline constexpr std::int64_t kSongLoadOverhead = 4473;
// Free memory the song needs before it is loaded, as the open command checks it.
std::int64_t NativeSongMemoryNeeded(std::size_t fileSize, const SongHeader& header);

}  // namespace velmora
