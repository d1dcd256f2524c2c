#pragma once
// The chunk structure of a Standard MIDI File (possibly inside a RIFF "RMID" form), read from
// bytes in memory without interpreting the events.
#include <cstdint>
#include <span>
#include <vector>

namespace velmora {

inline constexpr int kMaxMidiChunks = 65;  // chunks looked at, of any kind

enum class MidiImageStatus {
    Ok,
    NotMidi,      // no "MThd", a format other than 0 or 1, or a time-code division
    RiffNotMidi,  // a RIFF file that is not an "RMID" form; the MIDI header check follows
};

struct MidiFileImage {
    int Format = 0;
    int Division = 0;        // ticks per quarter note, positive
    int DeclaredTracks = 0;  // the header's count
    bool Riff = false;
    bool RiffFormOk = true;  // "RMID" at offset 8
    bool Truncated = false;  // a chunk runs past the file's end, or tracks are missing
    std::vector<std::span<const std::uint8_t>> Tracks;  // "MTrk" chunk data, in file order
};

// Reads the header and the chunk table. A chunk cut off by the end of the file keeps what is
// there (the end of a file is a normal end of its last track).
[[nodiscard]] MidiImageStatus ReadMidiFileImage(std::span<const std::uint8_t> bytes,
                                                MidiFileImage& image);

}  // namespace velmora
