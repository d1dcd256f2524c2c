// Writing the song as a Standard MIDI File, read back with our own reader and checked byte by
// byte where the form is fixed.
#include <gtest/gtest.h>

#include <cstring>

#include "SongFixture.h"
#include "files/MidiEventStream.h"
#include "files/MidiFileImage.h"
#include "files/MidiFileReader.h"
#include "files/MidiFileWriter.h"
#include "files/SongListing.h"
#include "files/SongMarkers.h"
#include "song/Conductor.h"
#include "song/Events.h"
#include "song/Measures.h"

namespace velmora::test {
namespace {

class MidiWriterTest : public SongTest {};

struct Written {
    std::uint64_t time;
    MidiEvent event;   // its Payload is not kept: see text
    std::string text;  // the meta event's data
};

// Times come back absolute, counted from the start of the chunk. A chunk index past the last track
// gives an empty list, so callers should check how many events they got before they index.
std::vector<Written> EventsOf(const std::vector<std::uint8_t>& file, std::size_t chunk) {
    MidiFileImage image;
    EXPECT_EQ(ReadMidiFileImage(file, image), MidiImageStatus::Ok);
    std::vector<Written> out;
    if (chunk >= image.Tracks.size()) return out;
    MidiEventStream s(image.Tracks[chunk]);
    MidiEvent e;
    std::uint64_t t = 0;
    while (s.Next(e)) {
        // Each Delta counts from the event before, so the running sum must be kept even for events
        // a test later ignores.
        t += e.Delta;
        // The text has to be copied before the next line empties Payload; the image it was read
        // from is local to this function.
        std::string text(e.Payload.begin(), e.Payload.end());
        e.Payload = {};
        out.push_back({t, e, text});
    }
    return out;
}

// Status 0x90 is a note-on for the first channel, and OffVelocity 64 is the value the first test
// looks for in the note-off's second data byte.
NoteSpec Note(int time, int pitch) {
    NoteSpec n;
    n.Time = time;
    n.Status = 0x90;
    n.Pitch = static_cast<std::uint8_t>(pitch);
    n.OnVelocity = 100;
    n.OffVelocity = 64;
    return n;
}

TEST_F(MidiWriterTest, NoteAcrossBarLinesIsOneNoteOnAndOneNoteOff) {
    // The note runs from 900 to 900 + 2000 = 2900 and so crosses the bar lines at 960, 1920 and
    // 2880. A writer that closed it at each bar would give more than two channel events.
    ASSERT_TRUE(InsertNote(0, 0, Note(900, 60), 2000, 0, 0));
    auto events = EventsOf(BuildMidiFile(1, false, {}), 1);
    std::vector<Written> notes;
    for (const Written& w : events) {
        if (w.event.IsChannel()) notes.push_back(w);
    }
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].time, 900u);
    EXPECT_EQ(notes[0].event.Status, 0x90);
    EXPECT_EQ(notes[1].time, 2900u);
    EXPECT_EQ(notes[1].event.Status, 0x80);
    EXPECT_EQ(notes[1].event.Data2, 64);
}

TEST_F(MidiWriterTest, FormatZeroCarriesTrackSettingsAtTimeZero) {
    ASSERT_TRUE(InsertNote(0, 0, Note(0, 60), 240, 0, 0));
    ASSERT_TRUE(InsertNote(1, 0, Note(0, 64), 240, 0, 0));
    TrackRecord& a = GetTrackTable()[0];
    a.Channel = 2;
    a.Program = 6;
    a.Volume = 101;
    GetTrackTable()[1].Channel = 3;  // channel, no program or volume: nothing sent for it
    auto events = EventsOf(BuildMidiFile(0, false, {}), 0);
    std::vector<std::vector<std::uint8_t>> atZero;
    for (const Written& w : events) {
        // Note-ons at time zero are left out here, so what remains is what was sent for the track
        // settings.
        if (w.time == 0 && w.event.IsChannel() && (w.event.Status & 0xF0) != 0x90) {
            atZero.push_back({w.event.Status, w.event.Data1, w.event.Data2});
        }
    }
    // Settings are stored one higher than they are sent: channel 2 gives the low digit 1 of 0xC1,
    // program 6 gives 5 and volume 101 gives 100. Zero is thereby free to mean that nothing is
    // set.
    std::vector<std::vector<std::uint8_t>> expected = {{0xC1, 5, 0}, {0xB1, 7, 100}};
    EXPECT_EQ(atZero, expected);
    // Read back, format 0 keeps them as ordinary events, not as track settings.
    auto bytes = BuildMidiFile(0, false, {});
    ASSERT_EQ(ReadMidiSong(bytes).Result, MidiReadResult::Loaded);
    EXPECT_EQ(GetTrackTable()[0].Program, 0);
}

TEST_F(MidiWriterTest, ConductorChunkWritesMeterTempoAndChanges) {
    ASSERT_TRUE(EnsureMeasure(kConductorList, 1));
    ConductorMeasure* c1 = ConductorData(ConductorMeasureAt(1));
    c1->MeterTop = 3;
    // Top number and length have to agree: 3 beats of 240 clocks make 720.
    c1->ClocksPerMeasure = 720;
    ASSERT_TRUE(SetTempoChange(0, 480, 90));
    auto events = EventsOf(BuildMidiFile(1, false, {}), 0);
    std::vector<std::pair<std::uint64_t, int>> metas;
    for (const Written& w : events) {
        if (w.event.IsMeta()) metas.push_back({w.time, w.event.MetaType});
    }
    // Meter is meta type 0x58 and tempo 0x51. Measure 1 begins at 960, and a tempo is expected
    // there as well as the new meter, after the change to 90 at clock 480.
    std::vector<std::pair<std::uint64_t, int>> expected = {
        {0, 0x58}, {0, 0x51}, {480, 0x51}, {960, 0x58}, {960, 0x51}};
    EXPECT_EQ(metas, expected);
}

TEST_F(MidiWriterTest, MarkerBeyondTheEndIsWrittenAsTextAfterTheSong) {
    ASSERT_TRUE(InsertNote(0, 0, Note(0, 60), 240, 0, 0));  // one measure of 960 clocks
    MarkerRecord inside{}, beyond{};
    inside.Clock = 480;
    std::strcpy(inside.Text, "Intro");
    beyond.Measure = 3;
    beyond.Clock = 10;
    beyond.Kind = kMciMarker;
    std::strcpy(beyond.Text, "play cd");
    MarkerRecord list[] = {inside, beyond};
    auto events = EventsOf(BuildMidiFile(1, false, list), 0);
    std::vector<std::tuple<std::uint64_t, int, std::string>> texts;
    for (const Written& w : events) {
        // Type 1 is plain text and type 6 a marker; the filter drops the tempo and meter events
        // that share the chunk.
        if (w.event.IsMeta() && (w.event.MetaType == 1 || w.event.MetaType == 6)) {
            texts.emplace_back(w.time, w.event.MetaType, w.text);
        }
    }
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], std::make_tuple(std::uint64_t{480}, 6, std::string("Intro")));
    // Measures past the end of the song count as 960 clocks each, so measure 3, clock 10 falls at
    // 2890. The text gains a leading > and comes as type 1.
    EXPECT_EQ(texts[1], std::make_tuple(std::uint64_t{3 * 960 + 10}, 1, std::string(">play cd")));
}

// Note i starts at clock i and lasts 500. The last starts at 119 and the first ends at 500, so all
// 120 sound together in between.
TEST_F(MidiWriterTest, ManyNotesSoundingAtOnceAllGetTheirNoteOff) {
    // More notes at once than a fixed table of pending note-offs would hold.
    for (int i = 0; i < 120; ++i) ASSERT_TRUE(InsertNote(0, 0, Note(i, i), 500, 0, 0));
    auto events = EventsOf(BuildMidiFile(1, false, {}), 1);
    int ons = 0, offs = 0;
    for (const Written& w : events) {
        // Only the status is looked at, so a note ended by a 0x90 with velocity zero would count
        // as another note-on and fail the test.
        ons += (w.event.Status & 0xF0) == 0x90;
        offs += (w.event.Status & 0xF0) == 0x80;
    }
    EXPECT_EQ(ons, 120);
    EXPECT_EQ(offs, 120);
}

TEST_F(MidiWriterTest, RemovedEventsAreNotWrittenAndForcedChannelsApply) {
    ASSERT_TRUE(InsertNote(0, 0, Note(0, 60), 240, 0, 0));
    ASSERT_TRUE(InsertNote(0, 0, Note(240, 62), 240, kFlagRemoved, 0));
    GetTrackTable()[0].Channel = 10;
    auto events = EventsOf(BuildMidiFile(1, false, {}), 1);
    int channelEvents = 0;
    for (const Written& w : events) {
        if (!w.event.IsChannel()) continue;
        ++channelEvents;
        EXPECT_EQ(w.event.Status & 0x0F, 9);
        EXPECT_EQ(w.event.Data1, 60);
    }
    // One note-on and one note-off. The count also keeps the loop from passing on a chunk without
    // channel events.
    EXPECT_EQ(channelEvents, 2);
}

TEST_F(MidiWriterTest, RoundTripKeepsNotesTempoMeterMarkersAndNames) {
    MidiTrackBytes conductor;
    // Denominator power 3 means eighths, so 6/8 at 240 clocks a quarter gives measures of 720
    // clocks. The 36 MIDI clocks per click are one and a half quarters, hence the ClocksPerBeat of
    // 360 checked below.
    conductor.Event(0, {0xFF, 0x58, 0x04, 6, 3, 36, 8})
        .Event(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20})
        .Event(0, {0xFF, 0x59, 0x02, 0xFD, 0x00})  // three flats
        .Meta(720, 0x06, "B")
        .Event(0, {0xFF, 0x59, 0x02, 0x02, 0x00})  // two sharps from measure 2
        .Event(300, {0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0})
        .End();
    MidiTrackBytes data;
    data.Meta(0, 0x03, "Lead")
        .Event(0, {0x91, 60, 90})
        .Event(100, {0xB1, 1, 30})
        .Event(1500, {0x81, 60, 10})
        .Event(5, {0xE1, 0, 70})
        .End();
    ASSERT_EQ(ReadMidiSong(MidiFileBytes(1, 240, {conductor, data})).Result,
              MidiReadResult::Loaded);
    auto notesBefore = ListSongNotes();
    // A copy is needed because the marker list is filled anew by the second reading. The file,
    // too, must be built before SetUp runs again.
    std::vector<MarkerRecord> markersBefore(SongMarkers().begin(), SongMarkers().end());
    auto file = BuildMidiFile(1, false, SongMarkers());
    SetUp();
    ASSERT_EQ(ReadMidiSong(file).Result, MidiReadResult::Loaded);
    auto notesAfter = ListSongNotes();
    ASSERT_EQ(notesAfter.size(), notesBefore.size());
    for (std::size_t i = 0; i < notesAfter.size(); ++i) {
        EXPECT_EQ(notesAfter[i].StartClock, notesBefore[i].StartClock);
        EXPECT_EQ(notesAfter[i].EndClock, notesBefore[i].EndClock);
        EXPECT_EQ(notesAfter[i].Pitch, notesBefore[i].Pitch);
        EXPECT_EQ(notesAfter[i].Channel, notesBefore[i].Channel);
        EXPECT_NEAR(notesAfter[i].End, notesBefore[i].End, 1e-9);
    }
    EXPECT_STREQ(GetTrackTable()[0].Name, "Lead");
    ConductorMeasure c = *ConductorData(ConductorMeasureAt(0));
    EXPECT_EQ(c.MeterTop, 6);
    EXPECT_EQ(c.MeterBottom, 8);
    EXPECT_EQ(c.ClocksPerBeat, 360);
    EXPECT_EQ(c.Tempo, 120);
    // The second tempo event lies 300 clocks after 720, at 1020, which is inside measure 1 and not
    // on its bar line.
    EXPECT_EQ(TempoChangeCount(ConductorMeasureAt(1)), 1);
    EXPECT_EQ(c.KeySignature, 3);
    // Flats and sharps share one number: three flats are kept as 3, two sharps as 9.
    EXPECT_EQ(ConductorData(ConductorMeasureAt(1))->KeySignature, 9);
    ASSERT_EQ(SongMarkers().size(), markersBefore.size());
    EXPECT_STREQ(SongMarkers()[0].Text, "B");
}

}  // namespace
}  // namespace velmora::test
