#pragma once
// Start-up of the desktop program, the main loop and what follows it.
#include <string>

#include "resources/TextIds.h"

namespace velmora {

// The program: returns its exit code. 0 also when the program was running already and took the
// file of this start; -1 without a default printer; 2 for a command line it cannot read.
int Main(int argc, char** argv);

// Opens the song named on the command line (or handed over by a second start) beside the open
// songs; with play the transport starts once it loaded. False leaves the songs as they were.
bool OpenCommandLineFile(const std::string& path, bool play = false);

// Ties the song list to the windows: its questions become the desktop's boxes and dialogs, its
// changes reach the Transport's caption and the windows.
void ConnectSongList();

// Another song brings its own play position: after every change of the current song the
// transport's counters (the time among them) show where that song stands. After ConnectSongList.
class Transport;
void FollowSongChanges(Transport& transport);

// Later starts of the program reach this one through instance: a file they hand over opens as a
// song, and the main window comes to the front.
class InstanceServer;
void ConnectLaterStarts(InstanceServer& instance);

// The program's folder, with a trailing "/".
const std::string& ProgramDir();

// What the -o switch asked: the record and sync input ports stay closed.
bool NoMidiInput();

}  // namespace velmora
