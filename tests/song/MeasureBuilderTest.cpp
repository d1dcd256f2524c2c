/*
 * Feeds timed MIDI messages and whole notes to a MeasureBuilder, then reads the measures it wrote
 * back and compares them with what went in. Most tests build into a track record and conductor
 * owned by the fixture and reached through the callbacks of a MeasureTarget; the last two build
 * into a track of a real song layout. Reading back goes through one walk that checks the stored
 * layout, and tied pieces are then joined into whole notes with absolute clocks. Messages must
 * arrive in clock order, and a normal build is read only after Finish, which ends the sounding
 * notes and writes the measure still being staged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "song/EditHold.h"
#include "song/Heap.h"
#include "song/MeasureBuilder.h"
#include "song/SongLayoutFixture.h"
#include "song/SongMemoryFixture.h"
#include "song/StagingBuffer.h"

namespace velmora {
namespace {

// A note as the track holds it once its pieces are joined.
struct BuiltNote {
    // Counted from the start of the song, not from the start of a measure.
    std::int64_t start;
    std::uint8_t status, pitch, onVelocity, offVelocity;
    // The sum of the durations of all joined pieces.
    std::int64_t length;
    // Covers every field, so equality misses nothing. The start comes first, so sorted lists run
    // in time order. The tuple holds references and is used only while both notes are alive.
    auto Key() const { return std::tie(start, status, pitch, onVelocity, offVelocity, length); }
    bool operator==(const BuiltNote& o) const { return Key() == o.Key(); }
    bool operator<(const BuiltNote& o) const { return Key() < o.Key(); }
};
// gtest prints a failed comparison through this. The casts to int keep byte fields from being
// printed as characters.
std::ostream& operator<<(std::ostream& out, const BuiltNote& n) {
    return out << "note " << int(n.pitch) << " ch " << (n.status & 15) << " at " << n.start
               << " len " << n.length << " vel " << int(n.onVelocity) << "/" << int(n.offVelocity);
}

// An event other than a note, with its clock counted from the start of the song. Messages with one
// data byte have 0 in data2.
struct BuiltShort {
    std::int64_t clock;
    std::uint8_t status, data1, data2;
    auto Key() const { return std::tie(clock, status, data1, data2); }
    bool operator==(const BuiltShort& o) const { return Key() == o.Key(); }
    bool operator<(const BuiltShort& o) const { return Key() < o.Key(); }
};
std::ostream& operator<<(std::ostream& out, const BuiltShort& e) {
    // std::hex stays in force on the stream, so std::dec has to come before the clock and the data
    // bytes.
    return out << "event " << std::hex << int(e.status) << std::dec << " at " << e.clock << " "
               << int(e.data1) << " " << int(e.data2);
}

// One piece as stored.
struct Piece {
    // The note's own Time counts from the start of this measure.
    int measure;
    NoteEvent note;
};

// Plays the part of the song for the builder: a track whose measures are a linked chain of heap
// blocks, and a conductor that gives their lengths. Tests that add no conductor measures reckon
// with 960 clocks to a measure.
class MeasureBuilderTest : public velmora::testing::SongMemoryTest {
protected:
    MemoryConductor conductor;
    TrackRecord track{};
    // Suspend calls so far; it never goes down, so a test can tell whether the builder held the
    // track at all.
    int holds = 0;
    // Holds open at the moment. Zero at the end of a test means that every Suspend got its Resume,
    // on the failing paths too.
    int depth = 0;

    void TearDown() override {
        EXPECT_EQ(depth, 0);
        // Comes before the base class's TearDown, because it still reads the blocks and calls
        // HeapFree.
        FreeTrack();
        SongMemoryTest::TearDown();
    }

    // Makes measure n exist, as the song does: the conductor grows with copies of its last
    // measure, the track with empty measures.
    bool Ensure(int n) {
        // The conductor goes first, so no track measure exists without a length. With 2 measures
        // there and n = 4, 4 + 1 - 2 = 3 copies are added.
        if (conductor.Count() <= n) {
            const ConductorMeasure* last = ConductorData(conductor.At(conductor.Count() - 1));
            conductor.Add(n + 1 - conductor.Count(), last->MeterTop, last->MeterBottom, last->Tempo,
                          last->ClocksPerBeat);
        }
        // The link at the end of the chain: FirstMeasure itself for an empty track, otherwise the
        // Next field of the last block.
        std::uint8_t* link = Link(track.MeasureCount);
        while (track.MeasureCount <= n) {
            // 6 bytes of header plus the 2 bytes of 0xFF that end a measure's events. If this
            // fails, the measures made so far stay linked and counted, so chain and MeasureCount
            // still agree.
            auto* block = static_cast<MeasureBlock*>(HeapAlloc(8));
            if (block == nullptr) return false;
            block->Next = 0;
            block->DataLength = 2;
            block->Data()[0] = block->Data()[1] = 0xFF;
            // Linked in only when its fields are filled, so the chain never leads to a half-made
            // block.
            Store(link, PointerToRef(block));
            link = reinterpret_cast<std::uint8_t*>(block);  // Next is the block's first field
            ++track.MeasureCount;
        }
        return true;
    }

    // Links are unaligned fields of packed records.
    static SongRef Load(const std::uint8_t* link) {
        SongRef ref;
        std::memcpy(&ref, link, sizeof ref);
        return ref;
    }
    static void Store(std::uint8_t* link, SongRef ref) { std::memcpy(link, &ref, sizeof ref); }

    // The link that leads to measure n (n at most MeasureCount).
    std::uint8_t* Link(int n) {
        // For n = 0 this is the field in the track record. Each step then goes to a block's
        // address, which is also the address of its Next field. With n equal to MeasureCount the
        // result is the null link where a new block is hooked in; a larger n would follow that
        // null link.
        auto* link = reinterpret_cast<std::uint8_t*>(&track) + offsetof(TrackRecord, FirstMeasure);
        for (int i = 0; i < n; ++i)
            link = reinterpret_cast<std::uint8_t*>(RefTo<MeasureBlock>(Load(link)));
        return link;
    }
    MeasureBlock* Block(int n) { return RefTo<MeasureBlock>(Load(Link(n))); }

    void FreeTrack() {
        SongRef ref = track.FirstMeasure;
        while (ref != kNullRef) {
            auto* b = RefTo<MeasureBlock>(ref);
            // Next has to be read before the block is freed.
            ref = b->Next;
            HeapFree(b);
        }
        // Leaves a valid empty track, so a test can build again with the same record.
        track.FirstMeasure = kNullRef;
        track.MeasureCount = 0;
    }

    // The callbacks capture the fixture and the target points at its members, so a builder made
    // from it must not outlive the test. Each call gives a fresh target that a test may change
    // before use.
    MeasureTarget Target() {
        MeasureTarget t;
        t.Track = &track;
        t.Conductor = &conductor;
        t.EnsureMeasure = [this](int n) { return Ensure(n); };
        // Only counts. Nothing plays here, so what matters is that the calls happen and are
        // paired.
        t.Suspend = [this] {
            ++holds;
            ++depth;
        };
        t.Resume = [this] { --depth; };
        return t;
    }

    // Writes raw events into measure n (for merging tests).
    void Preload(int n, const std::vector<std::vector<std::uint8_t>>& events) {
        // Makes the measure exist first, so that there is an old block to replace and a link to
        // redirect. Events are given as raw bytes with the time's low byte first.
        ASSERT_TRUE(Ensure(n));
        std::vector<std::uint8_t> data;
        for (const auto& e : events) data.insert(data.end(), e.begin(), e.end());
        // The two end bytes belong to the data and are counted in DataLength.
        data.push_back(0xFF);
        data.push_back(0xFF);
        auto* block =
            static_cast<MeasureBlock*>(HeapAlloc(static_cast<std::uint16_t>(6 + data.size())));
        MeasureBlock* old = Block(n);
        // The new block takes over the rest of the chain before the link is turned to it, and the
        // old block is freed last. In another order the later measures would be lost or read from
        // freed memory.
        block->Next = old->Next;
        block->DataLength = static_cast<std::uint16_t>(data.size());
        std::memcpy(block->Data(), data.data(), data.size());
        Store(Link(n), PointerToRef(block));
        HeapFree(old);
    }

    // Every event of the track, checking the layout on the way.
    void Read(std::vector<Piece>& pieces, std::vector<BuiltShort>& shorts) {
        // Moves on together with the block chain, so Length and StartClock belong to the measure
        // being read. The results go into parameters because gtest's ASSERT macros need a function
        // that returns void; after a failure they hold what was read so far.
        ConductorCursor cursor(conductor);
        int m = 0;
        for (SongRef ref = track.FirstMeasure; ref != kNullRef; ++m) {
            auto* b = RefTo<MeasureBlock>(ref);
            const std::uint8_t* p = b->Data();
            const std::uint8_t* end = p + b->DataLength;
            int lastTime = 0;
            while (!IsEventEnd(p)) {
                // The event must fit and still leave room for the 2 end bytes. This is checked
                // before any of its fields beyond the time and status are used.
                ASSERT_LE(p + EventSize(p) + 2, end) << "measure " << m;
                int time = EventTime(p);
                // An event on the bar line belongs to the next measure at time 0, so Length itself
                // is already too late.
                ASSERT_LT(time, cursor.Length()) << "measure " << m;
                ASSERT_GE(time, lastTime) << "measure " << m;
                lastTime = time;
                // Flags 0 and 1 may stay in a track. The preloaded event with flag 3 must have
                // gone when its measure was rewritten.
                ASSERT_LT(EventFlag(p), 2);
                if (IsNoteStatus(p[2])) {
                    NoteEvent e;
                    std::memcpy(&e, p, sizeof e);
                    ASSERT_GE(e.Duration, 1);
                    ASSERT_LE(e.Time + e.Duration, cursor.Length());
                    // A tied piece has to reach the bar line exactly; otherwise the joined note
                    // would have a hole in it.
                    if (e.Attribute & kContinuesToNext) {
                        ASSERT_EQ(e.Time + e.Duration, cursor.Length()) << "measure " << m;
                    }
                    // For the same reason the piece that carries on has to begin right at the bar
                    // line.
                    if (e.Attribute & kContinuedFromPrevious) {
                        ASSERT_EQ(e.Time, 0);
                    }
                    pieces.push_back({m, e});
                } else {
                    // The clock in the measure becomes an absolute one here: 40 in measure 1 after
                    // a 960-clock measure 0 gives 1000.
                    shorts.push_back({cursor.StartClock() + time, p[2], p[3], p[4]});
                }
                p += EventSize(p);
            }
            // p stands on the end marker now. Bytes left after it, or a DataLength that is too
            // short, show up here.
            ASSERT_EQ(p + 2, end) << "measure " << m << ": length and terminator disagree";
            ref = b->Next;
            cursor.Advance();
        }
        // The chain must be as long as the count says, neither cut short nor longer.
        ASSERT_EQ(m, track.MeasureCount);
    }

    // Joins tied pieces the way the program's readers do: a piece that continues is followed
    // by the first piece of the same pitch continued from the previous measure in the next.
    std::vector<BuiltNote> Notes() {
        // Relies on Read delivering pieces by measure and, within one, in stored order. Each piece
        // is used once: either it starts a note or it carries on an earlier one.
        std::vector<Piece> pieces;
        std::vector<BuiltShort> shorts;
        Read(pieces, shorts);
        std::vector<BuiltNote> notes;
        std::vector<bool> used(pieces.size(), false);
        std::vector<std::int64_t> starts;
        ConductorCursor cursor(conductor);
        std::map<int, std::int64_t> measureStart;
        // Start clocks by measure number, since the pieces hold only clocks within their measure.
        for (int m = 0; m <= track.MeasureCount; ++m, cursor.Advance()) {
            measureStart[m] = cursor.StartClock();
        }
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (used[i]) continue;
            const Piece& first = pieces[i];
            // The pieces before this one have already taken up their continuations, so one still
            // unused here that claims to carry on a note has lost its beginning.
            EXPECT_FALSE(first.note.Attribute & kContinuedFromPrevious)
                << "a continued piece without its start in measure " << first.measure;
            used[i] = true;
            // Velocities come from the first piece; the loop below checks that the other pieces
            // repeat them.
            BuiltNote n{measureStart[first.measure] + first.note.Time,
                        first.note.Status,
                        first.note.Pitch,
                        first.note.OnVelocity,
                        first.note.OffVelocity,
                        first.note.Duration};
            Piece last = first;
            std::size_t at = i;
            while (last.note.Attribute & kContinuesToNext) {
                std::size_t j = at + 1;
                // The channel plays no part in the search. With one pitch tied over the bar line
                // in two channels, the builder must store the continued pieces in the order of
                // their beginnings, or the status check below fails.
                while (j < pieces.size() &&
                       (used[j] || pieces[j].measure != last.measure + 1 ||
                        pieces[j].note.Pitch != last.note.Pitch ||
                        !(pieces[j].note.Attribute & kContinuedFromPrevious))) {
                    // Pieces are ordered by measure, so nothing after this can match; j is set to
                    // the end to stop the search.
                    if (pieces[j].measure > last.measure + 1)
                        j = pieces.size();
                    else
                        ++j;
                }
                // The note is kept with the length reached so far, so the comparison in the test
                // shows it beside the expected one.
                if (j >= pieces.size()) {
                    ADD_FAILURE() << "tie into measure " << last.measure + 1 << " leads nowhere";
                    break;
                }
                used[j] = true;
                EXPECT_EQ(pieces[j].note.Status, n.status);
                EXPECT_EQ(pieces[j].note.OnVelocity, n.onVelocity);
                EXPECT_EQ(pieces[j].note.OffVelocity, n.offVelocity);
                n.length += pieces[j].note.Duration;
                last = pieces[j];
                at = j;
            }
            notes.push_back(n);
        }
        return notes;
    }

    std::vector<BuiltShort> Shorts() {
        std::vector<Piece> pieces;
        std::vector<BuiltShort> shorts;
        Read(pieces, shorts);
        return shorts;
    }

    // The stored pieces with their measure numbers, for tests that look at durations and tie bits,
    // which the joined notes no longer show.
    std::vector<std::pair<int, NoteEvent>> PiecesOf() {
        std::vector<Piece> pieces;
        std::vector<BuiltShort> shorts;
        Read(pieces, shorts);
        std::vector<std::pair<int, NoteEvent>> out;
        for (const Piece& p : pieces) out.push_back({p.measure, p.note});
        return out;
    }
};

TEST_F(MeasureBuilderTest, LongNoteBecomesTiedPieces) {
    MeasureBuilder b(Target());
    ASSERT_EQ(b.Status(), MeasureBuildStatus::Ok);
    EXPECT_EQ(b.FeedMessage(900, 0x90, 60, 100), MeasureBuildStatus::Ok);
    EXPECT_EQ(b.FeedMessage(2900, 0x80, 60, 30), MeasureBuildStatus::Ok);
    EXPECT_EQ(b.Finish(), MeasureBuildStatus::Ok);
    auto pieces = PiecesOf();
    ASSERT_EQ(pieces.size(), 4u);
    // Bar lines at 960, 1920 and 2880 cut the note: 960 - 900 = 60, two whole measures, then 2900
    // - 2880 = 20.
    const int durations[] = {60, 960, 960, 20};
    // 1 is a tie into the next measure, 2 a tie from the previous one, and a piece in the middle
    // has both.
    const int attributes[] = {1, 3, 3, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pieces[i].first, i);
        EXPECT_EQ(pieces[i].second.Duration, durations[i]);
        EXPECT_EQ(pieces[i].second.Attribute, attributes[i]);
        EXPECT_EQ(pieces[i].second.OffVelocity, 30);  // the note-off's velocity in every piece
    }
    EXPECT_EQ(track.MeasureCount, 4);
    EXPECT_GT(holds, 0);
}

TEST_F(MeasureBuilderTest, AGrowingTrackGetsTheSameMeasuresWhenTheBuilderAppendsThem) {
    // The same stream, once into measures made empty first and once appended as they are
    // left: notes across bar lines, a gap of empty measures, a note ending on a bar line.
    auto feed = [](MeasureBuilder& b) {
        EXPECT_EQ(b.FeedMessage(900, 0x90, 60, 100), MeasureBuildStatus::Ok);
        EXPECT_EQ(b.FeedMessage(2900, 0x80, 60, 30), MeasureBuildStatus::Ok);
        // Measure 3 ends at 3840 and this is clock 240 of measure 6, so measures 4 and 5 lie
        // between as empty ones.
        EXPECT_EQ(b.FeedMessage(6000, 0x91, 64, 90), MeasureBuildStatus::Ok);
        // 6720 is 7 x 960: the note ends exactly where measure 7 begins and must leave no piece
        // there.
        EXPECT_EQ(b.FeedMessage(6720, 0x81, 64, 0), MeasureBuildStatus::Ok);
        EXPECT_EQ(b.FeedMessage(7000, 0xB1, 7, 100), MeasureBuildStatus::Ok);
        EXPECT_EQ(b.Finish(), MeasureBuildStatus::Ok);
    };
    {
        // The inner scope destroys this builder, and its staging buffer with it, before the second
        // one is made.
        MeasureBuilder b(Target());
        feed(b);
    }
    // Holds copies of the events, so it outlives the blocks that FreeTrack gives back.
    const auto made = PiecesOf();
    const int count = track.MeasureCount;
    FreeTrack();
    MeasureTarget appending = Target();
    int songMeasures = 0;
    appending.EnsureMeasure = nullptr;  // never needed: the builder appends
    appending.EnsureSongMeasure = [&](int n) {
        // Keeps the highest measure asked for, as a count, to compare with the track's length at
        // the end.
        songMeasures = std::max(songMeasures, n + 1);
        if (conductor.Count() <= n) {  // the conductor alone grows; the builder adds the track's
            const ConductorMeasure* last = ConductorData(conductor.At(conductor.Count() - 1));
            conductor.Add(n + 1 - conductor.Count(), last->MeterTop, last->MeterBottom, last->Tempo,
                          last->ClocksPerBeat);
        }
        return true;
    };
    {
        MeasureBuilder b(appending);
        feed(b);
    }
    EXPECT_EQ(track.MeasureCount, count);
    const auto appended = PiecesOf();
    ASSERT_EQ(appended.size(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(appended[i].first, made[i].first);
        // Compares whole records byte for byte, so attribute and flag bytes must agree as well as
        // the musical values.
        EXPECT_EQ(std::memcmp(&appended[i].second, &made[i].second, sizeof(NoteEvent)), 0) << i;
    }
    // The song was asked for as many measures as the track has: 7000 lies in measure 7, which
    // makes 8.
    EXPECT_EQ(songMeasures, count);
}

TEST_F(MeasureBuilderTest, NotesEndingOnBarLines) {
    MeasureBuilder b(Target());
    // Ends on the bar line; another note on the same pitch begins right there.
    b.FeedMessage(480, 0x90, 60, 100);
    // This note-on comes before the note-off at the same clock. The note-off must still end the
    // older note, giving it 960 - 480 = 480 clocks.
    b.FeedMessage(960, 0x90, 60, 90);
    b.FeedMessage(960, 0x80, 60, 0);
    // Two whole measures exactly; its note-off comes after other events at the bar line.
    b.FeedMessage(1920, 0x91, 64, 80);
    // Opens measure 4 while both notes still sound, so their pieces up to the bar line are already
    // written with a tie. The two endings that follow have to take that tie back.
    b.FeedMessage(3840, 0xB1, 7, 100);
    b.FeedMessage(3840, 0x91, 64, 0);
    b.FeedMessage(3840, 0x80, 60, 0);
    ASSERT_EQ(b.Finish(), MeasureBuildStatus::Ok);
    std::vector<BuiltNote> notes = Notes();
    std::sort(notes.begin(), notes.end());
    // A note-off with velocity 0 leaves the off velocity at 64. The second note runs from 960 to
    // 3840, which is 2880 clocks.
    std::vector<BuiltNote> expected = {{480, 0x90, 60, 100, 64, 480},
                                       {960, 0x90, 60, 90, 64, 2880},
                                       {1920, 0x91, 64, 80, 64, 1920}};
    EXPECT_EQ(notes, expected);
    // No piece of zero length is left in measure 4, and the tie of the note on 64 ends in 3.
    for (const auto& [m, e] : PiecesOf()) {
        if (e.Pitch == 64) {
            EXPECT_LE(m, 3);
        }
    }
    EXPECT_EQ(Shorts(), (std::vector<BuiltShort>{{3840, 0xB1, 7, 100}}));
}

TEST_F(MeasureBuilderTest, NoteOffEndsTheOldestNoteOfItsPitchAndChannel) {
    MeasureBuilder b(Target());
    b.FeedMessage(0, 0x90, 60, 100);
    b.FeedMessage(100, 0x90, 60, 90);
    b.FeedMessage(110, 0x91, 60, 80);  // another channel
    b.FeedMessage(150, 0x80, 60, 0);   // ends the first
    b.FeedMessage(200, 0x90, 60, 0);   // velocity 0: ends the second, off velocity stays 64
    b.FeedMessage(250, 0x81, 60, 20);
    b.FeedMessage(300, 0x80, 60, 0);  // nothing left to end: ignored
    b.FeedMessage(300, 0x82, 61, 0);  // never started: ignored
    ASSERT_EQ(b.Finish(), MeasureBuildStatus::Ok);
    std::vector<BuiltNote> notes = Notes();
    std::sort(notes.begin(), notes.end());
    // Lengths are 150 - 0, 200 - 100 and 250 - 110. Ending the newest note first would have given
    // 50 to the note at 100 and 200 to the one at 0.
    EXPECT_EQ(notes, (std::vector<BuiltNote>{{0, 0x90, 60, 100, 64, 150},
                                             {100, 0x90, 60, 90, 64, 100},
                                             {110, 0x91, 60, 80, 20, 140}}));
}

TEST_F(MeasureBuilderTest, RunningStatusAndOtherMessages) {
    MeasureBuilder b(Target());
    const std::uint8_t first[] = {0x92, 60, 100, 64, 90};  // two note-ons, one status
    EXPECT_EQ(b.Feed(10, first), MeasureBuildStatus::Ok);
    // The status 0x92 from the previous call still holds, so 60, 0 and 64, 0 are note-ons with
    // velocity 0 and end both notes. The clock bytes must not disturb it.
    const std::uint8_t second[] = {0xF8, 60, 0, 0xFE, 64, 0};  // clock bytes in between
    EXPECT_EQ(b.Feed(20, second), MeasureBuildStatus::Ok);
    // 0xC2 takes one data byte, so 5 and 6 are two events, while 0xB2 takes two. The bytes from
    // 0xF0 to 0xF7 and the stray 99 after them leave no event.
    const std::uint8_t controls[] = {0xC2, 5,  6,    0xB2, 7,  99,   10, 64, 0xE2, 0,    64,
                                     0xD2, 33, 0xA2, 60,   12, 0xF0, 1,  2,  3,    0xF7, 99};
    EXPECT_EQ(b.Feed(30, controls), MeasureBuildStatus::Ok);
    // A message split over two calls.
    const std::uint8_t head[] = {0xB3, 1};
    const std::uint8_t tail[] = {2};
    b.Feed(40, head);
    b.Feed(40, tail);
    ASSERT_EQ(b.Finish(), MeasureBuildStatus::Ok);
    std::vector<BuiltNote> notes = Notes();
    std::sort(notes.begin(), notes.end());
    EXPECT_EQ(notes,
              (std::vector<BuiltNote>{{10, 0x92, 60, 100, 64, 10}, {10, 0x92, 64, 90, 64, 10}}));
    // All seven events at clock 30 come back in the order they were fed.
    EXPECT_EQ(Shorts(), (std::vector<BuiltShort>{{30, 0xC2, 5, 0},
                                                 {30, 0xC2, 6, 0},
                                                 {30, 0xB2, 7, 99},
                                                 {30, 0xB2, 10, 64},
                                                 {30, 0xE2, 0, 64},
                                                 {30, 0xD2, 33, 0},
                                                 {30, 0xA2, 60, 12},
                                                 {40, 0xB3, 1, 2}}));
}

TEST_F(MeasureBuilderTest, MergesAfterTheMeasuresOwnEvents) {
    // Measure 1 already holds a controller at 0, a removed one, a marked one and a note.
    Preload(1, {{0, 0, 0xB0, 7, 1, 0},
                {10, 0, 0xB0, 7, 2, 3},
                {20, 0, 0xB0, 7, 3, 1},
                {100, 0, 0x90, 50, 60, 64, 0, 0, 50, 0}});
    MeasureBuilder b(Target());
    b.FeedMessage(960, 0xB0, 8, 9);  // same time as the existing controller: after it
    // 1060 is clock 100 of measure 1, the same time as the note on 50 already there.
    b.FeedMessage(1060, 0x90, 55, 70);
    b.FeedMessage(1070, 0x80, 55, 0);
    ASSERT_EQ(b.Finish(), MeasureBuildStatus::Ok);
    // Rewriting the measure drops the removed event at 970 and keeps the marked one at 980, which
    // is 960 + 20.
    EXPECT_EQ(Shorts(),
              (std::vector<BuiltShort>{{960, 0xB0, 7, 1}, {960, 0xB0, 8, 9}, {980, 0xB0, 7, 3}}));
    auto pieces = PiecesOf();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].second.Pitch, 50);  // existing first at equal times
    EXPECT_EQ(pieces[1].second.Pitch, 55);
    EXPECT_EQ(track.MeasureCount, 2);
}

// Merging has to stop at DataLength and not just at an end marker. The rewritten measure then gets
// a proper end, without which the fixture's own reader would fail.
TEST_F(MeasureBuilderTest, DamagedMeasureIsReadNoFurtherThanItsData) {
    // A controller, then a note cut off by the block's end without a terminator.
    Preload(0, {{5, 0, 0xB0, 1, 1, 0}});
    MeasureBlock* b = Block(0);
    const std::uint8_t cut[] = {9, 0};
    // The controller fills bytes 0 to 5. Bytes 6 and 7 now read as time 9, and the data ends where
    // the status would be.
    std::memcpy(b->Data() + 6, cut, 2);  // where the terminator was, a time with no status
    b->DataLength = 8;
    {
        MeasureBuilder builder(Target());
        builder.FeedMessage(10, 0xB0, 2, 2);
        ASSERT_EQ(builder.Finish(), MeasureBuildStatus::Ok);
    }
    EXPECT_EQ(Shorts(), (std::vector<BuiltShort>{{5, 0xB0, 1, 1}, {10, 0xB0, 2, 2}}));
}

TEST_F(MeasureBuilderTest, SoundingNotesEndAtFinish) {
    MeasureBuilder b(Target());
    b.FeedMessage(100, 0x90, 60, 100);
    b.FeedMessage(500, 0x90, 62, 100);
    b.FeedMessage(800, 0xB0, 1, 1);
    EXPECT_EQ(b.SoundingNotes(), 2);
    // 1920 is the bar line after measure 1, so the lengths are 1920 - 100 = 1820 and 1920 - 500 =
    // 1420.
    ASSERT_EQ(b.Finish(1920), MeasureBuildStatus::Ok);
    std::vector<BuiltNote> notes = Notes();
    std::sort(notes.begin(), notes.end());
    EXPECT_EQ(notes, (std::vector<BuiltNote>{{100, 0x90, 60, 100, 64, 1820},
                                             {500, 0x90, 62, 100, 64, 1420}}));
    EXPECT_EQ(track.MeasureCount, 2);  // ending on the bar line opens no third measure
    // 2000 lies in measure 2, so a message that was still taken would make the track longer.
    EXPECT_EQ(b.FeedMessage(2000, 0x90, 1, 1), MeasureBuildStatus::Ok);  // after Finish: ignored
    EXPECT_EQ(track.MeasureCount, 2);
}

TEST_F(MeasureBuilderTest, Note65IsDroppedAndItsOffIgnored) {
    MeasureBuilder b(Target());
    // Pitches 0 to 64 start one clock apart and none ends, so pitch 64 is the 65th note at once
    // and finds no room.
    for (int k = 0; k < 65; ++k) b.FeedMessage(k, 0x90, static_cast<std::uint8_t>(k), 100);
    EXPECT_EQ(b.SoundingNotes(), 64);
    EXPECT_EQ(b.DroppedNotes(), 1);
    // Belongs to the dropped note. It has nothing to end and must not shorten one of the 64
    // others.
    b.FeedMessage(200, 0x80, 64, 0);
    for (int k = 0; k < 64; ++k) b.FeedMessage(300, 0x80, static_cast<std::uint8_t>(k), 0);
    ASSERT_EQ(b.Finish(), MeasureBuildStatus::Ok);
    std::vector<BuiltNote> notes = Notes();
    ASSERT_EQ(notes.size(), 64u);
    for (const BuiltNote& n : notes) EXPECT_NE(n.pitch, 64);
}

// A refused message changes nothing and does not end the build: the clock stays at 1000, and
// another message at that same clock is accepted.
TEST_F(MeasureBuilderTest, OutOfOrderClocksAreRefused) {
    MeasureBuilder b(Target());
    b.FeedMessage(1000, 0xB0, 1, 1);
    EXPECT_EQ(b.FeedMessage(999, 0xB0, 1, 2), MeasureBuildStatus::OutOfOrder);
    EXPECT_EQ(b.FeedMessage(-1, 0xB0, 1, 2), MeasureBuildStatus::OutOfOrder);
    EXPECT_EQ(b.FeedMessage(1000, 0xB0, 1, 3), MeasureBuildStatus::Ok);
    ASSERT_EQ(b.Finish(), MeasureBuildStatus::Ok);
    EXPECT_EQ(Shorts(), (std::vector<BuiltShort>{{1000, 0xB0, 1, 1}, {1000, 0xB0, 1, 3}}));
}

TEST_F(MeasureBuilderTest, StagingLimitGivesMeasureTooLarge) {
    MeasureBuilder b(Target(), {.StagingBytes = 2048});
    // A note sounding from measure 0 must still be well formed after the failure.
    b.FeedMessage(0, 0x91, 40, 100);
    MeasureBuildStatus s = MeasureBuildStatus::Ok;
    int k = 0;
    // The first controller, at 960, completes measure 0. The rest all fall into measure 1 and pile
    // up in the staging buffer. k goes up for the refused call too.
    for (; k < 400 && s == MeasureBuildStatus::Ok; ++k) s = b.FeedMessage(960 + k, 0xB0, 1, 1);
    EXPECT_EQ(s, MeasureBuildStatus::MeasureTooLarge);
    EXPECT_EQ(MeasureBuildStatusText(s), 106);
    // (2048 - 10 - 12) / 6 is 337, so k must be 339: 338 controllers are taken and the next one is
    // refused.
    EXPECT_EQ(k, (2048 - 10 - 12) / 6 + 2);
    // This failure lasts, unlike a message out of order: Finish reports it again.
    EXPECT_EQ(b.Finish(), MeasureBuildStatus::MeasureTooLarge);
    // Measure 0 was written; the note ends with it.
    EXPECT_EQ(Notes(), (std::vector<BuiltNote>{{0, 0x91, 40, 100, 64, 960}}));
}

TEST_F(MeasureBuilderTest, MergedMeasureBeyondTheBlockLimitIsRefused) {
    // Measure 0 is nearly full already.
    std::vector<std::vector<std::uint8_t>> events(10900, {0, 0, 0xB0, 1, 1, 0});
    Preload(0, events);
    MeasureBuilder b(Target());
    MeasureBuildStatus s = MeasureBuildStatus::Ok;
    // All 200 events fit the staging buffer with their 1200 bytes, so nothing is refused yet.
    // Merging waits until the measure is complete.
    for (int k = 0; k < 200 && s == MeasureBuildStatus::Ok; ++k) s = b.FeedMessage(k, 0xB0, 2, 2);
    EXPECT_EQ(s, MeasureBuildStatus::Ok);
    // The first event of measure 1 makes the builder write measure 0, so the error appears on this
    // call.
    EXPECT_EQ(b.FeedMessage(960, 0xB0, 3, 3), MeasureBuildStatus::MeasureTooLarge);
    // The old block may be replaced only once the merged one exists.
    EXPECT_EQ(Block(0)->DataLength, 10900 * 6 + 2);  // the measure keeps its old events
}

TEST_F(MeasureBuilderTest, BeyondTheLastMeasure) {
    conductor.Add(1, 1, 16);  // 60-clock measures make 9,999 measures short
    MeasureBuilder b(Target());
    b.FeedMessage(9990 * 60, 0x90, 60, 100);
    // Measures 0 to 9998 end at 9999 x 60 = 599940, so this is the first clock past them.
    EXPECT_EQ(b.FeedMessage(9999 * 60, 0xB0, 1, 1), MeasureBuildStatus::TooManyMeasures);
    EXPECT_EQ(MeasureBuildStatusText(b.Status()), 185);
    ASSERT_EQ(track.MeasureCount, 9999);
    // Read without a Finish: the refusal has already ended the note at the end of measure 9998,
    // after 9 measures of 60 clocks.
    std::vector<BuiltNote> notes = Notes();
    EXPECT_EQ(notes, (std::vector<BuiltNote>{{9990 * 60, 0x90, 60, 100, 64, 9 * 60}}));
}

TEST_F(MeasureBuilderTest, FinishBeyondTheLastMeasureEndsNotesThere) {
    conductor.Add(1, 1, 16);
    MeasureBuilder b(Target());
    b.FeedMessage(9998 * 60 + 30, 0x90, 60, 100);
    // A finish past the end is no error, unlike an event there. The note begins at clock 30 of the
    // last measure and gets the 30 clocks left.
    EXPECT_EQ(b.Finish(20000 * 60), MeasureBuildStatus::Ok);
    EXPECT_EQ(Notes(), (std::vector<BuiltNote>{{9998 * 60 + 30, 0x90, 60, 100, 64, 30}}));
}

TEST_F(MeasureBuilderTest, StartsLateAndFollowsMeterChanges) {
    conductor.Add(2, 4, 4);
    conductor.Add(1, 3, 4);
    conductor.Add(1, 7, 16);  // then 420-clock measures past the end
    MeasureBuilder b(Target());
    b.FeedMessage(2000, 0x90, 70, 100);  // in 3/4 measure 2 at 80
    b.FeedMessage(4000, 0x80, 70, 0);
    ASSERT_EQ(b.Finish(), MeasureBuildStatus::Ok);
    auto pieces = PiecesOf();
    std::vector<int> measures, durations;
    for (const auto& [m, e] : pieces) {
        measures.push_back(m);
        durations.push_back(e.Duration);
    }
    EXPECT_EQ(measures, (std::vector<int>{2, 3, 4, 5, 6}));
    // Measure 2 starts at 1920 and has 720 clocks, so 720 - 80 = 640 are left. The 420-clock
    // measures start at 2640, 3060, 3480 and 3900, and 4000 - 3900 = 100.
    EXPECT_EQ(durations, (std::vector<int>{640, 420, 420, 420, 100}));
    EXPECT_EQ(track.MeasureCount, 7);
    // Measures before the first event exist but hold only the 2 end bytes.
    EXPECT_EQ(Block(0)->DataLength, 2);
}

// Random streams of notes and controllers: what is read back is what was fed.
TEST_F(MeasureBuilderTest, RandomStreamsReadBackUnchanged) {
    conductor.Add(3, 4, 4);
    conductor.Add(2, 3, 4);
    conductor.Add(2, 6, 8, 120, 120);
    conductor.Add(1, 7, 16);
    // A fixed seed gives every run the same sequence of numbers, so a failing round can be
    // repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 30; ++round) {
        // Starts each round with an empty track; the conductor keeps the measures it has grown.
        FreeTrack();
        struct Message {
            std::int64_t clock;
            std::uint8_t status, data1, data2;
        };
        std::vector<Message> stream;
        const int span = 420 * 40;
        int noteCount = std::uniform_int_distribution<int>(1, 150)(random);
        for (int i = 0; i < noteCount; ++i) {
            std::int64_t start = std::uniform_int_distribution<int>(0, span)(random);
            // Some notes start and end on bar lines; some are long; some are zero-length.
            if (i % 7 == 0) start = AbsoluteClock(conductor, {int(start % 12), 0});
            int length = std::uniform_int_distribution<int>(0, i % 5 == 0 ? 6000 : 500)(random);
            std::int64_t end = start + length;
            if (i % 11 == 0)
                end = AbsoluteClock(conductor, PositionAtClock(conductor, end + 400)) -
                      PositionAtClock(conductor, end + 400).Clock;
            if (end < start) end = start;
            auto channel = static_cast<std::uint8_t>(random() % 3);
            auto pitch = static_cast<std::uint8_t>(60 + random() % 6);  // same pitches overlap
            auto velocity = static_cast<std::uint8_t>(1 + random() % 127);
            auto off = static_cast<std::uint8_t>(random() % 128);
            stream.push_back({start, static_cast<std::uint8_t>(0x90 | channel), pitch, velocity});
            // About a quarter of the endings are note-ons with velocity 0, which carry no off
            // velocity; the expected note then keeps 64.
            if (random() % 4 == 0) {
                stream.push_back({end, static_cast<std::uint8_t>(0x90 | channel), pitch, 0});
            } else {
                stream.push_back({end, static_cast<std::uint8_t>(0x80 | channel), pitch, off});
            }
        }
        int controllers = std::uniform_int_distribution<int>(0, 200)(random);
        for (int i = 0; i < controllers; ++i) {
            static constexpr std::uint8_t kKinds[] = {0xA0, 0xB0, 0xC0, 0xD0, 0xE0};
            std::uint8_t kind = kKinds[random() % 5];
            // Programs and channel pressure have a single data byte, and the track stores 0 for
            // the other.
            std::uint8_t d2 = kind == 0xC0 || kind == 0xD0 ? 0 : std::uint8_t(random() % 128);
            stream.push_back({std::uniform_int_distribution<int>(0, span)(random),
                              static_cast<std::uint8_t>(kind | (random() % 16)),
                              static_cast<std::uint8_t>(random() % 128), d2});
        }
        // Must be stable: a zero-length note has both messages at one clock, and its note-off
        // would end another note, or none, if it came before the note-on.
        std::stable_sort(stream.begin(), stream.end(),
                         [](const Message& a, const Message& b) { return a.clock < b.clock; });

        // What the track should hold: note-offs end the oldest sounding note of their pitch
        // and channel; notes still sounding end at the finish.
        std::vector<BuiltNote> expectedNotes;
        std::vector<BuiltShort> expectedShorts;
        // Keyed by channel and pitch, oldest note first. It holds indices because expectedNotes
        // still grows, which could leave pointers into it dangling.
        std::map<std::pair<int, int>, std::deque<std::size_t>> soundingNotes;
        int sounding = 0;
        for (const Message& m : stream) {
            std::uint8_t kind = m.status & 0xF0;
            auto key = std::make_pair(m.status & 15, int(m.data1));
            if (kind == 0x90 && m.data2 > 0) {
                // A dropped note enters no queue. Its note-off later ends the oldest note of the
                // same key, if there is one, as it does in the builder.
                if (sounding == MeasureBuilder::kMaxSoundingNotes) continue;  // dropped
                ++sounding;
                soundingNotes[key].push_back(expectedNotes.size());
                expectedNotes.push_back({m.clock, m.status, m.data1, m.data2, 64, 0});
            } else if (kind == 0x80 || kind == 0x90) {
                auto& queue = soundingNotes[key];
                if (queue.empty()) continue;
                BuiltNote& n = expectedNotes[queue.front()];
                queue.pop_front();
                --sounding;
                // A note that starts and ends at one clock is stored with length 1, since no piece
                // may have length zero.
                n.length = std::max<std::int64_t>(1, m.clock - n.start);
                if (kind == 0x80 && m.data2 != 0) n.offVelocity = m.data2;
            } else {
                expectedShorts.push_back({m.clock, m.status, m.data1, m.data2});
            }
        }
        // Later than every message, so the notes still sounding end 100 clocks after the last one.
        std::int64_t finish = stream.back().clock + 100;
        for (auto& [key, queue] : soundingNotes) {
            for (std::size_t i : queue) expectedNotes[i].length = finish - expectedNotes[i].start;
        }

        {
            MeasureBuilder b(Target());
            // Odd rounds come as raw bytes, with running status wherever the status repeats.
            std::uint8_t running = 0;
            for (const Message& m : stream) {
                if (round % 2 == 0) {
                    ASSERT_EQ(b.FeedMessage(m.clock, m.status, m.data1, m.data2),
                              MeasureBuildStatus::Ok);
                    continue;
                }
                std::vector<std::uint8_t> bytes;
                // running begins at 0, which is no status byte, so the first message of the round
                // carries its own.
                if (m.status != running) bytes.push_back(m.status);
                running = m.status;
                bytes.push_back(m.data1);
                std::uint8_t kind = m.status & 0xF0;
                // A second data byte for these kinds would be taken as another event under running
                // status.
                if (kind != 0xC0 && kind != 0xD0) bytes.push_back(m.data2);
                ASSERT_EQ(b.Feed(m.clock, bytes), MeasureBuildStatus::Ok);
            }
            ASSERT_EQ(b.Finish(finish), MeasureBuildStatus::Ok);
        }
        std::vector<BuiltNote> notes = Notes();
        std::vector<BuiltShort> shorts = Shorts();
        // Both sides are sorted because events at one clock may be stored in another order than
        // the model lists them.
        std::sort(notes.begin(), notes.end());
        std::sort(expectedNotes.begin(), expectedNotes.end());
        std::sort(shorts.begin(), shorts.end());
        std::sort(expectedShorts.begin(), expectedShorts.end());
        ASSERT_EQ(notes, expectedNotes) << "round " << round;
        ASSERT_EQ(shorts, expectedShorts) << "round " << round;
    }
}

TEST_F(MeasureBuilderTest, WholeNotesEndThemselves) {
    MeasureBuilder b(Target());
    // The length is known at once, 900 + 2000 = 2900, and the off velocity is taken as given: 0
    // stays 0 here, where a note-off message would leave 64.
    EXPECT_EQ(b.FeedNote(900, 1, 60, 100, 0, 2000), MeasureBuildStatus::Ok);
    b.FeedMessage(950, 0x91, 60, 90);
    b.FeedMessage(1000, 0x81, 60, 10);  // ends the note-on at 950, not the whole note
    b.FeedNote(1000, 1, 60, 0, 5, 0);   // velocity 0 counts as 1, length 0 as 1
    b.FeedNote(3000, 1, 62, 80, 70, 1000);
    b.FeedMessage(3100, 0x91, 64, 50);  // ends at the finish
    // Ends only the note-on at 3100, after 100 clocks. The whole note on 62 keeps its 1000 clocks
    // and runs on to 4000.
    ASSERT_EQ(b.Finish(3200), MeasureBuildStatus::Ok);
    std::vector<BuiltNote> notes = Notes();
    std::sort(notes.begin(), notes.end());
    EXPECT_EQ(notes, (std::vector<BuiltNote>{{900, 0x91, 60, 100, 0, 2000},
                                             {950, 0x91, 60, 90, 10, 50},
                                             {1000, 0x91, 60, 1, 5, 1},
                                             {3000, 0x91, 62, 80, 70, 1000},
                                             {3100, 0x91, 64, 50, 64, 100}}));
    EXPECT_EQ(track.MeasureCount, 5);  // the whole note on 62 runs into measure 4
}

TEST_F(MeasureBuilderTest, RandomWholeNotesKeepTheirLengths) {
    conductor.Add(2, 4, 4);
    conductor.Add(3, 5, 8, 120, 120);
    std::mt19937 random(99);
    for (int round = 0; round < 20; ++round) {
        FreeTrack();
        std::vector<BuiltNote> fed;
        for (int i = 0; i < 120; ++i) {
            std::int64_t start = random() % 12000;
            // Every sixth note starts on a bar line, in one of measures 0 to 8.
            if (i % 6 == 0) start = AbsoluteClock(conductor, {int(start % 9), 0});
            std::int64_t length = 1 + random() % (i % 4 == 0 ? 5000 : 400);
            fed.push_back({start, static_cast<std::uint8_t>(0x90 | (random() % 2)),
                           static_cast<std::uint8_t>(60 + random() % 3),
                           static_cast<std::uint8_t>(1 + random() % 127),
                           static_cast<std::uint8_t>(random() % 128), length});
        }
        std::stable_sort(fed.begin(), fed.end(),
                         [](const BuiltNote& a, const BuiltNote& b) { return a.start < b.start; });
        // At most 64 at once: later ones are dropped.
        std::vector<BuiltNote> expected;
        // End clocks of the notes that hold a place among the 64 just now.
        std::vector<std::int64_t> ends;
        {
            MeasureBuilder b(Target());
            for (const BuiltNote& n : fed) {
                // A note that ends exactly where the new one starts has already given up its
                // place.
                std::erase_if(ends, [&](std::int64_t e) { return e <= n.start; });
                // A note dropped for want of room still returns Ok, so the check covers every
                // call.
                ASSERT_EQ(b.FeedNote(n.start, n.status & 15, n.pitch, n.onVelocity, n.offVelocity,
                                     n.length),
                          MeasureBuildStatus::Ok);
                if (ends.size() == MeasureBuilder::kMaxSoundingNotes) continue;
                ends.push_back(n.start + n.length);
                expected.push_back(n);
            }
            // Clock 0 lies before most of what was fed; whole notes must keep their own lengths
            // whatever Finish is given.
            ASSERT_EQ(b.Finish(0), MeasureBuildStatus::Ok);
        }
        std::vector<BuiltNote> notes = Notes();
        std::sort(notes.begin(), notes.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(notes, expected) << "round " << round;
    }
}

TEST_F(MeasureBuilderTest, StagingBufferSizeFollowsFreeMemory) {
    struct Case {
        std::int64_t freeSpace;
        std::size_t staging;
    };
    // Half of (free space - 32,770 reserve + the heap's free bytes), within 2,048-16,384.
    const std::int64_t heapFree = FreeBytes();
    // Above the upper limit, between the limits and below the lower one: 10000 / 2 = 5000, and 0 /
    // 2 is raised to 2048. Subtracting heapFree cancels the heap's share.
    const Case cases[] = {
        {1 << 20, 16384}, {kHeapReserve + 10000 - heapFree, 5000}, {kHeapReserve - heapFree, 2048}};
    for (const Case& k : cases) {
        // Set before the builder is made, because the buffer is sized when it is constructed.
        system.freeSpace = k.freeSpace;
        MeasureBuilder b(Target());
        EXPECT_EQ(StagingSize(), k.staging) << k.freeSpace;
    }
    // When not even the smallest buffer can be had, the build cannot begin.
    system.freeSpace = 1000;  // the staging buffer comes from the system's free space
    MeasureBuilder b(Target());
    EXPECT_EQ(b.Status(), MeasureBuildStatus::OutOfMemory);
    EXPECT_EQ(MeasureBuildStatusText(b.Status()), 354);
    // Without a buffer the builder stays in this state, and each later call returns the same
    // status and writes nothing.
    EXPECT_EQ(b.FeedMessage(0, 0x90, 60, 100), MeasureBuildStatus::OutOfMemory);
    EXPECT_EQ(b.Finish(), MeasureBuildStatus::OutOfMemory);
}

// There is one buffer at a time and the builder owns it, so leaving the scope must give it back
// even though Finish was never called.
TEST_F(MeasureBuilderTest, StagingBufferIsFreedWithTheBuilder) {
    {
        MeasureBuilder b(Target());
        EXPECT_NE(StagingBuffer(), nullptr);
        EXPECT_LE(StagingSize(), 16384u);
        EXPECT_GE(StagingSize(), 2048u);
    }
    EXPECT_EQ(StagingBuffer(), nullptr);
}

// ---- Into a track of the song -------------------------------------------------------------

class MeasureBuilderSongTest : public velmora::testing::SongLayoutTest {};

TEST_F(MeasureBuilderSongTest, BuildsIntoTheSongsTrack) {
    ASSERT_TRUE(SetTempoChange(0, 0, 120));  // the song has one measure before the build
    // SetTempoChange has changed the song already, so the mark is cleared to let the check below
    // see the builder's own effect.
    CurrentSongState().Modified = false;
    {
        MeasureBuilder b(2);
        ASSERT_EQ(b.Status(), MeasureBuildStatus::Ok);
        b.FeedMessage(900, 0x93, 60, 100);
        b.FeedMessage(1000, 0xB3, 7, 90);
        // 2900 is clock 20 of measure 3, so the song has to grow from one measure to four.
        b.FeedMessage(2900, 0x83, 60, 40);
        ASSERT_EQ(b.Finish(), MeasureBuildStatus::Ok);
    }
    EXPECT_EQ(SongMeasureCount(), 4);
    EXPECT_EQ(Track(2).MeasureCount, 4);
    EXPECT_TRUE(Track(2).Flags & kTrackPlay);
    EXPECT_TRUE(SongModified());
    EXPECT_EQ(Events(2, 0), (std::vector<velmora::testing::EventValue>{{900, 0x93, 60, 1, 0, 60}}));
    EXPECT_EQ(Events(2, 1), (std::vector<velmora::testing::EventValue>{{0, 0x93, 60, 3, 0, 960},
                                                                       {40, 0xB3, 7, 0, 0, 0}}));
    EXPECT_EQ(Events(2, 3), (std::vector<velmora::testing::EventValue>{{0, 0x93, 60, 2, 0, 20}}));
    // Measure 0 was written long before the note-off arrived, so the builder has to go back and
    // set the velocity there.
    EXPECT_EQ(EventAt(2, 0, 0)[5], 40);  // the off velocity reaches the first piece
    ExpectSongConsistent();
    EXPECT_EQ(StagingBuffer(), nullptr);
}

TEST_F(MeasureBuilderSongTest, HoldsThePlayingTrackWhileWriting) {
    // With the transport playing, writing has to go through the edit hold; the test follows it by
    // the track's edit count.
    GetTransportState().Mode.store(kModePlaying);
    {
        MeasureBuilder b(5);
        b.FeedMessage(10, 0x90, 60, 100);
        // Taken while the first note is only staged, so the rise after the next message comes from
        // writing measure 0.
        const std::uint32_t edits = TrackEditCount(5);
        b.FeedMessage(960, 0x90, 61, 100);  // writes measure 0
        EXPECT_GT(TrackEditCount(5), edits);
        const std::uint32_t written = TrackEditCount(5);
        b.FeedMessage(960, 0x80, 60, 0);  // ends on the bar line: the written piece is patched
        // Shortening the tied note takes a single edit to measure 0, not a second write of it.
        EXPECT_EQ(TrackEditCount(5), written + 1);
        // The hold lasts only for the write, so the track is free again between messages.
        EXPECT_EQ(EditHoldDepth(5), 0);
        ASSERT_EQ(b.Finish(1000), MeasureBuildStatus::Ok);
    }
    EXPECT_EQ(EditHoldDepth(5), 0);
    EXPECT_EQ(TrackHoldCount(5), 0);
    // 960 - 10 = 950 clocks and attribute 0: the tie into measure 1 has been taken back.
    EXPECT_EQ(Events(5, 0), (std::vector<velmora::testing::EventValue>{{10, 0x90, 60, 0, 0, 950}}));
    EXPECT_EQ(Events(5, 1), (std::vector<velmora::testing::EventValue>{{0, 0x90, 61, 0, 0, 40}}));
    ExpectSongConsistent();
}

}  // namespace
}  // namespace velmora
