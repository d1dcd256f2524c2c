#include "song/SongState.h"

namespace velmora {

SongState& CurrentSongState() {
    static SongState state;
    return state;
}

void MarkSongModified() {
    CurrentSongState().Modified = true;
}

bool SongModified() {
    return CurrentSongState().Modified;
}

}  // namespace velmora
