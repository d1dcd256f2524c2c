#pragma once
// The state of the song being edited that is not part of its track table: the modified flag,
// the marker array, whether a song is loaded and the count of record-enabled tracks. An open
// song that is parked keeps a copy of this next to its track table.
#include <cstdint>

#include "song/SongRef.h"

namespace velmora {

struct SongState {
    bool Modified = false;           // closing the song asks for a save
    SongRef MarkerArray = kNullRef;  // MarkerRecords in the song heap, sorted by position
    int MarkerCount = 0;
    bool Loaded = false;          // a song file or new song is in place
    int RecordEnabledTracks = 0;  // tracks with the Record bit set
};

SongState& CurrentSongState();

// Every change of the song's data calls this.
void MarkSongModified();
bool SongModified();
// Goes up with every MarkSongModified and every clearing of the song, so that a window can tell
// whether what it built from the song is still current.
[[nodiscard]] unsigned SongChangeCount();
void CountSongChange();

}  // namespace velmora
