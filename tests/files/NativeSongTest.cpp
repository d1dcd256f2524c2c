// Native song files: the layout written, reading back, and every check that keeps a damaged or
// hostile file from reaching song memory.
#include <gtest/gtest.h>

#include <cstring>

#include "SongFixture.h"
#include "files/NativeChunks.h"
#include "files/NativeSongReader.h"
#include "files/NativeSongWriter.h"
#include "files/SongListing.h"
#include "files/SongMarkers.h"
#include "song/Conductor.h"
#include "song/Events.h"
#include "song/Markers.h"
#include "song/Measures.h"
#include "song/TimeBase.h"

namespace velmora::test {
namespace {

class NativeSongTest : public SongTest {};

// A native file assembled chunk by chunk.
class NativeBytes {
public:
    NativeBytes() {
        SongHeader h = NewSongHeader();
        Append(&h, sizeof h);
    }
    // The reference points into bytes_, which may move when something is appended. Fetch it anew
    // after each Track or Chunk call and do not keep it.
    SongHeader& Header() { return *reinterpret_cast<SongHeader*>(bytes_.data()); }
    // Takes the record by value, so the tag, length and measure count set here do not reach the
    // caller's copy. The count follows from the list, while length is written as given, so a test
    // can declare a record longer than the 64 bytes appended. Each measure follows as a two-byte
    // size and its data.
    NativeBytes& Track(const char* tag, TrackRecord r,
                       const std::vector<std::vector<std::uint8_t>>& measures,
                       std::uint32_t length = 64) {
        std::memcpy(r.Tag, tag, 4);
        r.ChunkLength = length;
        r.MeasureCount = static_cast<std::uint16_t>(measures.size());
        Append(&r, sizeof r);
        for (const auto& m : measures) {
            std::uint16_t n = static_cast<std::uint16_t>(m.size());
            Append(&n, 2);
            Append(m.data(), m.size());
        }
        return *this;
    }
    NativeBytes& Chunk(const std::uint8_t tag[4], const std::vector<std::uint8_t>& body,
                       std::uint32_t length = 0) {
        Append(tag, 4);
        // A length of zero means work it out, with the tag and the length field included: two
        // markers of 112 bytes give 8 + 224 = 232. Another value is written as it stands, whatever
        // the body holds.
        std::uint32_t n = length ? length : static_cast<std::uint32_t>(8 + body.size());
        Append(&n, 4);
        Append(body.data(), body.size());
        return *this;
    }
    std::vector<std::uint8_t>& Bytes() { return bytes_; }

private:
    void Append(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
    }
    std::vector<std::uint8_t> bytes_;
};

// With the defaults this is a 4/4 measure: 960 / 240 gives a top number of 4, and four beats at
// 120 last the 2 seconds stored. Seconds stays at 2 for other tempos, and a cpm of 0 also gives a
// top number of 0.
std::vector<std::uint8_t> ConductorBytes(int tempo = 120, int cpm = 960) {
    ConductorMeasure c{};
    c.Tempo = static_cast<std::uint16_t>(tempo);
    c.ClocksPerBeat = 240;
    c.ClocksPerMeasure = static_cast<std::uint16_t>(cpm);
    c.MeterTop = static_cast<std::uint8_t>(cpm / 240);
    c.MeterBottom = 4;
    c.Seconds = 2.0f;
    std::vector<std::uint8_t> b(sizeof c);
    std::memcpy(b.data(), &c, sizeof c);
    return b;
}

// Nothing is checked here, so tests can ask for a time or pitch the reader must refuse.
std::vector<std::uint8_t> NoteMeasure(int time, int pitch, int duration) {
    NoteEvent n{
        static_cast<std::uint16_t>(time),    0x90, static_cast<std::uint8_t>(pitch), 100, 64, 0, 0,
        static_cast<std::uint16_t>(duration)};
    std::vector<std::uint8_t> b(sizeof n + 2);
    std::memcpy(b.data(), &n, sizeof n);
    // The note takes bytes 0 to 9, and the two 0xFF bytes after it mark the end of the measure's
    // events.
    b[10] = 0xFF;
    b[11] = 0xFF;
    return b;
}

TrackRecord TemplateRecord() {
    TrackRecord r{};
    // The conductor's record is laid over the same bytes as a track's, so it can go through Track
    // like the others. Its template data is one conductor measure of 16 bytes.
    auto& c = reinterpret_cast<ConductorRecord&>(r);
    c.Template.DataLength = 16;
    auto data = ConductorBytes();
    std::memcpy(&c.TemplateData, data.data(), 16);
    return r;
}

TEST_F(NativeSongTest, HeaderOnlyFileIsAnEmptySong) {
    NativeBytes f;
    NativeSongImage image;
    ASSERT_EQ(ReadNativeSong(f.Bytes(), image), NativeReadResult::Loaded);
    EXPECT_EQ(GetTransportState().SongMeasureCount, 0);
    EXPECT_TRUE(ListSongNotes().empty());
}

TEST_F(NativeSongTest, ChunksInAnyOrderAndTrackNumbersMapToRecords) {
    TrackRecord t64{};
    std::strcpy(t64.Name, "Last");
    NativeBytes f;
    // Tag numbers are one above the table index, so TK64 fills record 63, and TK00 is the
    // conductor. The track comes first on purpose: its measures can be judged against the
    // conductor's only once the whole file has been seen.
    f.Track("TK64", t64, {NoteMeasure(10, 72, 100)})
        .Track("TK00", TemplateRecord(), {ConductorBytes(90)});
    NativeSongImage image;
    ASSERT_EQ(ReadNativeSong(f.Bytes(), image), NativeReadResult::Loaded);
    EXPECT_STREQ(GetTrackTable()[63].Name, "Last");
    EXPECT_EQ(ConductorData(ConductorMeasureAt(0))->Tempo, 90);
    auto notes = ListSongNotes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].Track, 63);
    EXPECT_EQ(notes[0].StartClock, 10);
}

TEST_F(NativeSongTest, OldFilesWidenTheirMarkers) {
    NativeBytes f;
    f.Header().Version = 1119;
    f.Header().MarkerCount = 3;
    // The zero fill matters twice: it supplies the high byte of each Measure and the terminator
    // after the ten letters copied below.
    std::vector<std::uint8_t> old(3 * kOldMarkerSize, 0);
    for (int i = 0; i < 3; ++i) {
        old[i * kOldMarkerSize + 2] = static_cast<std::uint8_t>(i);  // Measure
        std::memcpy(&old[i * kOldMarkerSize + 16], "old marker", 10);
    }
    f.Chunk(kMarkerTag, old);
    NativeSongImage image;
    ASSERT_EQ(ReadNativeSong(f.Bytes(), image), NativeReadResult::Loaded);
    auto markers = SongMarkers();
    ASSERT_EQ(markers.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(markers[i].Measure, i);
        EXPECT_STREQ(markers[i].Text, "old marker");
    }
}

TEST_F(NativeSongTest, WritingAndReadingBackGivesTheSameBytes) {
    NoteSpec n;
    n.Time = 900;
    n.Pitch = 64;
    // Ending at 2900, the note reaches into measure 3, so the tempo change and the marker in
    // measure 1 lie within the song.
    ASSERT_TRUE(InsertNote(0, 0, n, 2000, 0, 0));
    ASSERT_TRUE(SetTempoChange(1, 240, 80));
    SongConductor conductor(Conductor());
    // The tempo change alters how long measure 1 lasts, so the times are worked out again before
    // the first file is built.
    RecomputeSeconds(conductor);
    std::strcpy(GetTrackTable()[0].Name, "Melody");
    MarkerRecord mk{};
    mk.Measure = 1;
    std::strcpy(mk.Text, "Chorus");
    ASSERT_GE(InsertMarker(mk), 0);
    CurrentNotepadText() = "Notes on the song";
    auto first = BuildNativeSongFile("/tmp/song.vsg", SongMarkers());
    SetUp();
    NativeSongImage image;
    ASSERT_EQ(ReadNativeSong(first, image), NativeReadResult::Loaded);
    EXPECT_EQ(CurrentNotepadText(), "Notes on the song");
    auto second = BuildNativeSongFile("/tmp/song.vsg", SongMarkers());
    EXPECT_EQ(first, second);
    // The file never carries addresses of song memory: the list heads of the conductor (the
    // first track chunk) and of track 1 are zero.
    SongRef head;
    // Byte 106 of the file: 64 bytes of header, then 42 into the first track chunk. It is no
    // multiple of 4, hence memcpy and not a cast pointer.
    std::memcpy(&head, first.data() + 64 + 42, 4);
    EXPECT_EQ(head, kNullRef);
}

TEST_F(NativeSongTest, APendingChangeIsSavedAsTheSongPlays) {
    // A change in progress: the old note taken out (Flag 3), the new one put in (Flag 1).
    NoteSpec n;
    n.Time = 100;
    ASSERT_TRUE(InsertNote(0, 0, n, 50, kFlagRemoved, 0));
    n.Time = 120;
    ASSERT_TRUE(InsertNote(0, 0, n, 50, kFlagMarked, 0));
    const auto bytes = BuildNativeSongFile("/tmp/song.vsg", SongMarkers());
    SetUp();
    NativeSongImage image;
    ASSERT_EQ(ReadNativeSong(bytes, image), NativeReadResult::Loaded);
    const MeasureBlock* b = MeasureAt(0, 0);
    ASSERT_NE(b, nullptr);
    // The measure holds exactly one note, so the one removed at 100 left nothing behind, and the
    // one at 120 has lost its mark.
    ASSERT_EQ(EventBytes(b), static_cast<std::uint32_t>(kNoteEventSize));
    EXPECT_EQ(EventTime(b->Data()), 120);
    EXPECT_EQ(EventFlag(b->Data()), kFlagPlain);
}

TEST_F(NativeSongTest, MixerLineProgramsBeyondTheLineTableAreCleared) {
    // The line table ends at 31, so 31 is the highest program kept, and 32 is the first to become
    // 0. The result is looked at after both writing and reading.
    for (const auto& [program, kept] : {std::pair{31, 31}, std::pair{32, 0}, std::pair{200, 0}}) {
        SetUp();
        GetTrackTable()[0].Port = kPortMixerLine;
        GetTrackTable()[0].Program = static_cast<std::uint8_t>(program);
        auto bytes = BuildNativeSongFile("/tmp/song.vsg", SongMarkers());
        // Starting afresh between writing and reading makes sure that the program found afterwards
        // came from the file.
        SetUp();
        NativeSongImage image;
        ASSERT_EQ(ReadNativeSong(bytes, image), NativeReadResult::Loaded);
        EXPECT_EQ(GetTrackTable()[0].Program, kept) << program;
    }
}

// Files that once wrote outside the track table, the notepad or the marker array.
TEST_F(NativeSongTest, HostileChunksAreSkippedOrBounded) {
    NativeBytes f;
    TrackRecord bad{};
    std::memset(bad.Name, 'x', sizeof bad.Name);  // no terminator
    f.Track("TK65", bad, {});                     // names no track
    f.Track("TK9A", bad, {});                     // not digits
    f.Track("TK01", bad, {}, 64 + 1000);          // longer than a record
    // Fills up the 1000 bytes by which the TK01 record claims to be longer. Without them the
    // notepad and marker chunks would be counted as part of that record.
    f.Bytes().resize(f.Bytes().size() + 1000, 0x55);
    f.Chunk(kNotepadTag, std::vector<std::uint8_t>(9000, 'n'));
    f.Header().MarkerCount = 500;  // but only two are stored
    f.Chunk(kMarkerTag, std::vector<std::uint8_t>(2 * 112, 0));
    NativeSongImage image;
    ASSERT_EQ(ReadNativeSong(f.Bytes(), image), NativeReadResult::Loaded);
    // The name field has 32 bytes, all filled with x; the last one gives way to the terminator.
    EXPECT_EQ(std::strlen(GetTrackTable()[0].Name), 31u);
    EXPECT_EQ(CurrentNotepadText().size(), kNotepadBufferSize - 1);
    // What is stored wins over the header: 224 bytes hold two markers, whatever MarkerCount says.
    EXPECT_EQ(SongMarkers().size(), 2u);
    // TK65 would be index 64, one past the last track at 63. Its name still being empty shows that
    // the chunk was not stored there.
    EXPECT_EQ(GetTrackTable()[64].Name[0], '\0');
}

TEST_F(NativeSongTest, DamagedMeasuresAreRefusedAndTheSongStaysAsItWas) {
    NoteSpec n;
    // A song already in memory, against which each refusal is measured: its note must still be
    // there after every bad track.
    ASSERT_TRUE(InsertNote(5, 0, n, 100, 0, 0));
    auto before = ListSongNotes();
    // Every entry breaks one rule. The conductor's measure has 960 clocks, so starts run from 0 to
    // 959 and 960 is already too late; pitches end at 127.
    std::vector<std::vector<std::uint8_t>> badTrackMeasures = {
        NoteMeasure(960, 60, 10),                          // at the measure's length
        {0x00, 0x00, 0x90, 0x3C},                          // cut off, no end
        {0x00, 0x00, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0xFF},  // a status that is never stored
        NoteMeasure(10, 200, 10),                          // pitch out of range
    };
    for (const auto& m : badTrackMeasures) {
        NativeBytes f;
        // The conductor is well formed here, so the refusal can come only from the track's
        // measure.
        f.Track("TK00", TemplateRecord(), {ConductorBytes()}).Track("TK01", TrackRecord{}, {m});
        NativeSongImage image;
        EXPECT_EQ(ReadNativeSong(f.Bytes(), image), NativeReadResult::Damaged);
        EXPECT_FALSE(image.Problem.empty());
        EXPECT_EQ(ListSongNotes().size(), before.size());
    }
    // In turn: a measure of no clocks, a tempo too low, a tempo too high, and data shorter than
    // the 16 bytes of a conductor measure.
    std::vector<std::vector<std::uint8_t>> badConductors = {ConductorBytes(120, 0),
                                                            ConductorBytes(5), ConductorBytes(400),
                                                            std::vector<std::uint8_t>(10, 0)};
    for (const auto& c : badConductors) {
        NativeBytes f;
        f.Track("TK00", TemplateRecord(), {c});
        NativeSongImage image;
        EXPECT_EQ(ReadNativeSong(f.Bytes(), image), NativeReadResult::Damaged);
    }
    // A track longer than the song.
    NativeBytes f;
    // Both measures are good in themselves; the file is refused because the track has two and the
    // conductor one.
    f.Track("TK00", TemplateRecord(), {ConductorBytes()})
        .Track("TK01", TrackRecord{}, {NoteMeasure(0, 60, 1), NoteMeasure(0, 60, 1)});
    NativeSongImage image;
    EXPECT_EQ(ReadNativeSong(f.Bytes(), image), NativeReadResult::Damaged);
}

TEST_F(NativeSongTest, FileCutInsideAMeasureKeepsWhatIsWholeAndCountsAsModified) {
    NativeBytes f;
    f.Track("TK00", TemplateRecord(), {ConductorBytes(), ConductorBytes()})
        .Track("TK01", TrackRecord{}, {NoteMeasure(0, 60, 10), NoteMeasure(0, 62, 10)});
    auto bytes = f.Bytes();
    // The last measure has 12 bytes, so 7 remain of it. It is dropped whole, which brings the
    // track's count from 2 to 1 and leaves the note with pitch 60.
    bytes.resize(bytes.size() - 5);
    NativeSongImage image;
    ASSERT_EQ(ReadNativeSong(bytes, image), NativeReadResult::Loaded);
    EXPECT_TRUE(image.Truncated);
    EXPECT_EQ(GetTrackTable()[0].MeasureCount, 1);
    EXPECT_NE(MeasureAt(0, 0), nullptr);
    EXPECT_EQ(ListSongNotes().size(), 1u);
    EXPECT_TRUE(CurrentSongState().Modified);
}

TEST_F(NativeSongTest, EveryPrefixOfAFileLoadsOrIsRefused) {
    NoteSpec n;
    // A length of 3000 spreads the note over several measures, so cuts fall inside measures as
    // well as between chunks.
    ASSERT_TRUE(InsertNote(0, 0, n, 3000, 0, 0));
    MarkerRecord mk{};
    std::strcpy(mk.Text, "m");
    ASSERT_GE(InsertMarker(mk), 0);
    CurrentNotepadText() = "pad";
    auto full = BuildNativeSongFile("/tmp/x.vsg", SongMarkers());
    // The bound is inclusive: the sizes run from the empty file to the complete one.
    for (std::size_t size = 0; size <= full.size(); ++size) {
        std::vector<std::uint8_t> prefix(full.begin(),
                                         full.begin() + static_cast<std::ptrdiff_t>(size));
        NativeSongImage image;
        NativeReadResult r = ReadNativeSong(prefix, image);
        if (r == NativeReadResult::Loaded) {
            // Whatever loaded is well formed: every count matches its list.
            for (int t = 0; t <= kTrackCount; ++t) {
                int count =
                    t == kTrackCount ? Conductor().MeasureCount : GetTrackTable()[t].MeasureCount;
                int linked = 0;
                // List number kTrackCount is the conductor's, which is why the loop above goes one
                // past the last track. Walking the links and comparing with the count finds a list
                // cut short or a count set too early.
                for (MeasureBlock* b = MeasureAt(t, 0); b; b = NextMeasure(b)) ++linked;
                ASSERT_EQ(linked, count) << "prefix " << size << " list " << t;
            }
        }
        // Each prefix starts with an empty song, so nothing loaded from a shorter one can hide a
        // fault in the next.
        ClearSong(true);
    }
}

}  // namespace
}  // namespace velmora::test
