#pragma once
// The open songs. One of them is current: its track table, header, marker array and notepad text
// are the live ones the engine and the windows work on. The others are parked in a SongSlot of
// their own while their measure blocks stay where they are in the song heap.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/KeptEvents.h"
#include "files/SongHeader.h"
#include "resources/TextIds.h"
#include "song/SongState.h"
#include "song/TrackRecord.h"

namespace velmora {

inline constexpr int kFirstSongItem = 7000;  // Songs menu item of song n is 7000 + n

struct SongSlot {
    std::string Path;   // the song's file; for a song never saved, the song folder + its title
    std::string Title;  // file name without folder (Untitled3, song.vsg)
    int Kind = 2;       // file kind that chooses the writer on Save (0-4)
    bool HasFile = false;
    // Parked copies, stale while the song is current.
    std::array<TrackRecord, kTrackTableRecords> ParkedTable{};
    SongHeader ParkedHeader{};
    SongState ParkedState;
    std::string ParkedNotepad;
    std::vector<KeptEvent> ParkedKeptEvents;
};
// NOLINTBEGIN(readability-magic-numbers): the byte map of the record as stored
static_assert(sizeof(SongSlot::ParkedTable) == 4224);
// NOLINTEND(readability-magic-numbers)

// What the songs ask of the user. The desktop answers with its boxes and dialogs; tests script
// the answers.
enum class SaveAnswer { Yes, No, Cancel };
enum class CloseAllAnswer { Yes, No, Cancel, IgnoreAll };

// Save As: the types of the save dialog in their order.
enum class SaveType { Native = 0, Midi1 = 1, Midi0 = 2, Riff1 = 3, Riff0 = 4 };

struct SaveAsRequest {
    std::string Directory;
    std::string InitialName;  // the song's title when it has a file, else "*.VSG"
    SaveType Type = SaveType::Native;
};
struct SaveAsChoice {
    std::string Path;
    SaveType Type = SaveType::Native;
};
// An export's save dialog: one type of file, its title and filter table from the string table.
struct ExportRequest {
    std::string Directory;
    std::string InitialName;
    int TitleText = 0;
    int FiltersText = 0;
};
struct OpenRequest {
    std::string Directory;
    int FilterIndex = 1;  // 1-based, as the filter list of the Open dialog counts
};
struct OpenChoice {
    std::string Path;
    int FilterIndex = 1;
};

class SongQuestions {
public:
    virtual ~SongQuestions() = default;
    virtual void Message(const std::string& caption, const std::string& text) = 0;
    // "Do you want to save changes to: <path> before closing?" (Yes, No, Cancel).
    virtual SaveAnswer AskSaveChanges(const std::string& caption, const std::string& text) = 0;
    // The Close All dialog for one changed song.
    virtual CloseAllAnswer AskCloseAll(const std::string& songName) = 0;
    virtual bool AskOkCancel(const std::string& caption, const std::string& text) = 0;
    // The file dialogs; nothing when the user cancelled.
    virtual std::optional<OpenChoice> AskOpenPath(const OpenRequest& request) = 0;
    virtual std::optional<SaveAsChoice> AskSaveAsPath(const SaveAsRequest& request) = 0;
    // The path typed; the dialog asks before it names an existing file, as Save As does.
    virtual std::optional<std::string> AskExportPath(const ExportRequest& request) = 0;
};

// What the rest of the program does when the songs change; each left empty does nothing.
struct SongListHooks {
    std::function<void()> SongsChanged;       // Songs menu, Close item, titles, play list
    std::function<void()> RedrawSongWindows;  // a parked song came back
    std::function<void()> SyncNotepadText;    // the notepad window's text into the song
    std::function<void()> ShowNotepadText;    // the song's notepad text into the window
    std::function<void()> ScanMciAliases;     // after a song was opened
    std::function<void()> StartPlayback;      // a command-line song asked to play
};

struct OpenSongList {
    std::vector<std::unique_ptr<SongSlot>> Slots;  // in the order of the Songs menu
    int Current = -1;
    int UntitledCounter = 1;
    bool StartupReplaceable = true;  // the untouched first song gives way to the first open
    std::string LastDirectory;       // where the next file dialog starts
    int LastOpenFilter = 1;
    std::string SongDirectory;  // folder of untitled songs' paths
    bool LowMemoryWarningArmed = true;
};

OpenSongList& OpenSongs();
SongSlot* CurrentSlot();  // null only before the first song exists
int SongCount();

void SetSongQuestions(SongQuestions* questions);
SongQuestions* CurrentSongQuestions();
SongListHooks& SongHooksOfList();

// Shows a message through the questions (caption 431 "Error !" unless given).
void SongMessage(const std::string& text, const std::string& caption = {});
// A message that tells how things stand rather than that something failed: captioned with the
// program's name.
void SongNotice(const std::string& text);

// The guard of every operation that replaces or frees the current song: while the engine plays
// or records from it, the operation is refused with a message and false is returned.
bool SongsMayChange(int messageText);

// Copies the live song into the slot, and back.
void ParkSong(SongSlot& slot);
void RestoreSong(SongSlot& slot);
// Appends a slot for the live song (already in place) and makes it current. False when there is
// no memory for it (messages 128 and 131 shown); the song is then not added.
bool AddSlot(const std::string& path, const std::string& title, int kind, bool hasFile);
// Makes song index current, parking the current one first. False with message 129 when there is
// no such song, or while the transport plays (message 96).
bool SwitchToSong(int index);
// Frees the measure blocks, markers and notepad of a parked slot (not the current one); the live
// song is kept.
void FreeParkedSong(SongSlot& slot);
// Frees every song without asking and forgets the list (end of the program, tests).
void DiscardAllSongs();

}  // namespace velmora
