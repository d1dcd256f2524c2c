#pragma once
// The current song as text for people and scripts: its notes with their times in seconds, a
// summary, and a full dump of tracks, measures and events.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "files/SongFileKind.h"

namespace velmora {

struct ListedNote {
    int Track = 0;    // 0-63
    int Channel = 0;  // 0-15, the track's channel when it forces one
    int Pitch = 0;
    int Velocity = 0;
    std::int64_t StartClock = 0;  // absolute clocks
    std::int64_t EndClock = 0;
    double Start = 0.0;  // seconds from the song's start along the tempo map
    double End = 0.0;
};

// Every live note of the song, its pieces across bar lines joined, sorted by start, then
// track, then pitch.
std::vector<ListedNote> ListSongNotes();

// "track\tchannel\tpitch\tvelocity\tstart\tend", then one line per note (track and channel
// from 1, seconds with 6 decimals).
void PrintSongNotes(std::FILE* out);
void PrintSongInfo(std::FILE* out, SongFileKind kind);
void PrintSongDump(std::FILE* out);

}  // namespace velmora
