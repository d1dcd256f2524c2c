/*
 * Maps menu command numbers to routines and runs them; numbers in the song range bypass the table
 * and switch songs.
 */
#include "commands/CommandTable.h"

#include <map>

#include "files/SongSlots.h"
#include "resources/Menus.h"

namespace velmora {

namespace {

// Built on first use, so it is ready even for a call made during static initialization.
std::map<int, CommandRoutine>& Routines() {
    static std::map<int, CommandRoutine> routines;
    return routines;
}

}  // namespace

// Numbers in neither menu are ignored; a second routine replaces the first.
void SetCommandRoutine(int command, CommandRoutine routine) {
    if (!IsMainMenuCommand(command) && !IsNotepadMenuCommand(command)) return;
    Routines()[command] = std::move(routine);
}

void ClearCommandRoutines() {
    Routines().clear();
}

bool CommandAvailable(int command) {
    if (IsSongItem(command)) return true;
    auto it = Routines().find(command);
    if (it == Routines().end() || !it->second.Run) return false;
    // A routine without an Available test counts as available.
    return !it->second.Available || it->second.Available();
}

bool IsSongItem(int command) {
    // The range grows and shrinks with the number of songs.
    return command >= kFirstSongItem && command < kFirstSongItem + SongCount();
}

DispatchResult DispatchCommand(int command) {
    if (IsSongItem(command)) {
        SwitchToSong(command - kFirstSongItem);
        return DispatchResult::Done;
    }
    if (!IsMainMenuCommand(command) && !IsNotepadMenuCommand(command))
        return DispatchResult::Unknown;
    // Also ensures the entry exists, so the lookup below inserts nothing.
    if (!CommandAvailable(command)) return DispatchResult::Unavailable;
    // The routine may replace the table entry while it runs: call a copy.
    const std::function<void(int)> run = Routines()[command].Run;
    run(command);
    return DispatchResult::Done;
}

}  // namespace velmora
