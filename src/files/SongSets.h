#pragma once
// The song set commands over the open songs: Open Song Set (Songs 451, the dialog's "Open
// Set") closes every song and opens those the set file names; Save Song Set (452, "Save Set")
// writes the open songs that have a file. The set state tells the play list's caption and
// whether opening another set asks to save this one first.
#include <functional>
#include <optional>
#include <string>

namespace velmora {

enum class SongSetState {
    Changed = 0,  // the song list changed since the set was opened or saved
    Opening = 1,  // a set is being opened
    Saved = 2,    // the song list is the set file's
    None = 3,     // no set file
};

struct SongSet {
    std::string Path;  // the set file; empty with no set
    SongSetState State = SongSetState::None;
    int SongsSeen = -1;  // the song count when the set was opened or saved
};

SongSet& TheSongSet();
// "Song Play List - " and the set file's name, or "None".
std::string PlayListCaption();

// The set file dialogs: the chosen path, or nothing when cancelled.
struct SongSetDialogs {
    std::function<std::optional<std::string>(const std::string& folder)> AskOpenSet;
    std::function<std::optional<std::string>(const std::string& folder,
                                             const std::string& initialName)>
        AskSaveSet;
};

// The whole command: asks to save a changed set (133), then the file dialog, then
// OpenSongSetFile. False when nothing was opened.
bool OpenSongSet(const SongSetDialogs& dialogs);
// Closes every song (asking for changed ones) and opens the songs the set file names, each
// name relative to the set file's folder unless it is absolute; a song that cannot be opened is
// left out with its message. With none opened a new untitled song follows. False when the set
// file could not be read or closing the songs was cancelled.
bool OpenSongSetFile(const std::string& path);

// The Save As dialog for set files, then SaveSongSetFile.
bool SaveSongSet(const SongSetDialogs& dialogs);
// Writes the songs with a file in list order (through a temporary file); on failure message 126
// with the path, and the set state stays as it was.
bool SaveSongSetFile(const std::string& path);

// The play list's move: song `from` is taken out and put before the song at `before` (at the end
// when `before` lies beyond the last song). The current song stays current at its new place,
// unless the first song changed: then the first song becomes current. The set counts as changed.
// False (nothing moved) while the transport plays or for an index outside the list.
bool MoveSongInList(int from, int before);

// A song was added or closed (the song list changed): a set that was opened or saved counts as
// changed. Moving a song in the list always does.
void SongSetListChanged();
void SongSetSongMoved();

}  // namespace velmora
