#pragma once
// The File commands over the open songs: New, Open, Close, Close All, Save, Save As, Revert to
// saved, and the opening of dropped files and of the file named on the command line. Every
// question goes through the SongQuestions; every command that replaces or frees the current song
// is refused while the transport plays.
#include <string>
#include <vector>

#include "files/SongSlots.h"
#include "platform/AtomicFile.h"

namespace velmora {

// A new untitled song "Untitled<n>" becomes current.
bool NewSong();
// The Open dialog, then OpenSongByName.
bool OpenFileDialog();
bool OpenSongByName(const std::string& path);
// Each file in order: a song set file is refused (message 119), the others open as songs.
void OpenDroppedFiles(const std::vector<std::string>& paths);
// The file named on the command line (any name the file system allows), opened beside the
// songs already open (the untouched start-up song gives way to it, as to an Open); with play,
// the transport starts once it loaded.
bool OpenFromCommandLine(const std::string& path, bool play = false);

// Closes the current song, asking to save it when ask is set and it has changes. False when the
// song stays open (the user cancelled, or its save failed or was cancelled).
bool CloseCurrentSong(bool ask = true);

enum class AfterCloseAll {
    NewSong,  // the Close All command: a new untitled song follows
    Nothing,  // leaving the program, or a song set that opens its own songs next
};
// Closes every song from the first, asking for each changed one. False when the user cancelled
// or a save did not succeed: that song and the ones after it stay open.
bool CloseAllSongs(AfterCloseAll after = AfterCloseAll::NewSong);

bool SaveSong();
bool SaveSongAs();
bool RevertSong();

// The file error report for a failed read or write of a song file.
void ReportFileError(FileError error, bool saving);

// Save As types and file kinds.
int KindOfSaveType(SaveType type);
SaveType SaveTypeOfKind(int kind);
const char* ExtensionOfSaveType(SaveType type);  // ".vsg", ".mid" or ".rmi"

// Whether the current song may be saved (it has changes and a file): the Save and Revert items.
bool CurrentSongSavable();

inline constexpr std::int64_t kLowMemoryWarning = 200000;

}  // namespace velmora
