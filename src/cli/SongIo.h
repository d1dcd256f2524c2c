#pragma once
// Reading the song a subcommand works on and writing it back, with the program's messages on
// stderr.
#include "files/SongFileKind.h"

namespace velmora::cli {

// Loads path into the current song; false after printing why not.
bool LoadSong(const char* path, SongFileKind& kind);
// Saves the current song to out, its kind by out's extension: MIDI format `format` (0 or 1;
// -1: a MIDI song keeps the format it was read in, other songs become format 1). The exit
// status: 0 saved, 1 the save failed, 2 the extension is none of ours.
int SaveSongByExtension(const char* out, SongFileKind loaded, int format);

}  // namespace velmora::cli
