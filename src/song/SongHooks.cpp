/*
 * Keeps one process-wide set of hooks and tests each before the call, because invoking an empty
 * std::function throws instead of doing nothing.
 */
#include "song/SongHooks.h"

namespace velmora {

SongHooks& CurrentSongHooks() {
    static SongHooks hooks;
    return hooks;
}

void SongBeep() {
    if (CurrentSongHooks().Beep) CurrentSongHooks().Beep();
}

WaitCursorScope::WaitCursorScope() {
    if (CurrentSongHooks().WaitCursor) CurrentSongHooks().WaitCursor(true);
}

WaitCursorScope::~WaitCursorScope() {
    if (CurrentSongHooks().WaitCursor) CurrentSongHooks().WaitCursor(false);
}

}  // namespace velmora
