/*
 * Builds two plain-text tables, one of tracks and one of markers. Both open with a shared heading,
 * then add a line per listed record: fixed-width columns go through a small buffer, and the name
 * or text is appended after it, so its length never counts against the buffer. The Current
 * variants pass the loaded song's records and name to the general ones.
 */
#include "files/NotepadReports.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/CurrentSong.h"
#include "resources/StringTable.h"
#include "resources/TextIds.h"
#include "song/Markers.h"
#include "song/SharedBlocks.h"
#include "song/Smpte.h"
#include "song/TimeBase.h"

namespace velmora {

namespace {

// A name field read from a song file need not carry its terminator.
template <std::size_t N>
std::string Field(const char (&text)[N]) {
    return std::string(text, strnlen(text, N));
}

std::string Heading(int title, int heads, const char* songName) {
    std::string out(LoadText(title));
    // The name may fill its whole field without a terminator, so the scan stops at the field's
    // size.
    out += std::string(songName, strnlen(songName, sizeof(SongHeader::Name)));
    out += kNotepadLineEnd;
    out += LoadText(heads);
    out += kNotepadLineEnd;
    out += LoadText(kTextRule);
    out += kNotepadLineEnd;
    return out;
}

char PortLetter(std::uint8_t port) {
    if (port & kPortMixerLine) return 'M';
    // Port 0 gives A and 2 gives C; 25 and above all give Z.
    return static_cast<char>('A' + std::min<int>(port, 'Z' - 'A'));
}

}  // namespace

std::string TrackInfoReport(std::span<const TrackRecord> tracks, const char* songName) {
    std::string out = Heading(kTextTrackTitle, kTextTrackHeads, songName);
    const std::size_t count = std::min<std::size_t>(tracks.size(), kTrackCount);
    for (std::size_t i = 0; i < count; ++i) {
        const TrackRecord& t = tracks[i];
        const std::string name = Field(t.Name);
        const bool plays = t.MeasureCount > 0 && (t.Flags & kTrackPlay);
        // A skipped track still uses up its number, so the numbers listed can have gaps.
        if (name.empty() && !plays) continue;
        char line[64];
        std::snprintf(line, sizeof line, "%-6d%-2c%-6d%-8d%-7d", static_cast<int>(i) + 1,
                      PortLetter(t.Port), t.Channel, t.Program, t.Volume);
        out += line;
        out += name;
        out += kNotepadLineEnd;
    }
    return out;
}

std::string MarkerInfoReport(std::span<const MarkerRecord> markers, const char* songName) {
    std::string out = Heading(kTextMarkerTitle, kTextMarkerHeads, songName);
    for (const MarkerRecord& m : markers) {
        char line[64];
        // Measure and beat are stored from zero but shown from one; the clock stays zero-based.
        std::snprintf(line, sizeof line, "%-15s%-14s",
                      FormatMbc(m.Measure + 1, m.Beat + 1, m.BeatClock).c_str(),
                      FormatSmpte(m.Smpte).c_str());
        out += line;
        out += Field(m.Text);
        out += kNotepadLineEnd;
    }
    return out;
}

std::string CurrentTrackInfoReport() {
    return TrackInfoReport(std::span<const TrackRecord>(GetTrackTable(), kTrackCount),
                           CurrentSongHeader().Name);
}

std::string CurrentMarkerInfoReport() {
    // The report needs one contiguous span, so the markers are copied out one by one first.
    std::vector<MarkerRecord> markers;
    markers.reserve(static_cast<std::size_t>(MarkerCount()));
    for (int i = 0; i < MarkerCount(); ++i) markers.push_back(*MarkerAt(i));
    return MarkerInfoReport(markers, CurrentSongHeader().Name);
}

}  // namespace velmora
