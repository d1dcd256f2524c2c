// Reading Standard MIDI Files into the song: timing, conductor values, track settings, texts and
// the inputs that used to break the reader.
#include <gtest/gtest.h>

#include "SongFixture.h"
#include "files/MidiFileReader.h"
#include "files/SongListing.h"
#include "files/SongMarkers.h"
#include "files/TextEncoding.h"
#include "song/Conductor.h"
#include "song/Measures.h"

namespace velmora::test {
namespace {

// Small MIDI files are put together in memory, handed to ReadMidiSong, and judged by the song they
// leave behind: its notes, markers, track table, conductor values and measure blocks. That song is
// shared state rather than an object the reader returns, so the queries tell something only after
// a read, and loops that load several files call SetUp before each one. Song time runs at 240
// clocks per quarter note, so in a file with a division of 240 one tick equals one clock. Measures
// and tracks are counted from zero.
class MidiReaderTest : public SongTest {};

// Returns a copy of the conductor's values, so a result already taken does not follow a later
// read. The pointer is dereferenced without a check: n must be a measure the song has, counted
// from 0.
ConductorMeasure Measure(int n) {
    return *ConductorData(ConductorMeasureAt(n));
}

TEST_F(MidiReaderTest, CarriesTickRemaindersBetweenEvents) {
    // At 96 ticks per quarter one tick is 2.5 clocks: the second note starts at clock 5, not 4.
    MidiTrackBytes t;
    t.Event(1, {0x90, 60, 100})
        .Event(1, {0x90, 62, 100})
        .Event(96, {0x80, 60, 0})
        .Event(0, {0x80, 62, 0})
        .End();
    ASSERT_EQ(ReadMidiSong(MidiFileBytes(0, 96, {t})).Result, MidiReadResult::Loaded);
    auto notes = ListSongNotes();
    ASSERT_EQ(notes.size(), 2u);
    // Tick 1 is 2.5 clocks, cut to 2; the half clock left over is carried into the next event's
    // time.
    EXPECT_EQ(notes[0].StartClock, 2);
    EXPECT_EQ(notes[1].StartClock, 5);
    // The first note ends at tick 1 + 1 + 96 = 98, and 98 * 2.5 = 245. Converting each delta alone
    // would lose two halves and give 2 + 2 + 240 = 244.
    EXPECT_EQ(notes[0].EndClock, 245);
}

TEST_F(MidiReaderTest, TempoEventsAreLimitedAndZeroIsIgnored) {
    struct Case {
        std::uint32_t micros;
        // Beats per minute are 60,000,000 / micros, held between 10 and 300: 150000 gives 400 and
        // is lowered to 300, 10000000 gives 6 and is raised to 10. Zero has no quotient, so the
        // default of 120 stays.
        int tempo;
    } cases[] = {{500000, 120}, {0, 120}, {150000, 300}, {10000000, 10}, {400000, 150}};
    for (const Case& c : cases) {
        // The test framework runs SetUp once per test, not once per case, so the loop calls it
        // again to keep one case's tempo out of the next.
        SetUp();
        MidiTrackBytes t;
        // The tempo is a three-byte number, high byte first: 500000 is written 07 A1 20.
        t.Event(0, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(c.micros >> 16),
                    static_cast<std::uint8_t>(c.micros >> 8), static_cast<std::uint8_t>(c.micros)})
            .Event(0, {0x90, 60, 1})
            .Event(10, {0x80, 60, 0})
            .End();
        ASSERT_EQ(ReadMidiSong(MidiFileBytes(0, 240, {t})).Result, MidiReadResult::Loaded);
        EXPECT_EQ(Measure(0).Tempo, c.tempo) << c.micros;
    }
}

TEST_F(MidiReaderTest, FormatOneTakesLeadingProgramAndVolumeAsTrackSettings) {
    MidiTrackBytes conductor;
    conductor.End();
    MidiTrackBytes data;
    data.Meta(0, 0x03, "Piano")
        .Event(0, {0xC2, 5})
        .Event(0, {0xB2, 7, 100})
        .Event(0, {0x92, 60, 90})
        .Event(240, {0x82, 60, 0})
        .Event(0, {0xC2, 9})
        .End();
    ASSERT_EQ(ReadMidiSong(MidiFileBytes(1, 240, {conductor, data})).Result,
              MidiReadResult::Loaded);
    const TrackRecord& r = GetTrackTable()[0];
    EXPECT_STREQ(r.Name, "Piano");
    // Program, volume and channel are kept one higher than the file's bytes: program 5 becomes 6,
    // volume 100 becomes 101, and channel nibble 2 becomes 3. This leaves 0 free, which in the
    // channel field means that the track has no single channel.
    EXPECT_EQ(r.Program, 6);
    EXPECT_EQ(r.Volume, 101);
    EXPECT_EQ(r.Channel, 3);
    EXPECT_EQ(r.Flags, kTrackPlay);
    // The later program change is an ordinary event; the leading ones are not stored.
    int programs = 0, controllers = 0;
    const MeasureBlock* b = MeasureAt(0, 0);
    for (const std::uint8_t* e = b->Data(); !IsEventEnd(e); e = NextEvent(e)) {
        // Byte 2 of a stored event is its MIDI status; masking with 0xF0 drops the channel, so the
        // count works on whatever channel the event has.
        programs += (e[2] & 0xF0) == 0xC0;
        controllers += (e[2] & 0xF0) == 0xB0;
    }
    // The change to program 9 comes at clock 240, after the first note, and so stays in measure 0.
    // Storing the leading one as well would make this 2.
    EXPECT_EQ(programs, 1);
    EXPECT_EQ(controllers, 0);
}

TEST_F(MidiReaderTest, NotesInTheTempoTrackOfAFormatOneFileAreKept) {
    MidiTrackBytes first;
    // 07 A1 20 is 500000 microseconds per quarter, a tempo of 120.
    first.Event(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20})
        .Event(0, {0x90, 60, 90})
        .Event(240, {0x80, 60, 0})
        .End();
    MidiTrackBytes second;
    second.Event(0, {0x91, 64, 90}).Event(240, {0x81, 64, 0}).End();
    ASSERT_EQ(ReadMidiSong(MidiFileBytes(1, 240, {first, second})).Result, MidiReadResult::Loaded);
    auto notes = ListSongNotes();
    ASSERT_EQ(notes.size(), 2u);
    // A first track with notes takes a track of its own and moves the second to index 1. In the
    // tests whose conductor track is empty, the data track gets index 0 instead.
    EXPECT_EQ(notes[0].Track, 0);
    EXPECT_EQ(notes[0].Pitch, 60);
    EXPECT_EQ(notes[1].Track, 1);
    EXPECT_EQ(notes[1].Pitch, 64);
    EXPECT_EQ(ConductorData(ConductorMeasureAt(0))->Tempo, 120);
}

TEST_F(MidiReaderTest, MixedChannelsLeaveTheTrackWithoutChannel) {
    MidiTrackBytes t;
    t.Event(0, {0x90, 60, 90})
        .Event(0, {0x91, 64, 90})
        .Event(240, {0x80, 60, 0})
        .Event(0, {0x81, 64, 0})
        .End();
    ASSERT_EQ(ReadMidiSong(MidiFileBytes(0, 240, {t})).Result, MidiReadResult::Loaded);
    // The track's field is one-based with 0 for mixed channels, while a listed note's channel is
    // zero-based. The 0 here and the 0 of the first note below therefore mean different things.
    EXPECT_EQ(GetTrackTable()[0].Channel, 0);
    auto notes = ListSongNotes();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].Channel, 0);
    EXPECT_EQ(notes[1].Channel, 1);
}

TEST_F(MidiReaderTest, TimeSignatureSetsTheMeasureAndTextsBecomeMarkers) {
    MidiTrackBytes conductor;
    // The denominator is given as a power of two, so 3, 2 is 3/4. The 24 is the metronome click in
    // MIDI clocks, 24 to the quarter, which makes a beat of 240 song clocks.
    conductor.Event(0, {0xFF, 0x58, 0x04, 3, 2, 24, 8})
        .Meta(960, 0x06, "Verse")
        .Meta(0, 0x06, ">play cd")
        .End();
    MidiTrackBytes data;
    data.Event(0, {0x90, 60, 90}).Event(720 * 2, {0x80, 60, 0}).End();
    ASSERT_EQ(ReadMidiSong(MidiFileBytes(1, 240, {conductor, data})).Result,
              MidiReadResult::Loaded);
    ConductorMeasure c = Measure(0);
    EXPECT_EQ(c.MeterTop, 3);
    EXPECT_EQ(c.MeterBottom, 4);
    EXPECT_EQ(c.ClocksPerMeasure, 720);
    EXPECT_EQ(c.ClocksPerBeat, 240);
    auto markers = SongMarkers();
    ASSERT_EQ(markers.size(), 2u);
    // Clock 960 lies past the first 3/4 measure of 720 clocks, so the marker falls in measure 1 at
    // 960 - 720 = 240.
    EXPECT_EQ(markers[0].Measure, 1);
    EXPECT_EQ(markers[0].Clock, 240);
    EXPECT_STREQ(markers[0].Text, "Verse");
    EXPECT_EQ(markers[0].Kind, kTextMarker);
    // The leading ">" selects the marker's kind and is not kept in its text.
    EXPECT_STREQ(markers[1].Text, "play cd");
    EXPECT_EQ(markers[1].Kind, kMciMarker);
}

TEST_F(MidiReaderTest, ThirtySecondNotesPerQuarterDoNotScaleTimes) {
    // Players read delta times in ticks of the division, whatever the time signature's fourth
    // byte says.
    for (std::uint8_t thirtySeconds : {4, 8, 12}) {
        SetUp();
        MidiTrackBytes t;
        t.Event(0, {0xFF, 0x58, 0x04, 4, 2, 24, thirtySeconds})
            .Event(0, {0x90, 60, 90})
            .Event(480, {0x80, 60, 0})
            .Event(0, {0x90, 62, 90})
            .Event(480, {0x80, 62, 0})
            .End();
        ASSERT_EQ(ReadMidiSong(MidiFileBytes(0, 480, {t})).Result, MidiReadResult::Loaded);
        auto notes = ListSongNotes();
        ASSERT_EQ(notes.size(), 2u);
        // With a division of 480, the second note's tick 480 is clock 240. Scaling by the fourth
        // byte would move it for 4 and 12 but not for the usual 8, which is why all three are
        // tried.
        EXPECT_EQ(notes[1].StartClock, 240) << int(thirtySeconds);
        // The note ends after two quarters, which last 1.0 second at the default tempo of 120.
        EXPECT_DOUBLE_EQ(notes[1].End, 1.0) << int(thirtySeconds);
        EXPECT_EQ(GetTransportState().SongMeasureCount, 1) << int(thirtySeconds);
    }
}

TEST_F(MidiReaderTest, NotesBesideTheMeterInTheFirstTrackLandInTheirMeasures) {
    // A 2/4 or 6/8 meter and the notes in one track, of a format-0 and of a format-1 file: each
    // note lies inside a measure of the meter, and no measure is added after the last note.
    struct Case {
        int format;
        // The denominator is 2 to this power: 2 means quarters, 3 means eighths. Hence 2/4 is 2 *
        // 240 = 480 clocks and 6/8 is 6 * 120 = 720.
        std::uint8_t top, power;
        int measureClocks;
    } cases[] = {{1, 2, 2, 480}, {0, 2, 2, 480}, {1, 6, 3, 720}, {0, 6, 3, 720}};
    for (const Case& c : cases) {
        SetUp();
        MidiTrackBytes first;
        first.Meta(0, 0x03, "Rag").Event(0, {0xFF, 0x58, 0x04, c.top, c.power, 24, 8});
        for (int i = 0; i < 6; ++i) first.Event(0, {0x90, 60, 90}).Event(240, {0x80, 60, 0});
        first.End();
        MidiTrackBytes second;
        second.Event(0, {0x91, 40, 90}).Event(480, {0x81, 40, 0}).End();
        std::vector<MidiTrackBytes> tracks{first};
        if (c.format == 1) tracks.push_back(second);
        ASSERT_EQ(ReadMidiSong(MidiFileBytes(c.format, 240, tracks)).Result,
                  MidiReadResult::Loaded);
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", " << int(c.top));
        // The first track holds notes, so its name event names track 0 in format 1 too.
        EXPECT_STREQ(GetTrackTable()[0].Name, "Rag");
        // Six quarters are 1440 clocks: three measures of 480 or two of 720, with no remainder.
        // The last note-off falls exactly on a bar line and must not open another measure.
        EXPECT_EQ(GetTransportState().SongMeasureCount, 6 * 240 / c.measureClocks);
        EXPECT_EQ(GetTrackTable()[0].MeasureCount, 6 * 240 / c.measureClocks);
        for (int m = 0; m < GetTrackTable()[0].MeasureCount; ++m) {
            EXPECT_EQ(Measure(m).ClocksPerMeasure, c.measureClocks);
            const MeasureBlock* b = MeasureAt(0, m);
            // Event times count from the start of their own measure, so one at or above the
            // measure's length would belong to a later block.
            for (const std::uint8_t* e = b->Data(); !IsEventEnd(e); e = NextEvent(e))
                EXPECT_LT(EventTime(e), c.measureClocks) << "measure " << m + 1;
        }
        auto notes = ListSongNotes();
        ASSERT_EQ(notes.size(), c.format == 1 ? 7u : 6u);
        // Note times count from the start of the song. In format 1 the second track's note ends at
        // 480, so this also needs the list to be in time order rather than track after track.
        EXPECT_EQ(notes.back().EndClock, 6 * 240);
    }
}

TEST_F(MidiReaderTest, ASongEndingOnABarLineHasNoEmptyMeasureAfterIt) {
    MidiTrackBytes t;
    // Eight quarters fill two measures of the default 4/4, and the last note-off lands on clock
    // 1920, where a third would begin.
    for (int p = 60; p < 68; ++p)
        t.Event(0, {0x90, static_cast<std::uint8_t>(p), 90})
            .Event(240, {0x80, static_cast<std::uint8_t>(p), 0});
    t.End();
    ASSERT_EQ(ReadMidiSong(MidiFileBytes(0, 240, {t})).Result, MidiReadResult::Loaded);
    EXPECT_EQ(GetTransportState().SongMeasureCount, 2);
    EXPECT_EQ(GetTrackTable()[0].MeasureCount, 2);
}

TEST_F(MidiReaderTest, NamesAndTextsAreUtf8AndCutBetweenCharacters) {
    struct Case {
        std::string given;
        std::string name;  // as the track keeps it (31 bytes at most)
    } cases[] = {
        {"Caf\xE9 \xE0 Paris", "Caf\xC3\xA9 \xC3\xA0 Paris"},  // Latin-1
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},                        // UTF-8 as it is
        // 16 two-byte characters: 32 bytes do not fit, 15 characters do.
        {[] {
             std::string s;
             for (int i = 0; i < 16; ++i) s += "\xC3\xA9";
             return s;
         }(),
         [] {
             std::string s;
             // Fifteen characters take 30 bytes. The 31st byte stays unused, since half a
             // character there would make the name invalid UTF-8.
             for (int i = 0; i < 15; ++i) s += "\xC3\xA9";
             return s;
         }()},
        {std::string(30, 'a') + "\xE2\x82\xAC", std::string(30, 'a')},  // a euro sign at the end
    };
    for (const Case& c : cases) {
        SetUp();
        MidiTrackBytes conductor;
        // The same text also goes in as a marker. That field is longer than a track name, so only
        // its encoding is checked below, not its length.
        conductor.Meta(0, 0x06, c.given).End();
        MidiTrackBytes data;
        data.Meta(0, 0x03, c.given).Event(0, {0x90, 60, 90}).Event(240, {0x80, 60, 0}).End();
        ASSERT_EQ(ReadMidiSong(MidiFileBytes(1, 240, {conductor, data})).Result,
                  MidiReadResult::Loaded);
        EXPECT_EQ(std::string(GetTrackTable()[0].Name), c.name);
        ASSERT_EQ(SongMarkers().size(), 1u);
        EXPECT_TRUE(IsUtf8(SongMarkers()[0].Text));
    }
}

TEST_F(MidiReaderTest, OnlyTheTrackNameEventNamesATrack) {
    MidiTrackBytes conductor;
    conductor.End();
    MidiTrackBytes data;
    // The first name event wins: neither the text nor the second name may replace it.
    data.Meta(0, 0x03, "C Major Scale Test")
        .Meta(0, 0x01, " Now you must hear C5!")
        .Meta(0, 0x03, "Second name")
        .Event(0, {0x90, 60, 90})
        .Event(240, {0x80, 60, 0})
        .End();
    ASSERT_EQ(ReadMidiSong(MidiFileBytes(1, 240, {conductor, data})).Result,
              MidiReadResult::Loaded);
    EXPECT_STREQ(GetTrackTable()[0].Name, "C Major Scale Test");
}

TEST_F(MidiReaderTest, KeySignaturesBecomeTheMeasuresKey) {
    struct Case {
        std::int8_t sharpsOrFlats;
        // Flats keep their count and sharps add 7, so -1 is 1 and 1 is 8. Counts beyond seven
        // either way, such as 8 and -9, read as no key.
        int key;  // 0 none, 1-7 flats, 8-14 one to seven sharps
    } cases[] = {{0, 0}, {-1, 1}, {-7, 7}, {1, 8}, {7, 14}, {8, 0}, {-9, 0}};
    for (const Case& c : cases) {
        SetUp();
        MidiTrackBytes conductor;
        conductor.Event(0, {0xFF, 0x59, 0x02, static_cast<std::uint8_t>(c.sharpsOrFlats), 0})
            .Event(960, {0xFF, 0x59, 0x02, 0xFE, 1})  // two flats from measure 2 on
            .End(960);
        MidiTrackBytes data;
        data.Event(0, {0x90, 60, 90}).Event(240, {0x80, 60, 0}).End();
        ASSERT_EQ(ReadMidiSong(MidiFileBytes(1, 240, {conductor, data})).Result,
                  MidiReadResult::Loaded);
        EXPECT_EQ(Measure(0).KeySignature, c.key) << int(c.sharpsOrFlats);
        EXPECT_EQ(Measure(1).KeySignature, 2);
        // No event stands at this measure; the key holds until another one replaces it.
        EXPECT_EQ(Measure(2).KeySignature, 2);
    }
}

// Time signatures whose bytes would divide by zero, shift too far or loop for ever.
TEST_F(MidiReaderTest, BrokenTimeSignaturesCannotHangOrDivideByZero) {
    const std::uint8_t signatures[][4] = {
        {0, 2, 24, 8},                     // numerator 0
        {4, 2, 0, 8},                      // click 0
        {4, 2, 24, 0},                     // no 32nd notes per quarter
        {4, 200, 24, 8},                   // 2 to the 200th
        {255, 0, 255, 255}, {7, 4, 5, 3},  // a click that does not divide the measure
    };
    for (const auto& s : signatures) {
        SetUp();
        MidiTrackBytes t;
        t.Event(0, {0xFF, 0x58, 0x04, s[0], s[1], s[2], s[3]})
            .Event(0, {0x90, 60, 90})
            .Event(480, {0x80, 60, 0})
            .End();
        ASSERT_EQ(ReadMidiSong(MidiFileBytes(0, 240, {t})).Result, MidiReadResult::Loaded);
        ConductorMeasure c = Measure(0);
        EXPECT_GT(c.ClocksPerMeasure, 0);
        EXPECT_GT(c.ClocksPerBeat, 0);
        // A measure has to be a whole number of beats. For {7, 4, 5, 3} the measure is 7
        // sixteenths, 420 clocks, but a click of 5 MIDI clocks is 50, which leaves 20 over, so the
        // click cannot serve as the beat unchanged.
        EXPECT_EQ(c.ClocksPerMeasure % c.ClocksPerBeat, 0);
        EXPECT_GE(c.MeterTop, 1);
        EXPECT_LE(c.MeterTop, 16);
        EXPECT_LE(c.MeterBottom, 64);
    }
}

TEST_F(MidiReaderTest, HugeDeltasStopAtTheLastMeasure) {
    MidiTrackBytes t;
    // 0x0FFFFFFF is the largest delta a four-byte MIDI length can express. At one tick per quarter
    // it comes to about 64 billion clocks, far more than 32 bits hold.
    t.Event(0, {0x90, 60, 90})
        .Event(0x0FFFFFFF, {0x80, 60, 0})
        .Event(0x0FFFFFFF, {0x90, 61, 1})
        .End();
    MidiReadReport r = ReadMidiSong(MidiFileBytes(0, 1, {t}));
    EXPECT_EQ(r.Result, MidiReadResult::TooLong);
    // The song stops growing at the limit and the result says so, instead of the time wrapping
    // round into an early measure.
    EXPECT_LE(GetTransportState().SongMeasureCount, kMaxMeasures);
}

TEST_F(MidiReaderTest, LongTextsStayTerminatedInTheirFields) {
    std::string longName(200, 'n');
    MidiTrackBytes conductor;
    conductor.Meta(0, 0x06, std::string(300, 'm')).End();
    MidiTrackBytes data;
    data.Meta(0, 0x03, longName).Event(0, {0x90, 60, 90}).Event(240, {0x80, 60, 0}).End();
    ASSERT_EQ(ReadMidiSong(MidiFileBytes(1, 240, {conductor, data})).Result,
              MidiReadResult::Loaded);
    // Building a string from the field reads up to the zero byte, so the exact length shows both
    // where the text was cut and that a terminator follows.
    EXPECT_EQ(std::string(GetTrackTable()[0].Name), std::string(31, 'n'));
    ASSERT_EQ(SongMarkers().size(), 1u);
    EXPECT_EQ(std::string(SongMarkers()[0].Text), std::string(95, 'm'));
}

TEST_F(MidiReaderTest, RefusesWhatTheSongCannotHold) {
    MidiTrackBytes t;
    t.Event(0, {0x90, 60, 90}).End();
    auto format2 = MidiFileBytes(2, 240, {t});
    // A division with its top bit set counts ticks per SMPTE frame instead of per quarter, so
    // there is no quarter to convert to clocks.
    auto timecode = MidiFileBytes(0, 0xE728, {t});
    // The header breaks off inside its length field.
    std::vector<std::uint8_t> junk = {'M', 'T', 'h', 'd', 0, 0};
    for (const auto& bytes : {format2, timecode, junk}) {
        EXPECT_EQ(ReadMidiSong(bytes).Result, MidiReadResult::NotMidi);
    }
}

TEST_F(MidiReaderTest, MalformedEventsEndTheTrackQuietly) {
    // Running status before any status, a meta length past the chunk's end, a cut-off event.
    std::vector<std::vector<std::uint8_t>> bodies = {
        {0x00, 0x3C, 0x40},
        {0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x01, 0x7F, 'a'},
        {0x00, 0x90, 0x3C},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x90, 0x3C, 0x40},
    };
    for (const auto& body : bodies) {
        SetUp();
        // The header is written by hand so that the body goes in exactly as given, without an
        // end-of-track event. The chunk length is true, which confines the damage to the events;
        // it is stored in one byte, so a body must stay under 256 bytes.
        std::vector<std::uint8_t> file = {
            'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
            1,   0,   240, 'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(body.size())};
        file.insert(file.end(), body.begin(), body.end());
        // Damage within a track ends only that track; the file still counts as loaded, even when
        // no whole note came out of it.
        EXPECT_EQ(ReadMidiSong(file).Result, MidiReadResult::Loaded);
    }
}

TEST_F(MidiReaderTest, StraySystemMessagesAreSteppedOverWithTheirTime) {
    struct Case {
        std::vector<std::uint8_t> message;
    } cases[] = {{{0xF1, 0x7F}}, {{0xF2, 0x01, 0x02}},
                 {{0xF3, 0x05}}, {{0xF4}},
                 {{0xF5}},       {{0xF6}},
                 {{0xF8}},       {{0xF9}},
                 {{0xFA}},       {{0xFB}},
                 {{0xFC}},       {{0xFD}},
                 {{0xFE}}};
    for (const Case& c : cases) {
        SetUp();
        // delta 100, the stray message, delta 20, a note: the note starts at tick 120.
        std::vector<std::uint8_t> body = {0x64};
        body.insert(body.end(), c.message.begin(), c.message.end());
        // 0x14 is taken as the next delta only if exactly the message's own data bytes were
        // skipped: two for F2, one for F1 and F3, none for the others. One too many or too few
        // would shift everything after it.
        body.insert(body.end(), {0x14, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
        std::vector<std::uint8_t> file = {
            'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
            1,   0,   240, 'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(body.size())};
        file.insert(file.end(), body.begin(), body.end());
        ASSERT_EQ(ReadMidiSong(file).Result, MidiReadResult::Loaded);
        auto notes = ListSongNotes();
        ASSERT_EQ(notes.size(), 1u) << std::hex << int(c.message[0]);
        EXPECT_EQ(notes[0].StartClock, 120);
        // The note-off comes 0x60 = 96 ticks after the start, and 120 + 96 = 216.
        EXPECT_EQ(notes[0].EndClock, 216);
    }
}

TEST_F(MidiReaderTest, FurtherTracksOfAFormatZeroFileAreKept) {
    MidiTrackBytes a, b;
    a.Event(0, {0x90, 60, 90}).Event(240, {0x80, 60, 0}).End();
    b.Event(0, {0x91, 64, 90}).Event(240, {0x81, 64, 0}).End();
    // Format 0 promises a single track, yet the header's format does not limit how many are read.
    ASSERT_EQ(ReadMidiSong(MidiFileBytes(0, 240, {a, b})).Result, MidiReadResult::Loaded);
    auto notes = ListSongNotes();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].Track, 1);
}

TEST_F(MidiReaderTest, RiffFormIsUnwrapped) {
    MidiTrackBytes t;
    t.Event(0, {0x90, 60, 90}).Event(240, {0x80, 60, 0}).End();
    auto midi = MidiFileBytes(0, 240, {t});
    // Both size fields, after RIFF and after data, are left at zero. The reader must still find
    // the MIDI header behind them and not report the form as bad.
    std::vector<std::uint8_t> riff = {'R', 'I', 'F', 'F', 0,   0,   0, 0, 'R', 'M',
                                      'I', 'D', 'd', 'a', 't', 'a', 0, 0, 0,   0};
    riff.insert(riff.end(), midi.begin(), midi.end());
    MidiReadReport r = ReadMidiSong(riff);
    EXPECT_EQ(r.Result, MidiReadResult::Loaded);
    EXPECT_TRUE(r.Riff);
    EXPECT_FALSE(r.RiffFormBad);
    EXPECT_EQ(ListSongNotes().size(), 1u);
}

}  // namespace
}  // namespace velmora::test
