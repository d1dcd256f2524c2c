#include "files/FileCommands.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "files/CurrentSong.h"
#include "files/FileErrorReport.h"
#include "files/KeptEvents.h"
#include "files/SaveAsTarget.h"
#include "files/SongFileKind.h"
#include "files/SongFiles.h"
#include "files/SongPaths.h"
#include "platform/RegularFile.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "song/ClearSong.h"
#include "song/Heap.h"
#include "song/Markers.h"
#include "song/SharedBlocks.h"
#include "song/SongState.h"

namespace velmora {

namespace {

std::string Text(int id) {
    return std::string(LoadText(id));
}

void Call(const std::function<void()>& hook) {
    if (hook) hook();
}

void SongsChanged() {
    Call(SongHooksOfList().SongsChanged);
}

bool AlreadyOpen(const std::string& path, const SongSlot* except) {
    for (const auto& slot : OpenSongs().Slots) {
        if (slot.get() != except && slot->HasFile && SamePath(slot->Path, path)) return true;
    }
    return false;
}

// The checks before a file is read: it is a regular file that opens. A folder, a pipe, a
// socket or a device is refused with its own reason, at once (opening never waits). Any size
// is read that memory allows: the memory estimate decides.
bool CheckReadable(const std::string& path) {
    const FileError error = CheckRegularFile(path);
    switch (error) {
        case FileError::None:
            return true;
        case FileError::NotFound:
            SongMessage(Text(kTextErrorOpening) + path, Text(kTextDoesFileExist));
            return false;
        default:
            SongMessage(FileErrorReport(false, error));
            return false;
    }
}

// Why a regular file is no song: it is empty, or starts like no song or MIDI file.
std::string WhyNoSong(const std::string& path) {
    std::vector<std::uint8_t> start;
    (void)ReadFileStart(path, 1, start);  // a file that cannot be read shows as empty
    return "\n" + Text(start.empty() ? kTextFileEmpty : kTextNeitherSongNorMidi);
}

void WarnOnLowMemory() {
    OpenSongList& list = OpenSongs();
    if (AvailableMemory() < kLowMemoryWarning) {
        if (list.LowMemoryWarningArmed) {
            SongMessage(Text(kTextFreeMemoryLow));
            list.LowMemoryWarningArmed = false;
        }
    } else {
        list.LowMemoryWarningArmed = true;
    }
}

// Empties the live song for a file to be read into it; the current song was parked before.
void PrepareLiveSongForLoad() {
    ClearSong(false);
    CurrentSongHeader() = NewSongHeader();
    CurrentNotepadText().clear();
    CurrentKeptEvents().clear();
}

// After a failed read: frees what the reader left and brings the parked song back.
void UndoFailedLoad(SongSlot* previous) {
    ClearSong(true);
    CurrentNotepadText().clear();
    CurrentKeptEvents().clear();
    CurrentSongHeader() = NewSongHeader();
    if (previous) RestoreSong(*previous);
    SongsChanged();
}

// Reads path as a new song beside the open ones and makes it current. The current song is
// parked first and comes back unchanged when the file cannot be read.
bool LoadAsNewSong(const std::string& path, bool mayReplaceStartup) {
    OpenSongList& list = OpenSongs();
    SongSlot* previous = CurrentSlot();
    if (previous) ParkSong(*previous);
    // Text typed into its notepad counts as a change even where it did not mark the song.
    const bool replaceStartup = mayReplaceStartup && list.StartupReplaceable && previous &&
                                !previous->HasFile && !SongModified() &&
                                previous->ParkedNotepad.empty();
    PrepareLiveSongForLoad();
    const SongFileOutcome outcome = LoadSongFile(path);
    for (const std::string& message : outcome.Messages) SongMessage(message);
    if (!outcome.Ok) {
        UndoFailedLoad(previous);
        return false;
    }
    CurrentSongState().Modified = outcome.Truncated;
    if (!AddSlot(ResolvedPath(path), FileNameOf(path), static_cast<int>(outcome.Kind), true)) {
        UndoFailedLoad(previous);
        return false;
    }
    list.StartupReplaceable = false;
    if (replaceStartup) {
        for (std::size_t i = 0; i < list.Slots.size(); ++i) {
            if (list.Slots[i].get() != previous) continue;
            FreeParkedSong(*previous);
            list.Slots.erase(list.Slots.begin() + static_cast<std::ptrdiff_t>(i));
            list.Current = static_cast<int>(list.Slots.size()) - 1;
            SongsChanged();
            break;
        }
    }
    // The song's own notes come into the Notepad, or it is emptied.
    Call(SongHooksOfList().ShowNotepadText);
    Call(SongHooksOfList().ScanMciAliases);
    WarnOnLowMemory();
    return true;
}

// Frees the live song and drops its slot; the neighbour becomes current.
void DropCurrentSong() {
    OpenSongList& list = OpenSongs();
    const int index = list.Current;
    ClearSong(true);
    CurrentNotepadText().clear();
    CurrentKeptEvents().clear();
    list.Slots.erase(list.Slots.begin() + index);
    if (list.Slots.empty()) {
        list.Current = -1;
        return;
    }
    list.Current = index == 0 ? 0 : index - 1;
    RestoreSong(*list.Slots[static_cast<std::size_t>(list.Current)]);
}

std::string SongNameOf(const SongSlot& slot) {
    const SongHeader& header = CurrentSongHeader();
    const std::size_t length = strnlen(header.Name, sizeof header.Name);
    return length ? std::string(header.Name, length) : slot.Title;
}

}  // namespace

int KindOfSaveType(SaveType type) {
    switch (type) {
        case SaveType::Midi1:
            return static_cast<int>(SongFileKind::Midi1);
        case SaveType::Midi0:
            return static_cast<int>(SongFileKind::Midi0);
        case SaveType::Riff1:
            return static_cast<int>(SongFileKind::Riff1);
        case SaveType::Riff0:
            return static_cast<int>(SongFileKind::Riff0);
        case SaveType::Native:
            break;
    }
    return static_cast<int>(SongFileKind::Native);
}

SaveType SaveTypeOfKind(int kind) {
    switch (kind) {
        case 0:
            return SaveType::Midi0;
        case 1:
            return SaveType::Midi1;
        case 3:
            return SaveType::Riff0;
        case 4:
            return SaveType::Riff1;
        default:
            return SaveType::Native;
    }
}

const char* ExtensionOfSaveType(SaveType type) {
    switch (type) {
        case SaveType::Midi1:
        case SaveType::Midi0:
            return ".mid";
        case SaveType::Riff1:
        case SaveType::Riff0:
            return ".rmi";
        case SaveType::Native:
            break;
    }
    return ".vsg";
}

bool CurrentSongSavable() {
    const SongSlot* slot = CurrentSlot();
    return slot && slot->HasFile && SongModified();
}

bool NewSong() {
    if (!SongsMayChange(kTextStopBeforeReplacing)) return false;
    OpenSongList& list = OpenSongs();
    if (SongSlot* current = CurrentSlot()) ParkSong(*current);
    ClearSong(false);
    SongHeader& header = CurrentSongHeader();
    header = NewSongHeader();
    header.ArmedTracks = 1;
    char title[32];
    std::snprintf(title, sizeof title, "Untitled%d", list.UntitledCounter);
    ++list.UntitledCounter;
    SetSongNameFromPath(header, title);
    CurrentNotepadText().clear();
    CurrentKeptEvents().clear();
    GetTrackTable()[0].Flags = kTrackRecord;
    CurrentSongState().RecordEnabledTracks = 1;
    CurrentSongState().Loaded = true;
    PublishMarkerList();
    if (!AddSlot(JoinPath(list.SongDirectory, title), title, static_cast<int>(SongFileKind::Native),
                 false)) {
        UndoFailedLoad(CurrentSlot());
        return false;
    }
    Call(SongHooksOfList().ShowNotepadText);
    return true;
}

bool OpenFileDialog() {
    if (!SongsMayChange(kTextStopBeforeReplacing)) return false;
    SongQuestions* questions = CurrentSongQuestions();
    if (!questions) return false;
    OpenSongList& list = OpenSongs();
    const std::optional<OpenChoice> choice =
        questions->AskOpenPath(OpenRequest{list.LastDirectory, list.LastOpenFilter});
    if (!choice) return false;
    list.LastOpenFilter = choice->FilterIndex;
    return OpenSongByName(choice->Path);
}

bool OpenSongByName(const std::string& path) {
    if (!SongsMayChange(kTextStopBeforeReplacing)) return false;
    OpenSongList& list = OpenSongs();
    list.LastDirectory = FolderOf(ResolvedPath(path));
    if (AlreadyOpen(path, nullptr)) {
        SongNotice(Text(kTextTheFileNamed) + path + Text(kTextAlreadyOpen));
        return false;
    }
    if (!CheckReadable(path)) return false;
    if (DetectSongFileKind(path) == kDetectUnreadable) {
        SongMessage(Text(kTextProblemReading) + path + WhyNoSong(path));
        return false;
    }
    return LoadAsNewSong(path, true);
}

void OpenDroppedFiles(const std::vector<std::string>& paths) {
    if (paths.empty() || !SongsMayChange(kTextStopBeforeReplacing)) return;
    for (const std::string& path : paths) {
        if (ExtensionIs(path, "vpl")) {
            SongNotice(Text(kTextSongSetDropped));
        } else {
            OpenSongByName(path);
        }
    }
}

bool OpenFromCommandLine(const std::string& path, bool play) {
    if (path.empty()) return false;
    if (!SongsMayChange(kTextStopBeforeReplacing)) return false;
    if (AlreadyOpen(path, nullptr)) {
        SongNotice(Text(kTextTheFileNamed) + path + Text(kTextAlreadyOpen));
        return false;
    }
    if (!CheckReadable(path)) return false;
    if (DetectSongFileKind(path) == kDetectUnreadable) {
        SongMessage(Text(kTextCommandLineSongBad) + WhyNoSong(path));
        return false;
    }
    OpenSongs().LastDirectory = FolderOf(ResolvedPath(path));
    // Like an Open, the first song named takes the place of the untouched start-up song.
    if (!LoadAsNewSong(path, true)) return false;
    if (play) Call(SongHooksOfList().StartPlayback);
    return true;
}

bool CloseCurrentSong(bool ask) {
    if (!SongsMayChange(kTextStopBeforeReplacing)) return false;
    SongSlot* slot = CurrentSlot();
    if (!slot) return false;
    ParkSong(*slot);
    if (ask && SongModified()) {
        SongQuestions* questions = CurrentSongQuestions();
        const SaveAnswer answer =
            questions ? questions->AskSaveChanges(
                            Text(kTextAreYouSure),
                            Text(kTextSaveChanges) + slot->Path + Text(kTextBeforeClosing))
                      : SaveAnswer::Cancel;
        if (answer == SaveAnswer::Cancel) return false;
        // A save that failed or was cancelled keeps the song.
        if (answer == SaveAnswer::Yes && !SaveSong()) return false;
    }
    DropCurrentSong();
    OpenSongList& list = OpenSongs();
    if (list.Slots.empty()) {
        list.UntitledCounter = 1;
        NewSong();
    } else {
        SongsChanged();
    }
    return true;
}

bool CloseAllSongs(AfterCloseAll after) {
    if (!SongsMayChange(kTextStopBeforeReplacing)) return false;
    OpenSongList& list = OpenSongs();
    if (SongSlot* current = CurrentSlot()) ParkSong(*current);
    bool ignoreChanges = false;
    while (!list.Slots.empty()) {
        SongSlot& slot = *list.Slots.front();
        if (list.Current != 0) {
            RestoreSong(slot);
            list.Current = 0;
            SongsChanged();
        }
        if (SongModified() && !ignoreChanges) {
            SongQuestions* questions = CurrentSongQuestions();
            const CloseAllAnswer answer =
                questions ? questions->AskCloseAll(SongNameOf(slot)) : CloseAllAnswer::Cancel;
            if (answer == CloseAllAnswer::Cancel) return false;
            if (answer == CloseAllAnswer::Yes && !SaveSong()) return false;
            if (answer == CloseAllAnswer::IgnoreAll) ignoreChanges = true;
        }
        ClearSong(true);
        CurrentNotepadText().clear();
        CurrentKeptEvents().clear();
        list.Slots.erase(list.Slots.begin());
        list.Current = -1;  // the next one is restored above
        SongsChanged();
    }
    list.Current = -1;
    CurrentSongHeader() = NewSongHeader();
    list.UntitledCounter = 1;
    if (after == AfterCloseAll::NewSong) NewSong();
    return true;
}

bool SaveSong() {
    SongSlot* slot = CurrentSlot();
    if (!slot) return false;
    if (!slot->HasFile || slot->Kind < 0 || slot->Kind > 4) return SaveSongAs();
    Call(SongHooksOfList().SyncNotepadText);
    const SongFileOutcome outcome = SaveSongFile(slot->Path, static_cast<SongFileKind>(slot->Kind));
    for (const std::string& message : outcome.Messages) SongMessage(message);
    if (!outcome.Ok) return false;
    CurrentSongState().Modified = false;
    SongsChanged();
    return true;
}

bool SaveSongAs() {
    SongSlot* slot = CurrentSlot();
    SongQuestions* questions = CurrentSongQuestions();
    if (!slot || !questions) return false;
    OpenSongList& list = OpenSongs();
    SaveAsRequest request;
    request.Directory = list.LastDirectory;
    request.Type = SaveTypeOfKind(slot->Kind);
    // The song's own title with the extension of its type, never a pattern that would be
    // written as a file of that name.
    request.InitialName =
        slot->HasFile ? slot->Title : WithExtension(slot->Title, ExtensionOfSaveType(request.Type));
    const std::optional<SaveAsChoice> choice = questions->AskSaveAsPath(request);
    if (!choice || choice->Path.empty()) return false;
    // A name that ends in a song file type's extension is kept and gives the type; any other
    // name gets the chosen type's extension.
    const SaveAsTarget target = SaveAsTargetFor(choice->Path, choice->Type);
    const std::string& path = target.Path;
    if (FileNameOf(path).find_first_of("*?") != std::string::npos) {
        SongMessage(Text(kTextWildcardInSongName) + FileNameOf(path));
        return false;
    }
    list.LastDirectory = FolderOf(ResolvedPath(path));
    const int kind = KindOfSaveType(target.Type);
    if (target.TypeFollowsName &&
        !questions->AskOkCancel(Text(kTextExtensionConflict),
                                Text(kTextTypeFollowsName) + SaveTypeName(target.Type) +
                                    Text(kTextTypeFollowsNameQuestion)))
        return false;
    // The dialog asked before it named an existing file, but only for the name as typed: a file
    // of the name with its type's extension is asked about here.
    std::error_code ec;
    if (path != choice->Path && std::filesystem::exists(path, ec) && !AlreadyOpen(path, slot) &&
        !questions->AskOkCancel(Text(kTextAreYouSure),
                                Text(kTextFileExistsAlready) + path + Text(kTextReplaceItQuestion)))
        return false;
    // Two open songs on one file would overwrite each other's work.
    if (AlreadyOpen(path, slot)) {
        if (!questions->AskOkCancel(Text(kTextAreYouSure), Text(kTextFileOfOtherSong) + path +
                                                               Text(kTextSaveOverOtherSong)))
            return false;
    }
    SongHeader& header = CurrentSongHeader();
    const SongHeader before = header;
    SetSongNameFromPath(header, path);
    Call(SongHooksOfList().SyncNotepadText);
    const SongFileOutcome outcome = SaveSongFile(path, static_cast<SongFileKind>(kind));
    for (const std::string& message : outcome.Messages) SongMessage(message);
    if (!outcome.Ok) {
        std::memcpy(header.Name, before.Name, sizeof header.Name);  // the song keeps its name
        return false;
    }
    slot->Path = ResolvedPath(path);
    slot->Title = FileNameOf(path);
    slot->Kind = kind;
    slot->HasFile = true;
    CurrentSongState().Modified = false;
    SongsChanged();
    return true;
}

bool RevertSong() {
    if (!SongsMayChange(kTextStopBeforeReplacing)) return false;
    SongSlot* slot = CurrentSlot();
    if (!slot || !slot->HasFile) return false;
    // The song is given up only once its file can be read again.
    if (!CheckReadable(slot->Path)) return false;
    ParkSong(*slot);
    PrepareLiveSongForLoad();
    const SongFileOutcome outcome = LoadSongFile(slot->Path);
    for (const std::string& message : outcome.Messages) SongMessage(message);
    if (!outcome.Ok) {
        UndoFailedLoad(slot);
        return false;
    }
    CurrentSongState().Modified = outcome.Truncated;
    FreeParkedSong(*slot);
    ParkSong(*slot);
    SongsChanged();
    Call(SongHooksOfList().RedrawSongWindows);
    Call(SongHooksOfList().ShowNotepadText);
    return true;
}

void ReportFileError(FileError error, bool saving) {
    SongMessage(FileErrorReport(saving, error));
}

}  // namespace velmora
