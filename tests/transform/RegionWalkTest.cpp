// The collecting, in-place and ramp walks over the selection, with the Change Filter.
#include <gtest/gtest.h>

#include "ChangeFixture.h"
#include "song/Compaction.h"
#include "song/EditHold.h"
#include "song/SharedBlocks.h"

namespace velmora::testing {
namespace {

// Checks which events three kinds of walk reach in a selection. The collecting walk hands a
// measure's events to a callback as work entries to be put back, the in-place walk passes a
// pointer to the event itself, and the ramp adds a value that depends on the event's place. A test
// builds a small song, selects part of it, sets shared filter or key-pressure state where needed
// and then walks; the selection must come first, since Region() is what gives the walks their
// range.
class RegionWalkTest : public ChangeTest {};

TEST_F(RegionWalkTest, CollectsWhatTheRegionHolds) {
    struct Case {
        const char* what;
        int t1, m1, c1, t2, m2, c2;
        std::vector<std::pair<int, int>> taken;  // (track, measure * 1000 + time)
    };
    // Both ends are inclusive: an end at measure 2, clock 0 takes 2000 and leaves 2480. Crossed
    // tracks or measures give an empty list and still finish as Done.
    const Case cases[] = {
        {"one measure", 0, 1, 0, 0, 1, 959, {{0, 1000}, {0, 1480}}},
        {"from a clock to a clock", 0, 0, 480, 0, 1, 480, {{0, 480}, {0, 1000}, {0, 1480}}},
        {"C2 = 0 takes clock 0 only", 0, 1, 0, 0, 2, 0, {{0, 1000}, {0, 1480}, {0, 2000}}},
        {"two tracks", 0, 2, 0, 1, 2, 959, {{0, 2000}, {0, 2480}, {1, 2100}}},
        {"past a track's end: other tracks go on", 0, 3, 0, 1, 5, 959, {{1, 4000}}},
        {"T1 > T2 walks nothing", 1, 0, 0, 0, 4, 959, {}},
        {"M1 > M2 walks nothing", 0, 2, 0, 1, 1, 959, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSong(true);
        MakeSong(5);
        for (int n : {0, 1, 2}) {
            AddNote(0, n, 0, 10);
            AddNote(0, n, 480, 10);
        }
        AddNote(1, 2, 100, 10);
        AddNote(1, 4, 0, 10);
        // SelectTracks takes both tracks first, then start measure and clock, then end measure and
        // clock; MakeSelection instead takes track, measure and clock of the start, then the same
        // three of the end.
        SelectTracks(c.t1, c.t2, c.m1, c.c1, c.m2, c.c2);
        std::vector<std::pair<int, int>> taken;
        for (const Collected& got : CollectAndPutBack())
            taken.push_back({got.track, got.measure * 1000 + got.entry.Time});
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(lastOutcome.Result, CollectResult::Done);
        ExpectSongConsistent();
    }
}

TEST_F(RegionWalkTest, ATiedNoteIsTakenOnceWholeAtItsHead) {
    MakeSong(4);
    // 60 clocks fit in measure 0, 960 in measure 1 and 80 in measure 2, which makes 1100, the
    // length the single entry must report.
    AddNote(0, 0, 900, 1100, 60);   // pieces in measures 0, 1 and 2
    AddNoteOn(0, 1, 0, 30, 60, 2);  // same pitch on another channel, at the piece's time
    SelectTracks(0, 0, 0, 0, 3, 959);
    const std::vector<Collected> seen = CollectAndPutBack();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].measure, 0);
    EXPECT_EQ(seen[0].entry.TotalDuration, 1100);
    EXPECT_EQ(seen[1].measure, 1);
    EXPECT_EQ(seen[1].entry.Status, 0x91);
    EXPECT_EQ(seen[1].entry.TotalDuration, 30);
    // A selection that starts after the head never takes its pieces on their own.
    CompactRange(0, 0, 0, 3);
    SelectTracks(0, 0, 1, 0, 3, 959);
    EXPECT_EQ(CollectAndPutBack().size(), 1u);
    CompactRange(0, 0, 0, 3);
    UseChangeFilter() = true;
    EXPECT_EQ(CollectAndPutBack().size(), 1u);
}

TEST_F(RegionWalkTest, MarksStayForUndoAndTheStepSeesSelectionTimes) {
    MakeSong(3);
    AddNote(0, 1, 120, 10);
    AddShort(0, 1, 130, 0xB0, 7);
    SelectTracks(0, 0, 0, 480, 2, 959);
    std::vector<Collected> seen = CollectAndPutBack({.NotesOnly = false});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].entry.SelectionTime, 960 - 480 + 120);
    EXPECT_EQ(seen[0].entry.ClocksPerMeasure, 960);
    EXPECT_EQ(seen[0].entry.ClocksPerBeat, 240);
    // Each event is there twice: the old one marked removed, the new one marked inserted.
    const std::vector<EventValue> m1 = Events(0, 1);
    ASSERT_EQ(m1.size(), 4u);
    EXPECT_EQ(m1[0].Flag + m1[1].Flag, kFlagRemoved + kFlagMarked);
}

TEST_F(RegionWalkTest, AFullBufferLeavesTheRestOfTheMeasureAndGoesOn) {
    MakeSong(2);
    for (int i = 0; i < 5; ++i) AddShort(0, 0, i * 10, 0xB0, 7);
    for (int i = 0; i < 3; ++i) AddNote(0, 1, i * 10, 5);
    // Room for three entries: measure 0 gives three of its five controllers and keeps two, while
    // measure 1's three notes just fit, so six are seen and a single message is shown.
    SetWorkBufferBudget(3 * sizeof(WorkEntry));
    SelectTracks(0, 0, 0, 0, 1, 959);
    const std::vector<Collected> seen = CollectAndPutBack({.NotesOnly = false});
    EXPECT_EQ(seen.size(), 6u);  // three of each measure; controllers are counted too
    EXPECT_EQ(messages, std::vector<int>({kTextMeasureTooFull}));
    int untouched = 0;
    for (const EventValue& e : Events(0, 0)) untouched += e.Flag == kFlagPlain;
    EXPECT_EQ(untouched, 2);
}

TEST_F(RegionWalkTest, TransposeCollectsKeyPressureWithoutThePitchRange) {
    MakeSong(1);
    AddNote(0, 0, 0, 10, 60);
    AddNote(0, 0, 10, 10, 90);
    AddShort(0, 0, 20, 0xA0, 90);
    AddShort(0, 0, 30, 0xB0, 90);
    // Pitches 50 to 70 admit the note at 60 and shut out the one at 90, but the key pressure on
    // key 90 is collected all the same.
    SelectRegion(MakeSelection(0, 0, 0, 0, 0, 959, 50, 70), kOwnerPianoRoll);
    const std::vector<Collected> seen = CollectAndPutBack({.NotesOnly = true, .KeyPressure = true});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].entry.Pitch, 60);
    EXPECT_EQ(seen[1].entry.Status, 0xA0);
}

TEST_F(RegionWalkTest, TheFilterNarrowsTheCollectingWalk) {
    MakeSong(6);
    for (int n = 0; n < 6; ++n) AddNote(0, n, 0, 10);
    AppliedChangeFilter().EveryOn = true;
    UseChangeFilter() = true;
    // Measures are counted from the start of the selection, not of the song: measure 1 is the
    // first, so the second and fourth are 2 and 4.
    SelectTracks(0, 0, 1, 0, 5, 959);
    std::vector<int> measures;
    for (const Collected& c : CollectAndPutBack()) measures.push_back(c.measure);
    EXPECT_EQ(measures, std::vector<int>({2, 4}));
}

TEST_F(RegionWalkTest, EveryChangedTrackIsHeldWhileTheEngineRuns) {
    MakeSong(1);
    AddNote(0, 0, 0, 10);
    AddNote(2, 0, 0, 10);
    SelectTracks(0, 2, 0, 0, 0, 959);
    // Recording plays the other tracks: their lists are held as while playing.
    GetTransportState().Mode.store(kModeRecording);
    std::vector<int> holds;
    CollectSelection(
        [&](CollectedMeasure& m) {
            holds.push_back(TrackHoldCount(m.Track));
            for (const WorkEntry& e : m.Entries)
                if (!PutBackNote(m, e)) return false;
            return true;
        },
        {}, Region());
    GetTransportState().Mode.store(kModeStopped);
    // Track 1 has no event and gets no call; the two holds are those of tracks 0 and 2.
    EXPECT_EQ(holds, std::vector<int>({1, 1}));
    for (int t = 0; t < 3; ++t) EXPECT_EQ(TrackHoldCount(t), 0);
}

TEST_F(RegionWalkTest, InPlaceWalkFollowsTheOwnerRules) {
    MakeSong(2);
    AddShort(0, 0, 100, 0xA0, 60);  // key pressure before the selection's start
    AddShort(0, 0, 500, 0xA0, 60);
    AddShort(0, 0, 510, 0xA0, 61);
    AddShort(0, 0, 520, 0xB0, 7);
    AddNote(0, 0, 530, 10, 60);
    AddNote(0, 0, 540, 10, 90);
    // Region() is evaluated at each call, so the lambda follows whichever selection was made last.
    auto touched = [&](int mask, int value) {
        std::vector<int> times;
        ForEachSelectedEvent([&](std::uint8_t* e, int) { times.push_back(EventTime(e)); }, 0, mask,
                             value, Region());
        return times;
    };
    SelectRegion(MakeSelection(0, 0, 480, 0, 1, 959, 0, 80), kOwnerTrackEditor);
    EXPECT_EQ(touched(0xF0, 0xB0), std::vector<int>({520}));
    EXPECT_EQ(touched(0xF0, 0x90), std::vector<int>({530}));
    {
        // Widened to key pressure: inside the selected clocks only.
        KeyPressureScope widen(61);
        // The walk asks for controllers, yet the open scope brings in key pressure as well. The
        // Track Editor's selection takes both keys, the graph's below just key 61.
        EXPECT_EQ(touched(0xF0, 0xB0), std::vector<int>({500, 510, 520}));
        SelectRegion(MakeSelection(0, 0, 480, 0, 1, 959), kOwnerGraph);
        EXPECT_EQ(touched(0xF0, 0xB0), std::vector<int>({510, 520}));
    }
    EXPECT_FALSE(KeyPressure().Mode);
    // The Piano Roll's own test decides as well.
    SelectRegion(MakeSelection(0, 0, 480, 0, 1, 959), kOwnerPianoRoll, kSelectAllEvents,
                 [](const Selection&, int, const std::uint8_t* e) { return e[3] == 90; });
    EXPECT_EQ(touched(0xF0, 0x90), std::vector<int>({540}));
}

TEST_F(RegionWalkTest, RampHandsOutValuesAlongTheSelection) {
    MakeSong(3);
    AddShort(0, 0, 0, 0xE0, 0);
    AddShort(0, 1, 0, 0xE0, 0);
    AddShort(0, 2, 959, 0xE0, 0);
    AddShort(0, 2, 500, 0xE1, 0);
    SelectTracks(0, 0, 0, 0, 2, 959);
    std::vector<int> values;
    const EventAction record = [&](std::uint8_t*, int v) { values.push_back(v); };
    // The first event gets the low value and one at the last selected clock the high one. The
    // distance is 3 * 960 - 1 = 2879, so clock 960 gets 15727680 / 2879 = 5462 by integer
    // division. Mask 0xFF compares the channel too and leaves out the 0xE1 event.
    RampSelectedEvents(record, 0, 16383, 0xFF, 0xE0, Region());
    EXPECT_EQ(values, std::vector<int>({0, 960 * 16383 / 2879, 16383}));
    // The filter in use narrows the ramp too.
    AppliedChangeFilter().ChannelOn = true;
    AppliedChangeFilter().Channel = 1;
    UseChangeFilter() = true;
    values.clear();
    RampSelectedEvents(record, 0, 100, 0xF0, 0xE0, Region());
    EXPECT_EQ(values, std::vector<int>({(960 * 2 + 500) * 100 / 2879}));
}

TEST_F(RegionWalkTest, ALongRampDoesNotOverflow) {
    MakeSong(400);
    AddShort(0, 399, 959, 0xE0, 0);
    AddShort(0, 200, 0, 0xE0, 0);
    SelectTracks(0, 0, 0, 0, 399, 959);
    std::vector<int> values;
    // At clock 192000 the product with 16383 is 3145536000, more than a 32-bit int holds, so the
    // ramp has to multiply in 64 bits; divided by 383999 it gives 8191.
    RampSelectedEvents([&](std::uint8_t*, int v) { values.push_back(v); }, 0, 16383, 0xF0, 0xE0,
                       Region());
    const std::int64_t length = 400 * 960 - 1;
    EXPECT_EQ(values, std::vector<int>(
                          {static_cast<int>(200 * 960 * std::int64_t{16383} / length), 16383}));
}

TEST_F(RegionWalkTest, UndoRegionReachesTheSongsEndAfterTheWalk) {
    MakeSong(2);
    ASSERT_TRUE(EnsureMeasure(kConductorList, 5));
    // The conductor list reaches measure 5, so the region ends at 5:959 although the selection
    // stops in measure 1 and the song was made with two measures.
    const Selection r = ChangeUndoRegion(MakeSelection(2, 1, 0, 4, 1, 959), {0, 0});
    EXPECT_EQ(r, MakeSelection(2, 0, 0, 4, 5, 959));
}

}  // namespace
}  // namespace velmora::testing
