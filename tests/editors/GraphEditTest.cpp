// The graph window's edits of the song: the pencil's path written as one event per pixel column,
// the eraser's, a program change, and the tempo map's clicks, each undone.
#include <gtest/gtest.h>

#include "editors/GraphEdit.h"
#include "song/Conductor.h"
#include "song/SharedBlocks.h"
#include "song/SongLayoutFixture.h"
#include "song/Undo.h"
#include "transform/ChangeContinuous.h"

namespace velmora::testing {
namespace {

class GraphEditTest : public SongLayoutTest {
protected:
    void SetUp() override {
        SongLayoutTest::SetUp();
        ASSERT_TRUE(EnsureMeasure(1, 3));
    }
    // Measures from x 0 at the zoom.
    static TimeAxis Axis(int zoom) {
        return TimeAxis(0, 2000, zoom, AxisStart{}, SongMeasureCount() - 1, [](int) {
            return AxisMeter{960, 240};
        });
    }
    static void Put(int n, int time, int status, int data1, int data2) {
        EventInserter inserter(1);
        ASSERT_TRUE(inserter.InsertShort(
            n, ShortEvent{static_cast<std::uint16_t>(time), static_cast<std::uint8_t>(status),
                          static_cast<std::uint8_t>(data1), static_cast<std::uint8_t>(data2), 0}));
    }
    static GraphPath Line(int from, int to, int fromValue, int toValue) {
        GraphPath path;
        EXPECT_TRUE(path.Start(400));
        path.Add(from, fromValue);
        path.Add(to, toValue);
        return path;
    }
};

TEST_F(GraphEditTest, TenPixelsAtZoomEightWriteTenEventsAndReplaceThoseEightyClocks) {
    for (int t = 0; t < 100; t += 5) Put(0, t, 0xB0, 7, 1);
    Put(0, 16, 0xB0, 10, 5);  // another controller stays
    const GraphTarget target{1, GraphKind::Controllers, 2, 7};
    ASSERT_EQ(ApplyGraphPath(target, Line(0, 9, 10, 100), Axis(8), false), GraphEdit::Done);
    std::vector<EventValue> expected;
    for (int i = 0; i < 10; ++i) {
        expected.push_back({8 * i, 0xB2, 7, 0, 0, 0});
        if (i == 2) expected.push_back({16, 0xB0, 10, 0, 0, 0});
    }
    for (int t = 80; t < 100; t += 5) expected.push_back({t, 0xB0, 7, 0, 0, 0});
    EXPECT_EQ(Events(1, 0), expected);
    // The values run along the line from 10 to 100.
    EXPECT_EQ(EventAt(1, 0, 0)[4], 10);
    EXPECT_EQ(EventAt(1, 0, 10)[4], 100);
    ExpectSongConsistent();
    EXPECT_EQ(UndoItemText(), "&Undo Insert Data \tCtrl+Z/Alt+Bksp");

    UndoRedo();
    EXPECT_EQ(Events(1, 0).size(), 21u);
    ExpectSongConsistent();
}

TEST_F(GraphEditTest, AKeyPressureDrawingReplacesOnlyTheChosenKey) {
    Put(1, 0, 0xA0, 60, 5);
    Put(1, 4, 0xA0, 61, 5);
    const GraphTarget target{1, GraphKind::KeyPressure, 0, 60};
    // Measure 2 begins at x 240 at zoom 4.
    ASSERT_EQ(ApplyGraphPath(target, Line(240, 241, 50, 50), Axis(4), false), GraphEdit::Done);
    // The new event goes in before the other key's event of its time.
    EXPECT_EQ(Events(1, 1),
              (std::vector<EventValue>{
                  {0, 0xA0, 60, 0, 0, 0}, {4, 0xA0, 60, 0, 0, 0}, {4, 0xA0, 61, 0, 0, 0}}));
    EXPECT_EQ(EventAt(1, 1, 0)[4], 50);
    EXPECT_EQ(EventAt(1, 1, 2)[4], 5);
}

TEST_F(GraphEditTest, AKeyPressureSelectionIsTheKeyTheChangeCommandsTake) {
    Put(1, 0, 0xA0, 60, 5);
    Put(1, 4, 0xA0, 61, 5);
    SelectInGraph({1, GraphKind::KeyPressure, 0, 61}, {1, 0}, {1, 959}, 0, 127);
    EXPECT_EQ(GraphKeyPressurePitch(), 61);
    ContinuousSettings s;
    s.SourceType = kPressureType;
    s.ValuesOn = true;
    s.ValueMode = kSetValues;
    s.ContinuousSet = 99;
    RunChangeContinuous(s, CurrentChangeRegion());
    GraphKeyPressurePitch() = 0;
    EXPECT_EQ(EventAt(1, 1, 0)[4], 5);
    EXPECT_EQ(EventAt(1, 1, 1)[4], 99);
}

TEST_F(GraphEditTest, TheEraserTakesOutTheGraphsEventsOnAnyChannel) {
    Put(0, 0, 0xE0, 0, 64);
    Put(0, 8, 0xE5, 0, 70);
    Put(0, 12, 0xD0, 3, 0);  // channel pressure is not the bend graph's
    Put(0, 40, 0xE0, 0, 64);
    const GraphTarget target{1, GraphKind::PitchBend, 0, 0};
    ASSERT_EQ(ApplyGraphPath(target, Line(0, 3, 0, 0), Axis(4), true), GraphEdit::Done);
    EXPECT_EQ(Events(1, 0),
              (std::vector<EventValue>{{12, 0xD0, 3, 0, 0, 0}, {40, 0xE0, 0, 0, 0, 0}}));
    EXPECT_EQ(UndoItemText(), "&Undo Erase Data \tCtrl+Z/Alt+Bksp");
}

TEST_F(GraphEditTest, APathIsHeldToItsColumnsAndOnlyTheShownMeasuresAreWritten) {
    GraphPath path;
    ASSERT_TRUE(path.Start(10));
    path.Add(-50, 3);  // a captured mouse left of the window
    path.Add(500, 7);
    EXPECT_EQ(path.First(), 0);
    EXPECT_EQ(path.Last(), 9);
    EXPECT_EQ(path.At(0), 3);
    EXPECT_EQ(path.At(9), 7);
    EXPECT_EQ(path.At(10), -1);
    // Columns right of the last measure (120 pixels at zoom 8) write nothing.
    const TimeAxis oneMeasure(0, 100, 8, AxisStart{3, 0}, 3, [](int) { return AxisMeter{}; });
    const GraphTarget target{1, GraphKind::ChannelPressure, 0, 0};
    ASSERT_EQ(ApplyGraphPath(target, Line(120, 130, 5, 5), oneMeasure, false), GraphEdit::Nothing);
    EXPECT_TRUE(Events(1, 3).empty());
}

TEST_F(GraphEditTest, AProgramChangeGoesInAtTheClick) {
    const GraphTarget target{1, GraphKind::ProgramChange, 3, 0};
    ASSERT_EQ(PutProgramChange(target, {2, 480}, 40), GraphEdit::Done);
    EXPECT_EQ(Events(1, 2), (std::vector<EventValue>{{480, 0xC3, 40, 0, 0, 0}}));
    EXPECT_EQ(PutProgramChange(target, {2, 480}, 128), GraphEdit::Nothing);
    UndoRedo();
    EXPECT_TRUE(Events(1, 2).empty());
}

TEST_F(GraphEditTest, TheTempoMapTakesATempoPerClickOnlyWhileStopped) {
    const TimeAxis axis = Axis(4);
    ASSERT_TRUE(PrepareTempoEdit(1, axis, false));
    ASSERT_TRUE(TempoMapColumn({1, 240}, 4, 90));
    const MeasureBlock* m1 = ConductorMeasureAt(1);
    ASSERT_EQ(TempoChangeCount(m1), 1);
    EXPECT_EQ(TempoChangesOf(m1)[0].Clock, 240);
    EXPECT_EQ(TempoChangesOf(m1)[0].Tempo, 90);
    // The measure lasts longer at the slower tempo: a beat at 120, then three at 90.
    EXPECT_NEAR(ConductorData(m1)->Seconds, 0.5 + 3 * 60.0 / 90, 1e-4);
    // Clock 0 is the measure's own tempo.
    ASSERT_TRUE(TempoMapColumn({2, 0}, 4, 200));
    EXPECT_EQ(ConductorData(ConductorMeasureAt(2))->Tempo, 200);

    // The eraser's column takes out the change within its clocks.
    ASSERT_TRUE(PrepareTempoEdit(1, axis, true));
    EXPECT_TRUE(TempoMapColumn({1, 238}, 4, std::nullopt));
    EXPECT_EQ(TempoChangeCount(ConductorMeasureAt(1)), 0);
    EXPECT_FALSE(TempoMapColumn({1, 238}, 4, std::nullopt));
    UndoRedo();
    EXPECT_EQ(TempoChangeCount(ConductorMeasureAt(1)), 1);

    GetTransportState().Mode.store(kModePlaying);
    EXPECT_FALSE(TempoMapEditable());
    EXPECT_FALSE(PrepareTempoEdit(1, axis, false));
    EXPECT_FALSE(TempoMapColumn({1, 480}, 4, 100));
    GetTransportState().Mode.store(kModeStopped);
    EXPECT_EQ(TempoChangeCount(ConductorMeasureAt(1)), 1);
}

}  // namespace
}  // namespace velmora::testing
