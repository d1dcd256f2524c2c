#pragma once
// A native song file read from bytes and checked, before anything of it enters song memory.
// Reading never trusts the file: tags, lengths, counts, indices and ranges are checked first, and
// a file that breaks the song's rules is refused or cut back to what is sound.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/KeptEvents.h"
#include "files/SongHeader.h"
#include "song/MarkerRecord.h"
#include "song/TrackRecord.h"

namespace velmora {

// Results of reading, as the open command reports them.
enum class NativeReadResult : int {
    Loaded = 0,
    HeaderUnreadable = 1,  // fewer than 64 bytes: "Can't read this file type."
    NoMemory = 2,
    TrackChunkShort = 4,
    ChunkShort = 5,
    ReadError = 9,
    Damaged = 20,  // contents break the song's rules (bad measure, count or value)
};

struct NativeSongImage {
    SongHeader Header{};
    std::array<TrackRecord, kTrackCount + 1> Records{};  // 0-63 tracks, 64 the conductor
    std::array<bool, kTrackCount + 1> Present{};
    std::array<std::vector<std::span<const std::uint8_t>>, kTrackCount + 1> Measures;
    std::vector<MarkerRecord> Markers;
    std::string Notepad;
    std::vector<KeptEvent> KeptEvents;  // checked: lists, kinds and clocks in range
    // Exact tempos by conductor measure: its tempo points' microseconds per quarter.
    std::vector<std::pair<int, std::vector<std::uint32_t>>> ExactTempos;
    bool Truncated = false;  // the file ended inside a measure list: what was complete is kept
    std::string Problem;     // why the file was refused or cut, for the message
};

// Reads and checks a whole file held in memory. The spans in the image point into bytes.
[[nodiscard]] NativeReadResult ReadNativeSongImage(std::span<const std::uint8_t> bytes,
                                                   NativeSongImage& image);

// The checks of single measures, also used by tests and the fuzz harness.
[[nodiscard]] bool ConductorMeasureIsSound(std::span<const std::uint8_t> data, std::string& why);
[[nodiscard]] bool TrackMeasureIsSound(std::span<const std::uint8_t> data,
                                       std::uint16_t clocksPerMeasure, std::string& why);

}  // namespace velmora
