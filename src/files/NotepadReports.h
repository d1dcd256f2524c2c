#pragma once
// The two reports the Notepad inserts into a song's text: a table of its tracks and a table of
// its markers. Every line ends with CR, CR, LF.
#include <span>
#include <string>

#include "song/MarkerRecord.h"
#include "song/TrackRecord.h"

namespace velmora {

inline constexpr const char* kNotepadLineEnd = "\r\r\n";

// "Track Information For: " and the song name, the column heads, a rule, then a line
// ("%-6d%-2c%-6d%-8d%-7d%s") for each of the 64 tracks that has a name, or has measures and
// plays.
std::string TrackInfoReport(std::span<const TrackRecord> tracks, const char* songName);
// "Marker Information For: " and the song name, the column heads, a rule, then a line
// ("%-15s%-14s%s") for each marker: its measure:beat:clock, its time code and its text.
std::string MarkerInfoReport(std::span<const MarkerRecord> markers, const char* songName);

// The reports of the current song.
std::string CurrentTrackInfoReport();
std::string CurrentMarkerInfoReport();

}  // namespace velmora
