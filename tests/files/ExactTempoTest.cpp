// Tempos as exactly as a MIDI file gives them: in the song's times, through the song file and
// back into a MIDI file, and where a whole tempo is what someone set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "SongFixture.h"
#include "files/MidiEventStream.h"
#include "files/MidiFileImage.h"
#include "files/MidiFileReader.h"
#include "files/MidiFileWriter.h"
#include "files/NativeSongImage.h"
#include "files/NativeSongReader.h"
#include "files/NativeSongWriter.h"
#include "files/SongListing.h"
#include "files/SongMarkers.h"
#include "song/Conductor.h"
#include "song/ExactTempo.h"
#include "song/Measures.h"

namespace velmora::test {
namespace {

class ExactTempoTest : public SongTest {};

// A conductor of many fractional tempos, one every 120 clocks, and a track of notes, all on
// ticks that are whole song clocks at the division.
struct Rubato {
    std::vector<std::uint32_t> micros;
    std::vector<std::uint8_t> file;
};

Rubato MakeRubato(int changes, int division) {
    Rubato r;
    MidiTrackBytes conductor;
    conductor.Event(0, {0xFF, 0x58, 0x04, 3, 2, 24, 8});
    std::uint32_t seed = 7;
    for (int i = 0; i < changes; ++i) {
        seed = seed * 1103515245u + 12345u;
        const std::uint32_t u = 400000 + (seed >> 8) % 500000;
        r.micros.push_back(u);
        const std::uint32_t delta = i == 0 ? 0 : static_cast<std::uint32_t>(division / 2);
        conductor.Event(delta, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(u >> 16),
                                static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)});
    }
    conductor.End();
    MidiTrackBytes notes;
    for (int i = 0; i < changes / 2; ++i) {
        notes
            .Event(i == 0 ? 0 : static_cast<std::uint32_t>(division / 4),
                   {0x90, static_cast<std::uint8_t>(48 + i % 30), 80})
            .Event(static_cast<std::uint32_t>(division / 2),
                   {0x80, static_cast<std::uint8_t>(48 + i % 30), 0});
    }
    notes.End();
    r.file = MidiFileBytes(1, division, {conductor, notes});
    return r;
}

// The tempo events of a MIDI file's first track, in order.
std::vector<std::uint32_t> TempoMap(const std::vector<std::uint8_t>& bytes) {
    MidiFileImage image;
    EXPECT_EQ(ReadMidiFileImage(bytes, image), MidiImageStatus::Ok);
    std::vector<std::uint32_t> out;
    if (image.Tracks.empty()) return out;
    MidiEventStream events(image.Tracks[0]);
    MidiEvent e;
    while (events.Next(e)) {
        if (e.IsMeta() && e.MetaType == 0x51 && e.Payload.size() == 3)
            out.push_back((e.Payload[0] << 16) | (e.Payload[1] << 8) | e.Payload[2]);
    }
    return out;
}

// Seconds of a note start by the file's own tempo map: what every player computes.
double FileSeconds(const Rubato& r, std::int64_t clock) {
    double seconds = 0;
    std::int64_t at = 0;
    for (std::size_t i = 0; i < r.micros.size(); ++i) {
        const std::int64_t next =
            i + 1 < r.micros.size() ? static_cast<std::int64_t>(i + 1) * 120 : INT64_MAX;
        const std::int64_t upto = std::min(next, clock);
        if (upto > at) seconds += (upto - at) * r.micros[i] / 240e6;
        at = upto;
        if (at >= clock) break;
    }
    return seconds;
}

TEST_F(ExactTempoTest, FractionalTemposKeepTheFilesTimes) {
    for (int division : {96, 480, 960, 1000}) {
        SCOPED_TRACE(division);
        SetUp();
        const Rubato r = MakeRubato(300, division);
        ASSERT_EQ(ReadMidiSong(r.file).Result, MidiReadResult::Loaded);
        const auto notes = ListSongNotes();
        ASSERT_EQ(notes.size(), 150u);
        for (const ListedNote& n : notes) {
            ASSERT_NEAR(n.Start, FileSeconds(r, n.StartClock), 1e-6) << n.StartClock;
            ASSERT_NEAR(n.End, FileSeconds(r, n.EndClock), 1e-6) << n.EndClock;
        }
    }
}

TEST_F(ExactTempoTest, TemposComeBackUnchangedThroughTheSongFile) {
    const Rubato r = MakeRubato(300, 480);
    ASSERT_EQ(ReadMidiSong(r.file).Result, MidiReadResult::Loaded);
    EXPECT_EQ(TempoMap(BuildMidiFile(1, false, SongMarkers())), r.micros);
    const auto notes = ListSongNotes();

    const std::vector<std::uint8_t> native = BuildNativeSongFile("rubato.vsg", SongMarkers());
    SetUp();
    NativeSongImage image;
    ASSERT_EQ(ReadNativeSong(native, image), NativeReadResult::Loaded);
    EXPECT_EQ(TempoMap(BuildMidiFile(1, false, SongMarkers())), r.micros);
    EXPECT_EQ(TempoMap(BuildMidiFile(0, false, SongMarkers())), r.micros);
    const auto again = ListSongNotes();
    ASSERT_EQ(again.size(), notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) EXPECT_DOUBLE_EQ(again[i].Start, notes[i].Start);
}

TEST_F(ExactTempoTest, ASongFileWithoutExactTemposPlaysItsWholeTempos) {
    // What an older program wrote, and what one reads of a file written now: the measures
    // alone, without the chunk of exact tempos.
    const Rubato r = MakeRubato(20, 240);
    ASSERT_EQ(ReadMidiSong(r.file).Result, MidiReadResult::Loaded);
    std::vector<std::uint8_t> native = BuildNativeSongFile("old.vsg", SongMarkers());
    // Cut the exact tempos off (the chunks come after the track chunks, before the markers).
    for (std::size_t at = 64; at + 8 <= native.size();) {
        std::uint32_t length = native[at + 4] | (native[at + 5] << 8);
        if (std::memcmp(&native[at], "TMPX", 4) == 0) {
            native.erase(native.begin() + static_cast<std::ptrdiff_t>(at),
                         native.begin() + static_cast<std::ptrdiff_t>(at + length));
            continue;
        }
        if (native[at] == 'T' && native[at + 1] == 'K') {
            // A track chunk is followed by its measures.
            const std::uint16_t count = native[at + 40] | (native[at + 41] << 8);
            at += 64;
            for (int m = 0; m < count; ++m) at += 2 + (native[at] | (native[at + 1] << 8));
            continue;
        }
        at += length;
    }
    SetUp();
    NativeSongImage image;
    ASSERT_EQ(ReadNativeSong(native, image), NativeReadResult::Loaded);
    std::vector<std::uint32_t> whole;
    for (std::uint32_t u : r.micros) whole.push_back(QuarterMicrosOfTempo(TempoOfQuarterMicros(u)));
    // Repeats of one whole tempo are written once.
    whole.erase(std::unique(whole.begin(), whole.end()), whole.end());
    EXPECT_EQ(TempoMap(BuildMidiFile(1, false, SongMarkers())), whole);
}

TEST_F(ExactTempoTest, AChangedTempoPlaysAsTheWholeTempoSet) {
    MidiTrackBytes t;
    t.Event(0, {0xFF, 0x51, 0x03, 0x0C, 0x20, 0x4E})  // 794,702: 75.5 per minute
        .Event(0, {0x90, 60, 90})
        .Event(960 * 2, {0x80, 60, 0})
        .End();
    ASSERT_EQ(ReadMidiSong(MidiFileBytes(0, 240, {t})).Result, MidiReadResult::Loaded);
    EXPECT_EQ(TempoPointMicros(ConductorMeasureAt(0), 0), 794702u);
    EXPECT_EQ(TempoPointMicros(ConductorMeasureAt(1), 0), 794702u);  // carried into measure 2
    EXPECT_EQ(FormatTempo(794702), "75.5");
    EXPECT_EQ(FormatTempo(500000), "120");
    // Someone sets measure 2 to 90: it plays 90 exactly; measure 1 stays as the file had it.
    ASSERT_TRUE(SetTempoChange(1, 0, 90));
    EXPECT_EQ(TempoPointMicros(ConductorMeasureAt(1), 0), QuarterMicrosOfTempo(90));
    EXPECT_EQ(TempoPointMicros(ConductorMeasureAt(0), 0), 794702u);
    EXPECT_EQ(TempoMap(BuildMidiFile(1, false, SongMarkers())),
              (std::vector<std::uint32_t>{794702, QuarterMicrosOfTempo(90)}));
    // A tempo change put into measure 1 and taken out again leaves its start exact.
    ASSERT_TRUE(SetTempoChange(0, 480, 100));
    EXPECT_EQ(TempoPointMicros(ConductorMeasureAt(0), 0), 794702u);
    EXPECT_EQ(TempoPointMicros(ConductorMeasureAt(0), 1), QuarterMicrosOfTempo(100));
    RemoveTempoChange(0, 480);
    EXPECT_EQ(TempoChangeCount(ConductorMeasureAt(0)), 0);
    EXPECT_EQ(TempoPointMicros(ConductorMeasureAt(0), 0), 794702u);
}

}  // namespace
}  // namespace velmora::test
