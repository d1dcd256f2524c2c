// MIDI files from anywhere: whatever the reader makes of them is written as format 0 and 1 (the
// latter also inside RIFF), each file must read back, and format 1 must carry every note.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <tuple>
#include <vector>

#include "files/MidiFileReader.h"
#include "files/MidiFileWriter.h"
#include "files/SongListing.h"
#include "files/SongMarkers.h"
#include "song/ClearSong.h"
#include "song/Heap.h"

namespace {

using namespace velmora;

using NoteKey = std::tuple<int, int, std::int64_t, std::int64_t>;
// The notes of each track that has any, in track order: format 1 writes only the tracks that
// have measures, so a track may come back with a lower number.
using SongNotes = std::vector<std::vector<NoteKey>>;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_midi_song: %s\n", what);
    std::abort();
}

void FreshSong() {
    ClearSong(true);
    ResetHeapForTests();
}

SongNotes Notes() {
    std::map<int, std::vector<NoteKey>> byTrack;
    for (const ListedNote& n : ListSongNotes())
        byTrack[n.Track].emplace_back(n.Channel, n.Pitch, n.StartClock, n.EndClock);
    SongNotes notes;
    for (auto& [track, keys] : byTrack) {
        std::sort(keys.begin(), keys.end());
        notes.push_back(std::move(keys));
    }
    return notes;
}

MidiReadReport ReadBack(const std::vector<std::uint8_t>& file) {
    ClearSong(true);
    MidiReadReport report = ReadMidiSong(file);
    if (report.Result == MidiReadResult::NotMidi) Fail("a written MIDI file does not read back");
    return report;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FreshSong();
    MidiReadReport report = ReadMidiSong(std::span<const std::uint8_t>(data, size));
    if (report.Result != MidiReadResult::NotMidi) {
        const bool riff = size % 2 == 1;
        SongNotes notes = Notes();
        std::vector<std::uint8_t> format0 = BuildMidiFile(0, false, SongMarkers());
        std::vector<std::uint8_t> format1 = BuildMidiFile(1, riff, SongMarkers());

        ReadBack(format0);
        BuildMidiFile(1, false, SongMarkers());

        MidiReadReport back = ReadBack(format1);
        if (riff && !back.Riff) Fail("a RIFF file reads back as a plain MIDI file");
        if (back.Result == MidiReadResult::Loaded && back.DroppedNotes == 0 &&
            report.DroppedNotes == 0 && Notes() != notes)
            Fail("format 1 does not carry the song's notes");
        BuildMidiFile(0, false, SongMarkers());
    }
    FreshSong();
    return 0;
}
