#pragma once
// The command table: every menu command and accelerator is dispatched by its number. A command
// without a routine (its part of the program is not there) is unavailable and its item stays
// greyed. Numbers that are no command of the menus and no open song's item are ignored.
#include <functional>

namespace velmora {

struct CommandRoutine {
    std::function<void(int command)> Run;
    std::function<bool()> Available;  // empty: always available while installed
};

void SetCommandRoutine(int command, CommandRoutine routine);
void ClearCommandRoutines();
bool CommandAvailable(int command);

enum class DispatchResult {
    Done,
    Unavailable,  // a command of the menus without a routine, or one that is not available
    Unknown,      // no command of the menus and no open song
};

// Song items (7000 + n of an open song) switch songs (refused while the transport plays).
DispatchResult DispatchCommand(int command);

// The command range of each drop-down's routines.
bool IsSongItem(int command);  // 7000 + n for an open song n

}  // namespace velmora
