/*
 * Holds the list of open songs and moves them between the live storage, which has room for one
 * song, and their slots. ParkSong copies live to slot and RestoreSong slot to live; switching,
 * adding and freeing are built on these two. RestoreSong overwrites the live storage without a
 * check, so the song there must be parked first if it is to be kept. The questions and hooks are
 * optional links to the user interface.
 */
#include "files/SongSlots.h"

#include <cstring>
#include <new>

#include "files/CurrentSong.h"
#include "files/KeptEvents.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "song/ClearSong.h"
#include "song/Markers.h"
#include "song/Selection.h"
#include "song/SharedBlocks.h"
#include "song/SongHooks.h"
#include "song/Undo.h"

namespace velmora {

namespace {

// Not owned: whoever sets the pointer must keep the object alive or set null first. With null,
// messages are dropped.
SongQuestions*& Questions() {
    static SongQuestions* questions = nullptr;
    return questions;
}

void Call(const std::function<void()>& hook) {
    if (hook) hook();
}

}  // namespace

OpenSongList& OpenSongs() {
    static OpenSongList list;
    return list;
}

SongSlot* CurrentSlot() {
    OpenSongList& list = OpenSongs();
    if (list.Current < 0 || list.Current >= static_cast<int>(list.Slots.size())) return nullptr;
    return list.Slots[static_cast<std::size_t>(list.Current)].get();
}

int SongCount() {
    return static_cast<int>(OpenSongs().Slots.size());
}

void SetSongQuestions(SongQuestions* questions) {
    Questions() = questions;
}
SongQuestions* CurrentSongQuestions() {
    return Questions();
}

SongListHooks& SongHooksOfList() {
    static SongListHooks hooks;
    return hooks;
}

void SongMessage(const std::string& text, const std::string& caption) {
    if (!Questions()) return;
    Questions()->Message(caption.empty() ? std::string(LoadText(kTextErrorCaption)) : caption,
                         text);
}

void SongNotice(const std::string& text) {
    SongMessage(text, std::string(LoadText(kTextProgramCaption)));
}

bool SongsMayChange(int messageText) {
    if (GetTransportState().Mode.load() == kModeStopped) return true;
    // A refusal while the song plays: nothing went wrong, the user is told what to do.
    SongNotice(std::string(LoadText(messageText)));
    return false;
}

// The live song is settled before it is copied, so a pending edit and the notepad window's text
// get into the copy. Only the table is copied, not the measure blocks: the live and the parked
// table then refer to the same blocks, which may be freed through just one of them.
void ParkSong(SongSlot& slot) {
    // The pending change and the selection belong to the song being parked.
    CommitPendingChange();
    ClearSelection();
    Call(SongHooksOfList().SyncNotepadText);
    std::memcpy(slot.ParkedTable.data(), GetTrackTable(), sizeof slot.ParkedTable);
    const SongState& state = CurrentSongState();
    const TransportState& transport = GetTransportState();
    slot.ParkedHeader = CurrentSongHeader();
    // The transport and the state hold the live counts, so these replace what the header copy
    // brought along.
    slot.ParkedHeader.MeasureCount = static_cast<std::int16_t>(transport.SongMeasureCount.load());
    slot.ParkedHeader.SoloCount = static_cast<std::uint8_t>(transport.SoloCount.load());
    slot.ParkedHeader.MarkerCount = static_cast<std::int16_t>(state.MarkerCount);
    slot.ParkedHeader.Modified = state.Modified ? 1 : 0;
    slot.ParkedState = state;
    slot.ParkedNotepad = CurrentNotepadText();
    slot.ParkedKeptEvents = CurrentKeptEvents();
}

void RestoreSong(SongSlot& slot) {
    std::memcpy(GetTrackTable(), slot.ParkedTable.data(), sizeof slot.ParkedTable);
    CurrentSongHeader() = slot.ParkedHeader;
    CurrentSongState() = slot.ParkedState;
    TransportState& transport = GetTransportState();
    // The count passes through a signed 16-bit field: 40000 is kept as -25536, and the unsigned
    // cast makes it 40000 again.
    transport.SongMeasureCount.store(static_cast<std::uint16_t>(slot.ParkedHeader.MeasureCount));
    transport.SoloCount.store(slot.ParkedHeader.SoloCount);
    CurrentNotepadText() = slot.ParkedNotepad;
    CurrentKeptEvents() = slot.ParkedKeptEvents;
    Call(SongHooksOfList().ShowNotepadText);
    PublishMarkerList();
    if (CurrentSongHooks().ClearEditState) CurrentSongHooks().ClearEditState();
    Call(SongHooksOfList().RedrawSongWindows);
}

bool AddSlot(const std::string& path, const std::string& title, int kind, bool hasFile) {
    std::unique_ptr<SongSlot> slot(new (std::nothrow) SongSlot);
    if (!slot) {
        SongMessage(std::string(LoadText(kTextNoMemoryForSlot)));
        SongMessage(std::string(LoadText(kTextNoMemoryForSong)));
        return false;
    }
    slot->Path = path;
    slot->Title = title;
    slot->Kind = kind;
    slot->HasFile = hasFile;
    // The live storage already holds the new song, so the one current until now must have been
    // parked before this one was loaded.
    ParkSong(*slot);
    OpenSongList& list = OpenSongs();
    list.Slots.push_back(std::move(slot));
    list.Current = static_cast<int>(list.Slots.size()) - 1;
    Call(SongHooksOfList().SongsChanged);
    return true;
}

bool SwitchToSong(int index) {
    if (!SongsMayChange(kTextStopBeforeSwitching)) return false;
    OpenSongList& list = OpenSongs();
    if (index < 0 || index >= static_cast<int>(list.Slots.size())) {
        SongMessage(std::string(LoadText(kTextCannotLocateSong)));
        return false;
    }
    // Always parked: changes that do not mark the song (a tempo offset, notepad text) stay.
    if (SongSlot* current = CurrentSlot()) ParkSong(*current);
    // Choosing the current song again refreshes its parked copy but restores nothing.
    if (index != list.Current) {
        RestoreSong(*list.Slots[static_cast<std::size_t>(index)]);
        list.Current = index;
    }
    Call(SongHooksOfList().SongsChanged);
    return true;
}

// ClearSong works on the live song, so the slot takes its place for a moment while the live one
// waits in a local slot. Given the current slot, this would free blocks the live song still uses.
void FreeParkedSong(SongSlot& slot) {
    SongSlot live;
    ParkSong(live);
    RestoreSong(slot);
    ClearSong(true);
    CurrentNotepadText().clear();
    CurrentKeptEvents().clear();
    RestoreSong(live);
    slot.ParkedState = SongState{};
    slot.ParkedNotepad.clear();
    slot.ParkedKeptEvents.clear();
}

void DiscardAllSongs() {
    OpenSongList& list = OpenSongs();
    // Parked songs go first, since FreeParkedSong puts the live song back after each; the live one
    // is cleared last.
    for (std::size_t i = 0; i < list.Slots.size(); ++i) {
        if (static_cast<int>(i) != list.Current) FreeParkedSong(*list.Slots[i]);
    }
    if (CurrentSlot()) ClearSong(true);
    CurrentNotepadText().clear();
    CurrentKeptEvents().clear();
    CurrentSongHeader() = NewSongHeader();
    // Assigning a fresh list destroys the slots and sets Current to -1; only this folder is
    // carried over.
    const std::string folder = list.SongDirectory;
    list = OpenSongList{};
    list.SongDirectory = folder;
    Call(SongHooksOfList().SongsChanged);
}

}  // namespace velmora
