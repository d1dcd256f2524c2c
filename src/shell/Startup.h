#pragma once
// Start-up of the desktop program, the main loop and what follows it.
#include <string>

namespace velmora {

// The program: returns its exit code. 0 also when the program was running already and took the
// file of this start; -1 without a default printer; 2 for a command line it cannot read.
int Main(int argc, char** argv);

// Opens the song named on the command line (or handed over by a second start). False leaves
// the new song.
bool OpenCommandLineFile(const std::string& path);

inline constexpr int kTextWildcardInName = 109;  // "* or ? not allowed in file name."
// "Velmora does not support the song format, or the song was bad, that was passed on the
// command line."
inline constexpr int kTextUnknownSongFormat = 241;

// Loads a song file named on the command line into the current song, with the start-up's
// messages; used until the song list's own opening is installed in ShellCalls::OpenSong.
bool LoadCommandLineSong(const std::string& path);

// The program's folder, with a trailing "/".
const std::string& ProgramDir();

// What the -o switch asked: the record and sync input ports stay closed.
bool NoMidiInput();

}  // namespace velmora
