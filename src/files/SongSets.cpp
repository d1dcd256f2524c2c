/*
 * Keeps one SongSet record in step with the open songs and runs the commands that open, save and
 * reorder them as a set. Opening goes from the dialog to OpenSongSetFile, which reads and parses
 * the file, closes the old songs and opens the new ones in turn; saving parks the current song and
 * writes the paths held in the slots. A successful open or save leads to Saved, while the two
 * notification functions at the end lead to Changed.
 */
#include "files/SongSets.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "files/FileCommands.h"
#include "files/FileErrorReport.h"
#include "files/SongFiles.h"
#include "files/SongPaths.h"
#include "files/SongSetFile.h"
#include "files/SongSlots.h"
#include "platform/RegularFile.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "song/SongState.h"

namespace velmora {

namespace {

std::string Text(int id) {
    return std::string(LoadText(id));
}

// Every open song with a file, in list order.
std::vector<std::string> SongFilePaths() {
    // A song never saved has a path as well, so HasFile decides and not an empty Path.
    std::vector<std::string> paths;
    for (const auto& slot : OpenSongs().Slots)
        if (slot->HasFile) paths.push_back(slot->Path);
    return paths;
}

std::string LineNumbers(const std::vector<int>& lines) {
    std::string text;
    for (const int line : lines) text += (text.empty() ? "" : ", ") + std::to_string(line);
    return text;
}

// Takes the song count that SongSetListChanged compares with later, so call it once the list has
// its final length.
void SetSaved(const std::string& path) {
    SongSet& set = TheSongSet();
    set.Path = path;
    set.State = SongSetState::Saved;
    set.SongsSeen = SongCount();
}

}  // namespace

SongSet& TheSongSet() {
    static SongSet set;
    return set;
}

std::string PlayListCaption() {
    const SongSet& set = TheSongSet();
    const bool named = !set.Path.empty();
    return Text(kTextPlayListCaption) + (named ? FileNameOf(set.Path) : Text(kTextNone));
}

bool OpenSongSet(const SongSetDialogs& dialogs) {
    if (!SongsMayChange(kTextStopBeforeReplacing)) return false;
    if (SongSlot* current = CurrentSlot()) ParkSong(*current);
    SongSet& set = TheSongSet();
    if (set.State == SongSetState::Changed) {
        SongQuestions* questions = CurrentSongQuestions();
        // With nobody to ask, the answer counts as Cancel, so a changed set is not replaced
        // silently.
        const SaveAnswer answer =
            questions ? questions->AskSaveChanges(Text(kTextAreYouSure), Text(kTextSaveSetChanges))
                      : SaveAnswer::Cancel;
        if (answer == SaveAnswer::Cancel) return false;
        if (answer == SaveAnswer::Yes) SaveSongSet(dialogs);
    }
    if (!dialogs.AskOpenSet) return false;
    const std::string folder =
        set.Path.empty() ? OpenSongs().LastDirectory : FolderOf(ResolvedPath(set.Path));
    const std::optional<std::string> path = dialogs.AskOpenSet(folder);
    if (!path || path->empty()) return false;
    return OpenSongSetFile(*path);
}

bool OpenSongSetFile(const std::string& path) {
    if (!SongsMayChange(kTextStopBeforeReplacing)) return false;
    // Reading and the size checks come before anything is closed: a file that is unreadable, empty
    // or too large leaves the open songs and the set as they were.
    std::vector<std::uint8_t> bytes;
    FileError error = FileError::None;
    if (!ReadFileBytes(path, bytes, error)) {
        SongMessage(Text(kTextSongListOpenFailed) + path + "\n" + FileErrorReport(false, error));
        return false;
    }
    if (bytes.empty()) {
        SongMessage(Text(kTextSetFileEmpty));
        return false;
    }
    if (bytes.size() > kSongSetBytes) {
        SongMessage(Text(kTextSetFileTooLarge) + path);
        return false;
    }
    const SongSetLines lines =
        ParseSongSet(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

    SongSet& set = TheSongSet();
    // While the state is Opening, the notification functions do not turn it to Changed. The copy
    // brings back the old state when the closing is cancelled.
    const SongSet before = set;
    set.State = SongSetState::Opening;
    if (!CloseAllSongs(AfterCloseAll::Nothing)) {
        set = before;
        return false;
    }
    set.Path = path;
    if (!lines.Refused.empty())
        SongMessage(Text(kTextSetLinesRefused) + LineNumbers(lines.Refused));
    // Each song's own messages say why it was left out; the others open.
    for (const std::string& name : lines.Names) {
        const std::string song = SongSetEntryPath(path, name);
        if (CheckRegularFile(song) == FileError::NotFound) {
            SongMessage(Text(kTextSetSongOpenFailed) + song);
            continue;
        }
        OpenSongByName(song);
    }
    OpenSongList& list = OpenSongs();
    list.LastDirectory = FolderOf(ResolvedPath(path));
    if (list.Slots.empty()) {
        NewSong();
        set.Path.clear();
        set.State = SongSetState::None;
        set.SongsSeen = SongCount();
        return true;
    }
    // AddSlot makes the song it adds current, so the list is brought back to its first song here.
    if (list.Current != 0) SwitchToSong(0);
    // The flag is cleared in the parked copies and in the live state, because the current song
    // works on the live one. This follows the switch, which copies the live flag into a slot.
    for (const auto& slot : list.Slots) slot->ParkedState.Modified = false;
    CurrentSongState().Modified = false;
    SetSaved(path);
    return true;
}

bool SaveSongSet(const SongSetDialogs& dialogs) {
    if (!dialogs.AskSaveSet) return false;
    const SongSet& set = TheSongSet();
    const bool named = !set.Path.empty();
    const std::string folder = named ? FolderOf(ResolvedPath(set.Path)) : OpenSongs().LastDirectory;
    const std::optional<std::string> chosen =
        dialogs.AskSaveSet(folder, named ? FileNameOf(set.Path) : std::string("*.VPL"));
    if (!chosen || chosen->empty()) return false;
    std::string path = *chosen;
    // "best" becomes "best.vpl", while "best.txt" keeps its own extension.
    if (ExtensionOf(path).empty()) path = WithExtension(path, ".vpl");
    return SaveSongSetFile(path);
}

bool SaveSongSetFile(const std::string& path) {
    if (SongSlot* current = CurrentSlot()) ParkSong(*current);
    if (WriteSongSet(path, SongFilePaths()) != FileError::None) {
        SongMessage(Text(kTextSongListOpenFailed) + path);
        return false;
    }
    SetSaved(path);
    return true;
}

bool MoveSongInList(int from, int before) {
    OpenSongList& list = OpenSongs();
    const int count = static_cast<int>(list.Slots.size());
    if (from < 0 || from >= count || before < 0 || !SongsMayChange(kTextSongListInPlay))
        return false;
    before = std::min(before, count);
    const SongSlot* current = CurrentSlot();
    const SongSlot* first = list.Slots.front().get();
    std::unique_ptr<SongSlot> moved = std::move(list.Slots[static_cast<std::size_t>(from)]);
    list.Slots.erase(list.Slots.begin() + from);
    // `before` counts places with the song still in the list, so taking out an earlier song shifts
    // it by one: in A B C D, from 0 and before 2 insert A at 1 and give B A C D.
    if (before > from) --before;
    list.Slots.insert(list.Slots.begin() + before, std::move(moved));
    // The slots are held by pointer, so a move keeps their addresses and the current one is found
    // again by its address. Current must be right before SwitchToSong, which parks the live song
    // into the slot it names.
    for (int i = 0; i < count; ++i)
        if (list.Slots[static_cast<std::size_t>(i)].get() == current) list.Current = i;
    SongSetSongMoved();
    if (list.Slots.front().get() != first && list.Current != 0) {
        SwitchToSong(0);  // tells the song list's hooks itself
        return true;
    }
    if (SongHooksOfList().SongsChanged) SongHooksOfList().SongsChanged();
    return true;
}

void SongSetListChanged() {
    SongSet& set = TheSongSet();
    // With 5 songs seen, a sixth makes the set Changed; a call with the count still at 5 does
    // nothing.
    if (set.State == SongSetState::Saved && SongCount() != set.SongsSeen)
        set.State = SongSetState::Changed;
}

void SongSetSongMoved() {
    SongSet& set = TheSongSet();
    if (set.State != SongSetState::Opening) set.State = SongSetState::Changed;
}

}  // namespace velmora
