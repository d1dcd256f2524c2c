#pragma once
// Reads a Standard MIDI File of format 0 or 1 (plain or inside a RIFF "RMID" form) into the
// current song: the conductor from the first track (tempo, meter, texts), data tracks through
// the measure builder, markers from text and marker events.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora {

enum class MidiReadResult {
    Loaded,
    NotMidi,   // "Can't read this file type."
    NoMemory,  // "Not enough memory to load the whole file.": the song keeps what was read
    TooLong,   // the file's times run past the last measure a song can have: cut there
};

struct MidiReadReport {
    MidiReadResult Result = MidiReadResult::Loaded;
    int Format = 0;
    bool Riff = false;
    bool RiffFormBad = false;  // "Unable to read RIFF file." was shown; the MIDI header decided
    bool SingleTrackChunk = false;
    bool Truncated = false;  // the file ends inside a chunk or before its last track
    int DroppedNotes = 0;    // note-ons beyond the notes that can sound at once
};

// Clears the song (without freeing the parked song's data) and reads the file into it.
[[nodiscard]] MidiReadReport ReadMidiSong(std::span<const std::uint8_t> bytes);

}  // namespace velmora
