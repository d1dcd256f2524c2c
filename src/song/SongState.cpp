/*
 * Holds the single SongState and, apart from it, the change counter, so assigning another state
 * does not turn the counter back.
 */
#include "song/SongState.h"

namespace velmora {

SongState& CurrentSongState() {
    static SongState state;
    return state;
}

namespace {

unsigned changes = 0;

}  // namespace

void MarkSongModified() {
    CurrentSongState().Modified = true;
    CountSongChange();
}

unsigned SongChangeCount() {
    return changes;
}

void CountSongChange() {
    ++changes;
}

bool SongModified() {
    return CurrentSongState().Modified;
}

}  // namespace velmora
