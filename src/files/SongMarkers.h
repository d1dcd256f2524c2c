#pragma once
// Gives a song just cleared (ClearSong) the marker list read from its file.
#include <span>

#include "song/MarkerRecord.h"

namespace velmora {

// The markers must be sorted by measure and clock; more than 550 are cut. The song's previous
// array is not freed: after ClearSong it belongs to the song it was parked with, or was freed.
// False when the heap has no room for them (the song then has no markers).
bool InstallSongMarkers(std::span<const MarkerRecord> markers);
// The song's markers as they are now.
std::span<const MarkerRecord> SongMarkers();

}  // namespace velmora
