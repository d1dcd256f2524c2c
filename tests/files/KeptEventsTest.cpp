// What a MIDI file carries beside notes, tempo and meter (system exclusive, copyright, names,
// texts, lyrics, the SMPTE offset) comes back in the track it came from and at its time, after
// the song was read, and after it went through the song file and was opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "SongFixture.h"
#include "files/KeptEvents.h"
#include "files/MidiEventStream.h"
#include "files/MidiFileImage.h"
#include "files/MidiFileReader.h"
#include "files/MidiFileWriter.h"
#include "files/NativeSongImage.h"
#include "files/NativeSongReader.h"
#include "files/NativeSongWriter.h"
#include "files/SongListing.h"
#include "files/SongMarkers.h"
#include "files/SongTitles.h"

namespace velmora::test {
namespace {

class KeptEventsTest : public SongTest {};

// (chunk, tick, kind, data) of every event of a file that is neither a channel event nor tempo,
// meter, key, marker or the end of a track, in file order; the tick in song clocks.
using Seen = std::tuple<int, std::int64_t, int, std::string>;
std::vector<Seen> KeptOf(const std::vector<std::uint8_t>& bytes, bool skipNames) {
    MidiFileImage image;
    EXPECT_NE(ReadMidiFileImage(bytes, image), MidiImageStatus::NotMidi);
    std::vector<Seen> out;
    for (std::size_t c = 0; c < image.Tracks.size(); ++c) {
        MidiEventStream events(image.Tracks[c]);
        MidiEvent e;
        std::int64_t ticks = 0;
        while (events.Next(e)) {
            ticks += e.Delta;
            const int kind = e.IsSysex() ? e.Status : e.MetaType;
            if (!e.IsSysex() && !e.IsMeta()) continue;
            if (e.IsMeta() && (kind == 0x51 || kind == 0x58 || kind == 0x59 || kind == 0x06 ||
                               (kind == 0x01 && c == 0)))
                continue;
            if (skipNames && kind == 0x03 && c > 0 && ticks == 0) continue;
            out.emplace_back(static_cast<int>(c), ticks * 240 / image.Division, kind,
                             std::string(e.Payload.begin(), e.Payload.end()));
        }
    }
    return out;
}

std::vector<std::uint8_t> RichFile() {
    MidiTrackBytes conductor;
    conductor.Meta(0, 0x03, "Sequence title")
        .Meta(0, 0x02, "(c) 2026 Someone")
        .Event(0, {0xFF, 0x54, 0x05, 0x60, 0x00, 0x03, 0x00, 0x00})  // SMPTE offset
        .Event(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7})        // GM on
        .Event(0, {0xFF, 0x58, 0x04, 4, 2, 24, 8})
        .Meta(480, 0x01, "a conductor text")
        .Meta(480, 0x7F, std::string("\x00\x21\x09", 3));
    conductor.End();
    MidiTrackBytes voice;
    voice.Meta(0, 0x03, "Voice")
        .Meta(0, 0x04, "Soprano")
        .Meta(0, 0x01, "Now you must hear C5!")
        .Event(0, {0x90, 72, 90})
        .Meta(0, 0x05, "Ah")
        .Event(240, {0x80, 72, 0})
        .Meta(0, 0x05, "men")
        .Event(0, {0xF7, 0x03, 0x43, 0x12, 0x00})  // an escaped sysex piece
        .Event(0, {0x90, 74, 90})
        .Event(960, {0x80, 74, 0})
        .Meta(0, 0x01, "end of verse");
    voice.End();
    MidiTrackBytes setup;  // a track of nothing but system exclusive data
    setup.Event(0, {0xF0, 0x0A, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}).End();
    return MidiFileBytes(1, 240, {conductor, voice, setup});
}

TEST_F(KeptEventsTest, TextsSysexAndLyricsComeBackWhereTheyWere) {
    const std::vector<std::uint8_t> file = RichFile();
    ASSERT_EQ(ReadMidiSong(file).Result, MidiReadResult::Loaded);
    EXPECT_STREQ(GetTrackTable()[0].Name, "Voice");
    ASSERT_EQ(SongMarkers().size(), 1u);  // the conductor's text
    const std::vector<Seen> expected = KeptOf(file, true);
    ASSERT_EQ(expected.size(), 12u);
    EXPECT_EQ(KeptOf(BuildMidiFile(1, false, SongMarkers()), true), expected);
    const auto notes = ListSongNotes();

    const std::vector<std::uint8_t> native = BuildNativeSongFile("rich.vsg", SongMarkers());
    SetUp();
    NativeSongImage image;
    ASSERT_EQ(ReadNativeSong(native, image), NativeReadResult::Loaded);
    EXPECT_EQ(KeptOf(BuildMidiFile(1, false, SongMarkers()), true), expected);
    EXPECT_EQ(ListSongNotes().size(), notes.size());
    // Format 0 carries them all in its one track (where texts read as the conductor's).
    const std::vector<Seen> merged = KeptOf(BuildMidiFile(0, false, SongMarkers()), true);
    auto count = [](const std::vector<Seen>& seen, int kind) {
        return std::count_if(seen.begin(), seen.end(),
                             [kind](const Seen& s) { return std::get<2>(s) == kind; });
    };
    for (int kind : {0x02, 0x03, 0x04, 0x05, 0x54, 0x7F, 0xF0, 0xF7})
        EXPECT_EQ(count(merged, kind), count(expected, kind)) << kind;
}

// A printed score is titled by the sequence name and credits the copyright notice; a file with
// neither names nothing (the caller falls back to the file name).
TEST_F(KeptEventsTest, TheSequenceNameAndCopyrightTitleTheSong) {
    ASSERT_EQ(ReadMidiSong(RichFile()).Result, MidiReadResult::Loaded);
    SongTitles titles = CurrentSongTitles();
    EXPECT_EQ(titles.Title, "Sequence title");
    EXPECT_EQ(titles.Composer, "(c) 2026 Someone");
    MidiTrackBytes plain;
    plain.Meta(0, 0x01, "  just a text  ").End();
    MidiTrackBytes notes;
    notes.Meta(0, 0x03, "Piano").Event(0, {0x90, 60, 100}).Event(240, {0x80, 60, 0}).End();
    ASSERT_EQ(ReadMidiSong(MidiFileBytes(1, 240, {plain, notes})).Result, MidiReadResult::Loaded);
    titles = CurrentSongTitles();
    EXPECT_EQ(titles.Title, "");  // a data track's name is the track's, not the song's
    EXPECT_EQ(titles.Composer, "");
}

// Titles are UTF-8 whatever the file wrote: Latin-1 texts are read as such, and a title cut to
// its line's length is cut between characters (a cut inside one made the whole title read as
// Latin-1).
TEST_F(KeptEventsTest, TitlesAreUtf8AndCutBetweenCharacters) {
    const std::string longTitle = std::string(79, 'a') + "\xC3\xA9" + "tude";
    struct Case {
        std::string Title, Composer, WantTitle, WantComposer;
    } cases[] = {
        {"Caf\xE9 Waltz", "\xA9 2026", "Caf\xC3\xA9 Waltz", "\xC2\xA9 2026"},
        {"Caf\xC3\xA9 Waltz", "(c)", "Caf\xC3\xA9 Waltz", "(c)"},
        {longTitle, "x", std::string(79, 'a'), "x"},
    };
    for (const Case& c : cases) {
        MidiTrackBytes conductor;
        conductor.Meta(0, 0x03, c.Title).Meta(0, 0x02, c.Composer).End();
        MidiTrackBytes notes;
        notes.Event(0, {0x90, 60, 100}).Event(240, {0x80, 60, 0}).End();
        ASSERT_EQ(ReadMidiSong(MidiFileBytes(1, 240, {conductor, notes})).Result,
                  MidiReadResult::Loaded);
        const SongTitles titles = CurrentSongTitles();
        EXPECT_EQ(titles.Title, c.WantTitle);
        EXPECT_EQ(titles.Composer, c.WantComposer);
    }
}

TEST_F(KeptEventsTest, ALongSysexDumpGoesThroughTheSongFileWhole) {
    // Longer than a song file chunk can hold: it is cut into pieces there and joined again.
    std::string dump(150000, '\x11');
    dump.back() = '\xF7';
    MidiTrackBytes conductor;
    conductor.End();
    MidiTrackBytes data;
    data.Event(0, {0x90, 60, 90}).Event(240, {0x80, 60, 0});
    std::vector<std::uint8_t> bytes(dump.begin(), dump.end());
    data.Sysex(0, bytes).End();
    ASSERT_EQ(ReadMidiSong(MidiFileBytes(1, 240, {conductor, data})).Result,
              MidiReadResult::Loaded);
    const std::vector<KeptEvent> kept = CurrentKeptEvents();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Data.size(), dump.size());
    const std::vector<std::uint8_t> native = BuildNativeSongFile("dump.vsg", SongMarkers());
    SetUp();
    NativeSongImage image;
    ASSERT_EQ(ReadNativeSong(native, image), NativeReadResult::Loaded);
    EXPECT_EQ(CurrentKeptEvents(), kept);
}

TEST_F(KeptEventsTest, DamagedEntriesInTheSongFileAreLeftOut) {
    ASSERT_EQ(ReadMidiSong(RichFile()).Result, MidiReadResult::Loaded);
    std::vector<std::uint8_t> native = BuildNativeSongFile("rich.vsg", SongMarkers());
    // Find the kept events' chunk and break its first entry's list and a length.
    for (std::size_t at = 0; at + 4 < native.size(); ++at) {
        if (std::memcmp(&native[at], "KEPT", 4) != 0) continue;
        native[at + 8] = 200;       // no such list
        native[at + 8 + 8] = 0xFF;  // a length past the chunk
        native[at + 8 + 9] = 0xFF;
        break;
    }
    SetUp();
    NativeSongImage image;
    ASSERT_EQ(ReadNativeSong(native, image), NativeReadResult::Loaded);
    for (const KeptEvent& e : CurrentKeptEvents()) EXPECT_LE(e.List, kKeptConductor);
    EXPECT_FALSE(ListSongNotes().empty());
}

}  // namespace
}  // namespace velmora::test
