// Inserting, changing, tying and compacting events in track measures.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "SongLayoutFixture.h"
#include "song/Compaction.h"

namespace velmora::testing {
namespace {

// Puts notes, chords and raw gaps into track measures, then reads the stored events back as plain
// values. A note that crosses a bar line is stored as a chain of pieces: Attribute bit 1 says the
// piece goes on in the next measure, bit 2 that it continues the one before. Removal takes two
// steps: a value in the event's flag byte marks it, and compaction later takes it out and clears
// the flags of what stays, so tests check Flag before compaction and event counts after it.
// Inserting and compacting can replace a measure's block, so pointers are fetched afresh for each
// call.
class EventsTest : public SongLayoutTest {};

// EventValue holds only a time within its measure, so the measure has to be kept beside it.
struct Piece {
    int measure;
    EventValue event;
};

TEST_F(EventsTest, LongNotesBecomeChainsOfPieces) {
    struct Case {
        const char* name;
        int measure, time, length;
        std::vector<Piece> pieces;
    };
    // Measures here are 960 clocks long, and the values are Time, Status, Pitch, Attribute, Flag,
    // Duration. The first case splits 2,000 clocks as 60 + 960 + 960 + 20, with attributes 1, 3,
    // 3, 2. Times outside the measure are carried over bar lines: 2000 in measure 0 is 2000 - 2 *
    // 960 = 80 in measure 2, and -100 in measure 2 is 860 in measure 1. Before the song's start
    // the time becomes 0 and the length stays whole.
    const Case cases[] = {
        {"2,000 clocks at 900",
         0,
         900,
         2000,
         {{0, {900, 0x90, 60, 1, 0, 60}},
          {1, {0, 0x90, 60, 3, 0, 960}},
          {2, {0, 0x90, 60, 3, 0, 960}},
          {3, {0, 0x90, 60, 2, 0, 20}}}},
        {"ends on the bar line", 0, 900, 60, {{0, {900, 0x90, 60, 0, 0, 60}}}},
        {"one clock over",
         0,
         900,
         61,
         {{0, {900, 0x90, 60, 1, 0, 60}}, {1, {0, 0x90, 60, 2, 0, 1}}}},
        {"length 0 counts as 1", 2, 5, 0, {{2, {5, 0x90, 60, 0, 0, 1}}}},
        {"negative time in measure 0", 0, -300, 10, {{0, {0, 0x90, 60, 0, 0, 10}}}},
        {"negative time steps back", 2, -100, 10, {{1, {860, 0x90, 60, 0, 0, 10}}}},
        {"time past the measure", 0, 2000, 10, {{2, {80, 0x90, 60, 0, 0, 10}}}},
        {"past the song's end", 5, 970, 10, {{6, {10, 0x90, 60, 0, 0, 10}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSong(true);
        ASSERT_TRUE(EnsureMeasure(kConductorList, 3));
        ASSERT_TRUE(InsertNote(4, c.measure, Note(c.time), c.length, kFlagPlain, 0));
        std::vector<Piece> found;
        // Reads the whole track, not just the expected measures, so a stray piece anywhere makes
        // the count differ.
        for (int n = 0; n < Track(4).MeasureCount; ++n)
            for (const EventValue& e : Events(4, n)) found.push_back({n, e});
        // Must stop the test on a mismatch, as the loop below indexes both lists with one counter.
        ASSERT_EQ(found.size(), c.pieces.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].measure, c.pieces[i].measure) << i;
            EXPECT_EQ(found[i].event, c.pieces[i].event) << i;
        }
        ExpectSongConsistent();
    }
}

TEST_F(EventsTest, InsertNoteKeepsTheGivenFlagAndFirstAttribute) {
    ASSERT_TRUE(InsertNote(0, 0, Note(950), 30, kFlagMarked, kContinuedFromPrevious));
    // Ten clocks are left before the bar line and 20 go over it. The given attribute 2 is joined
    // by the goes-on bit 1, which makes 3; the last piece has 2 only. Both pieces carry the given
    // flag.
    EXPECT_EQ(Events(0, 0), (std::vector<EventValue>{{950, 0x90, 60, 3, 1, 10}}));
    EXPECT_EQ(Events(0, 1), (std::vector<EventValue>{{0, 0x90, 60, 2, 1, 20}}));
    EXPECT_FALSE(InsertNote(0, 0, NoteSpec{0, 0xB0, 7, 1, 1}, 10, 0, 0));  // not a note status
    EXPECT_FALSE(InsertNote(64, 0, Note(0), 10, 0, 0));                    // not a track
}

TEST_F(EventsTest, LaterInsertionsStandBeforeEventsOfTheSameTime) {
    ASSERT_TRUE(InsertNote(2, 0, Note(100, 60), 10, kFlagPlain, 0));
    ASSERT_TRUE(InsertNote(2, 0, Note(300, 64), 10, kFlagPlain, 0));
    ASSERT_TRUE(InsertNote(2, 0, Note(100, 62), 10, kFlagPlain, 0));
    // The six bytes asked for are the size of one short event; a note takes ten. The gap opens
    // before the note already at 300, so the controller ends up third.
    std::uint8_t* gap = OpenEventGap(2, 0, 300, 6);
    ASSERT_NE(gap, nullptr);
    const ShortEvent controller{300, 0xB0, 7, 99, 0};
    std::memcpy(gap, &controller, 6);
    const auto events = Events(2, 0);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].Pitch, 62);
    EXPECT_EQ(events[1].Pitch, 60);
    EXPECT_EQ(events[2].Status, 0xB0);
    EXPECT_EQ(events[3].Pitch, 64);
}

// The gap is filled with whole events flagged as removed, so the measure can still be walked, and
// compaction takes the gap out if nothing is written to it.
TEST_F(EventsTest, AnOpenedGapHoldsRemovedEventsUntilWritten) {
    ASSERT_TRUE(InsertNote(0, 0, Note(100), 10, kFlagPlain, 0));
    for (int size : {6, 10, 16, 30}) {
        SCOPED_TRACE(size);
        ASSERT_NE(OpenEventGap(0, 0, 50, size), nullptr);
        int gapBytes = 0;
        for (const EventValue& e : Events(0, 0)) {
            if (e.Time != 50) continue;
            EXPECT_EQ(e.Flag, kFlagRemovedLater);
            // Adds up event sizes instead of expecting a certain mix, since 30 bytes could be
            // three notes or five short events.
            gapBytes += IsNoteStatus(static_cast<std::uint8_t>(e.Status)) ? 10 : 6;
        }
        EXPECT_EQ(gapBytes, size);
        CompactMeasure(0, 0);
        // Only the note at 100 is left, so each size starts from the same measure.
        EXPECT_EQ(Events(0, 0).size(), 1u);
    }
    // Sizes no whole events fill are refused.
    for (int size : {0, 2, 8, 14, -6}) EXPECT_EQ(OpenEventGap(0, 0, 50, size), nullptr) << size;
}

TEST_F(EventsTest, ChordsTakeOneGapPerMeasure) {
    StepChord chord{};
    chord.Count = 3;
    const std::uint8_t pitches[] = {60, 64, 67};
    for (int i = 0; i < 3; ++i) {
        chord.Pitches[i] = pitches[i];
        chord.OnVelocities[i] = 90;
        chord.OffVelocities[i] = 40;
    }
    chord.Channel = 2;
    chord.Track = 5;
    chord.Measure = 1;
    chord.Clock = 480;
    chord.Duration = 1000;
    ASSERT_TRUE(InsertChord(chord, kFlagMarked));
    // The unary plus passes a temporary value, so the macro does not bind a reference to the field
    // itself.
    EXPECT_EQ(+Track(5).MeasureCount, 3);
    EXPECT_TRUE(Events(5, 0).empty());
    // Each note has 960 - 480 = 480 clocks in measure 1 and the other 520 in measure 2. Status
    // 0x92 is note-on with channel 2 in its low four bits. The pitches keep the chord's order,
    // whereas single insertions at one time would come out reversed.
    EXPECT_EQ(Events(5, 1), (std::vector<EventValue>{{480, 0x92, 60, 1, 1, 480},
                                                     {480, 0x92, 64, 1, 1, 480},
                                                     {480, 0x92, 67, 1, 1, 480}}));
    EXPECT_EQ(Events(5, 2),
              (std::vector<EventValue>{
                  {0, 0x92, 60, 2, 1, 520}, {0, 0x92, 64, 2, 1, 520}, {0, 0x92, 67, 2, 1, 520}}));
    ExpectSongConsistent();
}

TEST_F(EventsTest, ChordsOutsideTheirBoundsAreRefused) {
    StepChord chord{};
    chord.Count = 1;
    chord.Pitches[0] = 60;
    chord.Duration = 10;
    struct Case {
        const char* name;
        void (*change)(StepChord&);
        bool accepted;
    };
    // Each case changes one valid chord. A duration of 0 is accepted even with a count of 0, which
    // is refused when the duration is 10.
    const Case cases[] = {
        {"valid", [](StepChord&) {}, true},
        {"length 0 inserts nothing",
         [](StepChord& c) {
             c.Duration = 0;
             c.Count = 0;
         },
         true},
        {"clock on the bar line", [](StepChord& c) { c.Clock = 960; }, false},
        {"count 0", [](StepChord& c) { c.Count = 0; }, false},
        {"count 17", [](StepChord& c) { c.Count = 17; }, false},
        {"channel 16", [](StepChord& c) { c.Channel = 16; }, false},
        {"the conductor", [](StepChord& c) { c.Track = 64; }, false},
        {"measure 9,999", [](StepChord& c) { c.Measure = 9999; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSong(true);
        StepChord changed = chord;
        c.change(changed);
        EXPECT_EQ(InsertChord(changed, kFlagPlain), c.accepted);
        const bool inserted = c.accepted && changed.Duration > 0;
        // A refused or empty chord must not leave even an empty measure behind in the track.
        EXPECT_EQ(+Track(0).MeasureCount, inserted ? 1 : 0);
    }
}

// A tied note over four measures with a neighbour in its first measure.
class TiedNoteTest : public EventsTest {
protected:
    // The chain lies in measures 0 to 3 as 60 + 960 + 960 + 20 clocks. The last note has the
    // chain's pitch and, inserted later at the same time, stands before its piece in measure 1; so
    // there the chain's piece is event 1, and only the tie bits tell the two apart.
    void SetUp() override {
        EventsTest::SetUp();
        ASSERT_TRUE(InsertNote(0, 0, Note(900, 60), 2000, kFlagPlain, 0));
        ASSERT_TRUE(InsertNote(0, 0, Note(500, 62), 10, kFlagPlain, 0));
        ASSERT_TRUE(InsertNote(0, 1, Note(0, 60), 10, kFlagPlain, 0));  // not part of the chain
    }
    // Measure 0: pitch 62 at 500, pitch 60 at 900 (the chain's first piece).
    static std::uint8_t* ChainStart() { return EventAt(0, 0, 1); }
};

TEST_F(TiedNoteTest, DroppingContinuationsKeepsOrRemovesTheNote) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        // The framework has already run SetUp once, so this relies on the base SetUp emptying the
        // song; leftover notes would upset the counts below.
        SetUp();
        // Freed and moved by compaction when the note goes too (run under ASan).
        DropContinuations(0, 0, MeasureAt(0, 0), ChainStart(), keep);
        const auto first = Events(0, 0);
        // When the note goes too, its own measure is compacted at once and one event is left. The
        // later measures are only flagged, so their pieces can still be read below.
        ASSERT_EQ(first.size(), keep ? 2u : 1u);
        EXPECT_EQ(first[0].Pitch, 62);
        if (keep) {
            EXPECT_EQ(first[1].Flag, 0);
        }
        // Measure 1: the chain's piece (after the later note at 0) is removed, the note kept.
        const auto second = Events(0, 1);
        ASSERT_EQ(second.size(), 2u);
        EXPECT_EQ(second[0].Flag, 0);
        EXPECT_EQ(second[0].Attribute, 0);
        EXPECT_EQ(second[1].Flag, kFlagRemovedLater);
        EXPECT_EQ(Events(0, 2).at(0).Flag, kFlagRemovedLater);
        EXPECT_EQ(Events(0, 3).at(0).Flag, kFlagRemovedLater);
        TearDown();
    }
}

// Without memory for a smaller block, compaction moves the measure's later events down over
// the removed note: what the note's address shows afterwards is another event.
TEST_F(EventsTest, DroppingANoteWhoseMeasureCompactsInPlace) {
    ASSERT_TRUE(InsertNote(0, 0, Note(100, 60), 2000, kFlagPlain, 0));  // 860 + 960 + 180
    ASSERT_TRUE(InsertNote(0, 0, Note(500, 64), 10, kFlagPlain, 0));
    MeasureBlock* block = MeasureAt(0, 0);
    // Has to come after the insertions, which need memory themselves. The returned blocks keep the
    // heap full until they are freed at the end.
    const std::vector<void*> filler = ExhaustHeap();
    DropContinuations(0, 0, block, EventAt(0, 0, 0), false);
    EXPECT_EQ(MeasureAt(0, 0), block);  // compacted in place
    EXPECT_EQ(Events(0, 0), (std::vector<EventValue>{{500, 0x90, 64, 0, 0, 10}}));
    EXPECT_EQ(Events(0, 1).at(0).Flag, kFlagRemovedLater);
    EXPECT_EQ(Events(0, 2).at(0).Flag, kFlagRemovedLater);
    for (void* p : filler) HeapFree(p);
}

TEST_F(TiedNoteTest, DroppingStopsWhereTheChainBreaks) {
    // Byte 6 of a note is its Attribute, so this clears both tie bits of the piece in measure 2.
    EventAt(0, 2, 0)[6] = 0;  // the middle piece no longer continues anything
    DropContinuations(0, 0, MeasureAt(0, 0), ChainStart(), true);
    EXPECT_EQ(Events(0, 1)[1].Flag, kFlagRemovedLater);
    EXPECT_EQ(Events(0, 2)[0].Flag, kFlagPlain);
    // This piece still has its continued bit, but the walk ended at measure 2 and never reached
    // it.
    EXPECT_EQ(Events(0, 3)[0].Flag, kFlagPlain);
    // A note with no continuation is left alone when kept.
    DropContinuations(0, 0, MeasureAt(0, 0), EventAt(0, 0, 0), true);
    EXPECT_EQ(Events(0, 0)[0].Flag, kFlagPlain);
}

TEST_F(TiedNoteTest, ChangeNoteInPlaceShortensAndLengthens) {
    // Shorter: the chain's later pieces go, the note fits its measure.
    ASSERT_TRUE(ChangeNote(0, 0, MeasureAt(0, 0), ChainStart(), Note(900, 61), 30));
    // 900 + 30 = 930 lies before the bar line at 960, so no tie bit is left.
    EXPECT_EQ(Events(0, 0)[1], (EventValue{900, 0x90, 61, 0, 0, 30}));
    EXPECT_EQ(Events(0, 2)[0].Flag, kFlagRemovedLater);
    // The arguments are first track, first measure, last track, last measure, both ends included.
    CompactRange(0, 0, 0, 3);
    EXPECT_TRUE(Events(0, 2).empty());
    // Longer: the first piece ends one clock before the bar line, the rest follows as a chain.
    ASSERT_TRUE(ChangeNote(0, 0, MeasureAt(0, 0), EventAt(0, 0, 1), Note(900, 61), 1000));
    // 59 + 941 = 1000, so the length stays whole, although InsertNote would give the first piece
    // all 60 clocks up to the bar line.
    EXPECT_EQ(Events(0, 0)[1], (EventValue{900, 0x90, 61, 1, 0, 59}));
    EXPECT_EQ(Events(0, 1)[0], (EventValue{0, 0x90, 61, 2, 0, 941}));
    ExpectSongConsistent();
}

TEST_F(TiedNoteTest, ChangeNoteMovesANoteWhoseTimeChanges) {
    // A time on or past the bar line belongs to a later measure; a new time inside the measure
    // must keep the events in time order.
    struct Case {
        int time;
        int measure;
        int clock;
    };
    // Times count from the start of measure 0: 1000 is clock 1000 - 960 = 40 of measure 1.
    for (const Case& c : {Case{960, 1, 0}, Case{1000, 1, 40}, Case{100, 0, 100}}) {
        SCOPED_TRACE(c.time);
        SetUp();
        // Event 0 is the note of pitch 62 at 500. No other note has pitch 70, so the search below
        // can find the changed one by pitch alone.
        ASSERT_TRUE(ChangeNote(0, 0, MeasureAt(0, 0), EventAt(0, 0, 0), Note(c.time, 70), 10));
        bool found = false;
        for (const EventValue& e : Events(0, c.measure))
            if (e.Pitch == 70) found = e.Time == c.clock && e.Duration == 10;
        EXPECT_TRUE(found);
        // Events that are merely flagged would show up here too, so the old note must really be
        // gone from the measure.
        for (const EventValue& e : Events(0, 0)) EXPECT_NE(e.Pitch, 62);
        ExpectSongConsistent();
        TearDown();
    }
}

TEST_F(EventsTest, CutTiesClearsTheBitOnLiveNotesOnly) {
    ASSERT_TRUE(InsertNote(1, 0, Note(900, 60), 100, kFlagPlain, 0));
    ASSERT_TRUE(InsertNote(1, 0, Note(950, 61), 100, kFlagPlain, 0));
    ASSERT_TRUE(InsertNote(1, 0, Note(10, 62), 10, kFlagPlain, 0));
    // Events stand in time order whatever the order of insertion: 10, 900, 950. Byte 7 is the
    // flag.
    EventAt(1, 0, 2)[7] = kFlagRemoved;  // pitch 61 is removed
    CutTies(1, 0, kContinuesToNext, kFlagMarked);
    const auto events = Events(1, 0);
    // This note had no such tie, so it does not get the mark either.
    EXPECT_EQ(events[0], (EventValue{10, 0x90, 62, 0, 0, 10}));
    // The goes-on bit is cleared and the given flag, 1, is set; time and duration stay.
    EXPECT_EQ(events[1], (EventValue{900, 0x90, 60, 0, 1, 60}));
    // The removed note keeps both its tie bit and its flag 3.
    EXPECT_EQ(events[2], (EventValue{950, 0x90, 61, 1, 3, 10}));
    CutTies(1, 1, kContinuedFromPrevious, kFlagPlain);
    for (const EventValue& e : Events(1, 1)) EXPECT_EQ(e.Attribute, 0);
}

TEST_F(EventsTest, CompactionDropsRemovedEventsAndClearsMarks) {
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(InsertNote(3, 0, Note(100 * i, 60 + i), 10, kFlagMarked, 0));
    MeasureBlock* before = MeasureAt(3, 0);
    CompactMeasure(3, 0);
    EXPECT_EQ(MeasureAt(3, 0), before);  // nothing dropped: the same block
    for (const EventValue& e : Events(3, 0)) EXPECT_EQ(e.Flag, 0);

    const std::uint8_t flags[] = {kFlagRemoved, kFlagMarked, 2, kFlagRemovedLater, kFlagPlain};
    // By index, events 0, 2 and 3 are to be dropped; the marked one at 100 and the plain one at
    // 400 stay.
    for (int i = 0; i < 5; ++i) EventAt(3, 0, i)[7] = flags[i];
    CompactMeasure(3, 0);
    EXPECT_NE(MeasureAt(3, 0), before);
    // Two notes of ten bytes each, and two more bytes that the length also counts.
    EXPECT_EQ(MeasureAt(3, 0)->DataLength, 2 * 10 + 2);
    EXPECT_EQ(Events(3, 0),
              (std::vector<EventValue>{{100, 0x90, 61, 0, 0, 10}, {400, 0x90, 64, 0, 0, 10}}));
}

TEST_F(EventsTest, CompactRangeWalksEachTrackOnce) {
    for (int t : {2, 3, 4})
        for (int n = 0; n < 3; ++n) ASSERT_TRUE(InsertNote(t, n, Note(10), 5, kFlagRemoved, 0));
    ASSERT_TRUE(EnsureMeasure(kConductorList, 9));
    // Covers tracks 3 to 9 and measures 1 to 20, far more than exists.
    CompactRange(3, 1, 9, 20);  // tracks without those measures are passed over
    // Track 2 and every measure 0 lie outside the range, so their removed notes are still stored.
    for (int t : {2, 3, 4})
        for (int n = 0; n < 3; ++n) EXPECT_EQ(Events(t, n).size(), (t == 2 || n == 0) ? 1u : 0u);
    ExpectSongConsistent();
}

// Notes put in at random places of a song with mixed meters come back whole: every chain read
// from the measures starts where the note was meant to start and sums to its length.
TEST_F(EventsTest, RandomNotesComeBackWhole) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        ClearSong(true);
        ASSERT_TRUE(EnsureMeasure(kConductorList, 11));
        std::vector<std::int64_t> starts;  // absolute clock of each measure's start
        std::int64_t clock = 0;
        for (int n = 0; n < 12; ++n) {
            // Meters are set before any insertion, because notes are split by them. Measures 1, 4
            // and 10 get 720 clocks, 2 and 7 get 1,200; 7 matches both conditions and the second
            // wins.
            ConductorMeasure* c = ConductorData(MeasureAt(kConductorList, n));
            if (n % 3 == 1) c->ClocksPerMeasure = 720;
            if (n % 5 == 2) c->ClocksPerMeasure = 1200;
            starts.push_back(clock);
            clock += c->ClocksPerMeasure;
        }
        // Measures past the conductor's twelve count with the length of its last one, which the
        // reading loop needs to keep its clock right.
        const int lastLength = ConductorData(MeasureAt(kConductorList, 11))->ClocksPerMeasure;
        std::mt19937 random(seed);
        struct Expected {
            std::int64_t start;
            std::int64_t length;
        };
        std::map<int, Expected> expected;  // by pitch: one note per pitch
        for (int pitch = 0; pitch < 100; ++pitch) {
            const int n = static_cast<int>(random() % 12);
            // Times run from -1000 to 1999 and lengths from 1 to 4000, so notes start before, in
            // and after their measure and cross several bar lines.
            const int time = static_cast<int>(random() % 3000) - 1000;
            const int length = 1 + static_cast<int>(random() % 4000);
            ASSERT_TRUE(InsertNote(8, n, Note(time, pitch), length, kFlagPlain, 0));
            // A start before the song becomes clock 0, but the length is not cut: time -300 in
            // measure 0 with length 500 is expected as 0 and 500.
            expected[pitch] = {std::max<std::int64_t>(0, starts[n] + time), length};
        }
        ExpectSongConsistent();
        // Read the chains back.
        std::map<int, Expected> found;
        std::map<int, std::int64_t> open;  // pitch -> start of a chain that goes on
        std::int64_t measureStart = 0;
        for (int n = 0; n < Track(8).MeasureCount; ++n) {
            for (const EventValue& e : Events(8, n)) {
                // A piece without the continued bit starts a note, and with one note per pitch
                // that may happen only once for each pitch.
                if ((e.Attribute & kContinuedFromPrevious) == 0) {
                    EXPECT_EQ(found.count(e.Pitch), 0u) << e.Pitch;
                    found[e.Pitch] = {measureStart + e.Time, 0};
                } else {
                    EXPECT_EQ(e.Time, 0);
                    // The chain must have been left open by an earlier piece of the same pitch.
                    EXPECT_EQ(open.count(e.Pitch), 1u) << e.Pitch;
                }
                found[e.Pitch].length += e.Duration;
                if (e.Attribute & kContinuesToNext)
                    open[e.Pitch] = 0;
                else
                    open.erase(e.Pitch);
            }
            measureStart +=
                n < 12 ? ConductorData(MeasureAt(kConductorList, n))->ClocksPerMeasure : lastLength;
        }
        // A chain whose last piece still claims to go on would be left here.
        EXPECT_TRUE(open.empty());
        ASSERT_EQ(found.size(), expected.size());
        for (const auto& [pitch, e] : expected) {
            EXPECT_EQ(found[pitch].start, e.start) << pitch;
            EXPECT_EQ(found[pitch].length, e.length) << pitch;
        }
    }
}

}  // namespace
}  // namespace velmora::testing
