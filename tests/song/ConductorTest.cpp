// The conductor: inserted measures, tempo changes, the template, and the engine hold.
#include <gtest/gtest.h>

#include "SongLayoutFixture.h"
#include "song/Compaction.h"
#include "song/EditHold.h"
#include "song/TimeBase.h"
#include "song/TrackHold.h"

namespace velmora::testing {
namespace {

class ConductorTest : public SongLayoutTest {
protected:
    static ConductorMeasure& Data(int n) { return *ConductorData(MeasureAt(kConductorList, n)); }
    static std::vector<std::pair<int, int>> Changes(int n) {
        std::vector<std::pair<int, int>> out;
        const MeasureBlock* b = MeasureAt(kConductorList, n);
        for (const TempoChange* p = TempoChangesOf(b); p->Clock != kEventEnd; ++p)
            out.emplace_back(p->Clock, p->Tempo);
        return out;
    }
};

TEST_F(ConductorTest, InsertingInTheMiddleSplitsTiesInLongTracks) {
    ASSERT_TRUE(InsertNote(0, 0, Note(900), 200, kFlagPlain, 0));  // tied over the 0|1 bar line
    ASSERT_TRUE(InsertNote(0, 1, Note(100, 65), 10, kFlagPlain, 0));
    ASSERT_TRUE(EnsureMeasure(1, 0));  // one measure: too short for the insertion
    ASSERT_TRUE(EnsureMeasure(2, 3));
    MeasureBlock* oldSecond = MeasureAt(0, 1);
    ASSERT_TRUE(InsertConductorMeasure(1));
    EXPECT_EQ(SongMeasureCount(), 5);
    EXPECT_EQ(+Track(0).MeasureCount, 3);
    EXPECT_EQ(+Track(1).MeasureCount, 1);
    EXPECT_EQ(+Track(2).MeasureCount, 5);
    EXPECT_TRUE(Events(0, 1).empty());
    EXPECT_EQ(MeasureAt(0, 2), oldSecond);
    // The tied note is now two notes, one on each side of the new measure.
    EXPECT_EQ(Events(0, 0), (std::vector<EventValue>{{900, 0x90, 60, 0, 0, 60}}));
    EXPECT_EQ(Events(0, 2),
              (std::vector<EventValue>{{0, 0x90, 60, 0, 0, 140}, {100, 0x90, 65, 0, 0, 10}}));
    ExpectSongConsistent();
}

TEST_F(ConductorTest, InsertedMeasureCopiesItsPredecessor) {
    ASSERT_TRUE(EnsureMeasure(kConductorList, 1));
    Data(0).MeterTop = 3;
    Data(0).ClocksPerMeasure = 720;
    Data(0).KeySignature = 10;
    Data(0).Reserved = 77;
    Data(0).Seconds = 1.5f;
    ASSERT_TRUE(InsertConductorMeasure(1));
    EXPECT_EQ(+Data(1).MeterTop, 3);
    EXPECT_EQ(+Data(1).ClocksPerMeasure, 720);
    EXPECT_EQ(+Data(1).KeySignature, 10);
    EXPECT_EQ(+Data(1).Reserved, 0);
    EXPECT_EQ(+Data(1).Seconds, 1.5f);
    EXPECT_EQ(MeasureAt(kConductorList, 1)->DataLength, kConductorDataLength);

    // After a measure with tempo changes: the last change's tempo, its Seconds recomputed.
    ASSERT_TRUE(SetTempoChange(1, 240, 60));
    ASSERT_TRUE(SetTempoChange(1, 480, 240));
    ASSERT_TRUE(InsertConductorMeasure(2));
    EXPECT_EQ(+Data(2).Tempo, 240);
    EXPECT_EQ(+Data(2).HasTempoChanges, 0);
    EXPECT_EQ(MeasureAt(kConductorList, 2)->DataLength, kConductorDataLength);
    EXPECT_FLOAT_EQ(+Data(2).Seconds, 0.75f);  // 720 clocks at 240 quarter notes per minute
    EXPECT_FALSE(InsertConductorMeasure(5));   // beyond the end
}

TEST_F(ConductorTest, TempoChangesStayInClockOrder) {
    ASSERT_TRUE(SetTempoChange(2, 0, 90));
    EXPECT_EQ(SongMeasureCount(), 3);
    EXPECT_EQ(+Data(2).Tempo, 90);
    EXPECT_EQ(MeasureAt(kConductorList, 2)->DataLength, kConductorDataLength);
    struct Step {
        int clock, tempo;
        std::vector<std::pair<int, int>> after;
        int length;
    };
    const Step steps[] = {
        {480, 100, {{480, 100}}, 22},
        {240, 110, {{240, 110}, {480, 100}}, 26},
        {720, 120, {{240, 110}, {480, 100}, {720, 120}}, 30},
        {480, 130, {{240, 110}, {480, 130}, {720, 120}}, 30},  // same clock: replaced
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.clock);
        ASSERT_TRUE(SetTempoChange(2, s.clock, s.tempo));
        EXPECT_EQ(Changes(2), s.after);
        EXPECT_EQ(MeasureAt(kConductorList, 2)->DataLength, s.length);
        EXPECT_EQ(+Data(2).HasTempoChanges, 1);
    }
    EXPECT_FALSE(SetTempoChange(2, 960, 100));  // on the bar line: the next measure's clock 0
    EXPECT_EQ(+Data(2).Tempo, 90);
}

TEST_F(ConductorTest, RemovingTempoChanges) {
    ASSERT_TRUE(SetTempoChange(0, 480, 60));
    RemoveTempoChange(0, 480);  // the only one
    EXPECT_EQ(MeasureAt(kConductorList, 0)->DataLength, kConductorDataLength);
    EXPECT_EQ(+Data(0).HasTempoChanges, 0);
    EXPECT_TRUE(Changes(0).empty());
    EXPECT_FLOAT_EQ(+Data(0).Seconds, 2.0f);

    for (int clock : {240, 480, 720}) ASSERT_TRUE(SetTempoChange(0, clock, 60));
    RemoveTempoChange(0, 480);
    EXPECT_EQ(Changes(0), (std::vector<std::pair<int, int>>{{240, 60}, {720, 60}}));
    EXPECT_EQ(MeasureAt(kConductorList, 0)->DataLength, 26);
    // 240 clocks at 120, 720 at 60.
    EXPECT_FLOAT_EQ(+Data(0).Seconds,
                    static_cast<float>(MeasureSeconds(MeasureAt(kConductorList, 0), 960)));
    EXPECT_FLOAT_EQ(+Data(0).Seconds, 3.5f);
    RemoveTempoChange(0, 0);    // clock 0 is the measure's tempo
    RemoveTempoChange(0, 300);  // no such change
    RemoveTempoChange(4, 240);  // no such measure
    EXPECT_EQ(Changes(0).size(), 2u);
}

TEST_F(ConductorTest, TemplateDefaultsAndFirstMeasure) {
    ConductorMeasure& t = ConductorTrack().TemplateData;
    t.Tempo = 77;
    t.MeterTop = 7;
    ResetConductorTemplate();
    EXPECT_EQ(+t.Tempo, 120);
    EXPECT_EQ(+t.ClocksPerBeat, 240);
    EXPECT_EQ(+t.ClocksPerMeasure, 960);
    EXPECT_EQ(+t.MeterTop, 4);
    EXPECT_EQ(+t.MeterBottom, 4);
    EXPECT_FLOAT_EQ(+t.Seconds, 2.0f);
    EXPECT_EQ(+t.HasTempoChanges, 0);
    EXPECT_EQ(+t.KeySignature, 0);
    EXPECT_EQ(+ConductorTrack().Template.DataLength, kConductorDataLength);

    TemplateFromFirstMeasure();  // no measures: nothing
    EXPECT_EQ(+t.Tempo, 120);
    ASSERT_TRUE(SetTempoChange(0, 0, 150));
    ASSERT_TRUE(SetTempoChange(0, 100, 80));
    Data(0).KeySignature = 3;
    TemplateFromFirstMeasure();
    EXPECT_EQ(+t.Tempo, 150);
    EXPECT_EQ(+t.KeySignature, 3);
    EXPECT_EQ(+t.HasTempoChanges, 0);
}

// Every operation takes the engine hold of the list it changes whenever the engine runs, the
// conductor included; each hold that ends counts as an edit of the list.
TEST_F(ConductorTest, TheHoldIsTakenInEveryRunningMode) {
    struct Case {
        std::uint16_t mode;
        bool held;
    };
    const Case cases[] = {{kModeStopped, false},
                          {kModePlaying, true},
                          {kModeRecording, true},
                          {kModePunchRecording, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ClearSong(true);
        GetTransportState().Mode.store(c.mode);
        Track(9).Flags = 0;  // held whether it plays or not
        const std::uint32_t trackEdits = TrackEditCount(9);
        const std::uint32_t conductorEdits = TrackEditCount(kConductorList);
        ASSERT_TRUE(InsertNote(9, 0, Note(10), 10, kFlagPlain, 0));
        ASSERT_TRUE(SetTempoChange(0, 100, 90));
        EXPECT_EQ(TrackEditCount(9) != trackEdits, c.held);
        EXPECT_EQ(TrackEditCount(kConductorList) != conductorEdits, c.held);
        EXPECT_EQ(TrackHoldCount(9), 0);
        EXPECT_EQ(TrackHoldCount(kConductorList), 0);
        GetTransportState().Mode.store(kModeStopped);
    }
}

TEST_F(ConductorTest, InnerHoldsDoNotEndAnOuterOne) {
    ASSERT_TRUE(InsertNote(3, 0, Note(10), 10, kFlagRemoved, 0));
    GetTransportState().Mode.store(kModePlaying);
    {
        TrackHold outer(3);
        CompactRange(3, 0, 3, 0);  // holds again, and RemoveMeasureBlock inside it once more
        EXPECT_EQ(TrackHoldCount(3), 1);
        EXPECT_FALSE(EngineEnterTrack(3));
    }
    EXPECT_EQ(TrackHoldCount(3), 0);
    EXPECT_TRUE(EngineEnterTrack(3));
    EngineLeaveTrack(3);
}

TEST_F(ConductorTest, AFirstMeasureEndsAPlaySwitchHoldOnly) {
    struct Case {
        const char* name;
        std::uint16_t mode;
        std::uint8_t flags;
        bool switchedOff;  // the play switch holds the track
        int holdsAfter;
    };
    const Case cases[] = {
        {"switched off while playing", kModePlaying, 0, true, 0},
        {"being recorded into", kModeRecording, kTrackRecord, true, 1},
        {"never switched off", kModePlaying, 0, false, 0},
        {"stopped", kModeStopped, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSong(true);
        GetTransportState().Mode.store(c.mode);
        Track(6).Flags = c.flags;
        if (c.switchedOff) SuspendTrack(6);
        {
            TrackHold edit(6);  // an edit in progress keeps its hold
            ASSERT_TRUE(EnsureMeasure(6, 0));
            EXPECT_EQ(TrackHoldCount(6), c.holdsAfter + (NeedsEngineHold(6) ? 1 : 0));
        }
        EXPECT_EQ(TrackHoldCount(6), c.holdsAfter);
        EXPECT_EQ(Track(6).Flags & kTrackPlay, kTrackPlay);
        while (TrackHoldCount(6) > 0) ResumeTrack(6);
        GetTransportState().Mode.store(kModeStopped);
    }
}

TEST_F(ConductorTest, AFailedInsertionChangesNothing) {
    for (int t : {0, 1}) ASSERT_TRUE(EnsureMeasure(t, 3));
    ASSERT_TRUE(InsertNote(0, 0, Note(900), 200, kFlagPlain, 0));
    // Room for the conductor measure and exactly one empty measure, no growth of the heap.
    void* reserve = HeapAlloc(42);  // 8 units: 5 for a conductor measure, 3 for an empty one
    ASSERT_EQ(HeapBlockUnits(reserve), 8);
    const std::vector<void*> filler = ExhaustHeap();
    HeapFree(reserve);

    EXPECT_FALSE(InsertConductorMeasure(1));  // two tracks need an empty measure each
    EXPECT_EQ(SongMeasureCount(), 4);
    EXPECT_EQ(+Track(0).MeasureCount, 4);
    EXPECT_EQ(+Track(1).MeasureCount, 4);
    EXPECT_EQ(Events(0, 0).at(0).Attribute, 1);  // no tie cut
    ExpectSongConsistent();

    for (void* p : filler) HeapFree(p);
}

}  // namespace
}  // namespace velmora::testing
