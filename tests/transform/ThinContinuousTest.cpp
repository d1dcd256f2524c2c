// Thin Continuous Data: which events each stream keeps, worked out by hand from the thinning
// step; key pressure thinned key by key, streams cleared per track, undo and the field checks.
#include <gtest/gtest.h>

#include "ChangeFixture.h"
#include "ShortEvents.h"
#include "transform/ThinContinuous.h"

namespace velmora::testing {
namespace {

// Checks which events Thin Continuous Data removes. ThinStreamOf sorts an event into a stream,
// ThinValue gives the number by which it is compared, and RunThinContinuous goes through the
// selected events and drops those that lie too near, in value or in time, to the last one kept.
// Turning points and a stream's last event stay even when their values are near. The fixture fills
// tracks with values and reads back what is left; the tests at the end ask the helpers directly.
class ThinContinuousTest : public ChangeTest {
protected:
    void SetUp() override {
        ChangeTest::SetUp();
        CurrentThinSettings() = ThinSettings{};
    }
    // Pitch bend is on by default and has to be switched off to leave the controllers as the one
    // kind under test.
    static ThinSettings Controllers(int values, int clocks = 1) {
        ThinSettings s;
        s.ThinPitchBend = false;
        s.ThinControllers = true;
        s.ThinValues = values;
        s.ThinClocks = clocks;
        return s;
    }
    // Controller 7 values one clock apart from clock 0 of track 0.
    static void AddValues(const std::vector<int>& values, int track = 0, int status = 0xB0,
                          int number = 7) {
        int at = 0;
        for (int v : values) {
            AddShort(track, at / 960, at % 960, status, number, v);
            ++at;
        }
    }
    static std::vector<int> Kept(int status = 0xB0) {
        std::vector<int> kept;
        for (const Short& e : Shorts())
            if ((e.status & 0xF0) == status) kept.push_back(e.data2);
        return kept;
    }
};

TEST_F(ThinContinuousTest, WhatEachStreamKeeps) {
    std::vector<int> ramp, everyFourth;
    for (int v = 0; v < 128; ++v) ramp.push_back(v);
    // Steps of 4 end at 124; 127 is just 3 further and stays because it is the stream's last
    // event.
    for (int v = 0; v <= 124; v += 4) everyFourth.push_back(v);
    everyFourth.push_back(127);
    struct Case {
        const char* what;
        std::vector<int> values;
        ThinSettings settings;
        std::vector<int> kept;
    };
    // Either test is enough to remove an event: in the ramp the clocks are far enough apart and
    // the values are not, in the 3-clock case it is the other way round. For the peak, 12 is just
    // 2 above 10, yet stays because the values turn there.
    const Case cases[] = {
        {"a ramp with both thresholds at 1 keeps every value", ramp, Controllers(1), ramp},
        {"values closer than 4 keep every fourth and the last", ramp, Controllers(4), everyFourth},
        {"a repeated value goes at once", {5, 5, 5, 9}, Controllers(1), {5, 9}},
        {"the peak stays", {10, 11, 12, 11, 10}, Controllers(4), {10, 12, 10}},
        {"the valley stays", {50, 49, 48, 49, 50}, Controllers(4), {50, 48, 50}},
        // 7 stands above 5 and 0: a peak, kept with the zero after it.
        {"a return to zero stays with the value before it",
         {5, 6, 7, 0, 1},
         Controllers(4),
         {5, 7, 0, 1}},
        {"without the value test, only the times count",
         {0, 10, 20, 30},
         [] {
             // The step of 100 is wider than the whole range, so 10 and 20 would go if the value
             // test still ran.
             ThinSettings s = Controllers(100);
             s.ThinValuesOn = false;
             return s;
         }(),
         {0, 10, 20, 30}},
        {"times closer than 3 clocks", {0, 10, 20, 30, 40, 50, 60}, Controllers(1, 3), {0, 30, 60}},
        {"controllers not chosen stay", {1, 1, 1}, ThinSettings{}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSong(true);
        ResetEditStateForTests();
        MakeSong(1);
        AddValues(c.values);
        CommitPendingChange();
        SelectTracks(0, 0, 0, 0, 0, 959);
        const CollectOutcome outcome = RunThinContinuous(c.settings, Region());
        EXPECT_EQ(Kept(), c.kept);
        // The outcome counts removed events: the ramp with step 4 has 128 values and keeps 33,
        // which makes 95.
        EXPECT_EQ(outcome.Events, c.values.size() - c.kept.size());
        ExpectSongConsistent();
    }
}

// The events of one stream are thinned as they come, whatever stands between them.
TEST_F(ThinContinuousTest, KeyPressureIsThinnedKeyByKey) {
    MakeSong(1);
    // Taken together the values would jump between 10 and 50 and nothing would be near; by key, 11
    // and 51 each lie within 4 of the one before and go.
    const int values[][2] = {{60, 10}, {62, 50}, {60, 11}, {62, 51}, {60, 12}, {62, 52}};
    int at = 0;
    for (const auto& [key, value] : values) AddShort(0, 0, at++, 0xA0, key, value);
    CommitPendingChange();
    SelectTracks(0, 0, 0, 0, 0, 959);
    ThinSettings s;
    s.ThinPitchBend = false;
    s.ThinKeyPressure = true;
    s.ThinValues = 4;
    EXPECT_EQ(RunThinContinuous(s, Region()).Events, 2u);
    EXPECT_EQ(Kept(0xA0), (std::vector<int>{10, 50, 12, 52}));
    EXPECT_FALSE(KeyPressure().Mode);
}

// A key-pressure graph's selection thins only the key the graph shows.
TEST_F(ThinContinuousTest, AGraphSelectionThinsOnlyItsKey) {
    MakeSong(1);
    int at = 0;
    for (int key : {60, 62})
        for (int value : {10, 11, 12}) AddShort(0, 0, at++, 0xA0, key, value);
    CommitPendingChange();
    SelectTracks(0, 0, 0, 0, 0, 959, kOwnerGraph);
    GraphKeyPressurePitch() = 62;
    ThinSettings s;
    s.ThinPitchBend = false;
    s.ThinKeyPressure = true;
    s.ThinValues = 4;
    EXPECT_EQ(RunThinContinuous(s, Region()).Events, 1u);
    // The shown key lives outside the test, so it is cleared here and does not reach later ones.
    GraphKeyPressurePitch() = 0;
    EXPECT_EQ(Kept(0xA0), (std::vector<int>{10, 11, 12, 10, 12}));
}

TEST_F(ThinContinuousTest, EachTrackStartsItsStreamsAfreshAndUndoGivesTheEventsBack) {
    MakeSong(2);
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 8; ++i) {
            // 64 units of the 14-bit bend make one step of ThinValue around the center 8192, so
            // the value 3 is 8384, split into 64 and 65.
            const int bend = 8192 + (i % 4) * 64;  // values 0, 1, 2, 3, 0, 1, 2, 3
            AddShort(t, i / 4, (i % 4) * 2, 0xE0, bend & 127, bend / 128);
        }
    CommitPendingChange();
    const std::vector<std::uint8_t> before = LiveSongImage();
    SelectTracks(0, 1, 0, 0, 1, 959);
    ThinSettings s;
    s.ThinValues = 3;
    RunThinContinuous(s, Region());
    std::vector<std::vector<int>> kept(2);
    for (const Short& e : Shorts()) kept[e.track].push_back(BendValue(e) / 64 - 128);
    // Each track the same: 0 kept, 1 and 2 thinned, 3 kept, 0 (a return to the center) kept...
    EXPECT_EQ(kept[0], kept[1]);
    EXPECT_EQ(kept[0], (std::vector<int>{0, 3, 0, 3}));
    ExpectUndoAndRedo(before, "&Undo Thin Data \tCtrl+Z/Alt+Bksp");
    ExpectSongConsistent();
}

TEST_F(ThinContinuousTest, TheFilterLeavesTheEventsItDoesNotPass) {
    MakeSong(1);
    for (int i = 0; i < 6; ++i) {
        AddShort(0, 0, 2 * i, 0xB0, 7, 10 + i);
        AddShort(0, 0, 2 * i + 1, 0xB1, 7, 10 + i);
    }
    CommitPendingChange();
    SelectTracks(0, 0, 0, 0, 0, 959);
    AppliedChangeFilter().ChannelOn = true;
    AppliedChangeFilter().Channel = 1;
    UseChangeFilter() = true;
    // The values span 5, less than the step of 10, so the second channel keeps its first and last
    // and loses four. The first channel, whose events stand in between, must not be touched.
    EXPECT_EQ(RunThinContinuous(Controllers(10), Region()).Events, 4u);
    std::vector<int> first, second;
    for (const Short& e : Shorts()) (e.status == 0xB0 ? first : second).push_back(e.data2);
    EXPECT_EQ(first, (std::vector<int>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(second, (std::vector<int>{10, 15}));
}

TEST(ThinStreams, TheStreamOfEachEvent) {
    ThinStreams streams;
    auto event = [](int status, int data1) {
        // The buffer is static, so the returned pointer outlives the lambda; the next call
        // overwrites it, which works because each check uses one event.
        static std::uint8_t e[6];
        e[2] = static_cast<std::uint8_t>(status);
        e[3] = static_cast<std::uint8_t>(data1);
        return e;
    };
    ThinSettings all;
    all.ThinModulation = all.ThinChannelPressure = all.ThinKeyPressure = all.ThinControllers = true;
    // With a single controller chosen, 7 gets a stream of its own and controller 1 still has one
    // through the modulation box, while 9 has none. Without that choice controller 1 goes by its
    // number like controller 9.
    ThinSettings only = all;
    only.ThinOnlyController = true;
    only.ThinControllerNumber = 7;
    EXPECT_EQ(ThinStreamOf(all, streams, event(0xE5, 0)), &streams.PitchBend);
    EXPECT_EQ(ThinStreamOf(all, streams, event(0xD0, 0)), &streams.ChannelPressure);
    EXPECT_EQ(ThinStreamOf(all, streams, event(0xA0, 61)), &streams.KeyPressure[61]);
    EXPECT_EQ(ThinStreamOf(all, streams, event(0xB0, 1)), &streams.Controllers[1]);
    EXPECT_EQ(ThinStreamOf(all, streams, event(0xB0, 9)), &streams.Controllers[9]);
    EXPECT_EQ(ThinStreamOf(only, streams, event(0xB0, 7)), &streams.ChosenController);
    EXPECT_EQ(ThinStreamOf(only, streams, event(0xB0, 1)), &streams.Modulation);
    EXPECT_EQ(ThinStreamOf(only, streams, event(0xB0, 9)), nullptr);
    EXPECT_EQ(ThinStreamOf(ThinSettings{}, streams, event(0xB0, 1)), nullptr);
    EXPECT_EQ(ThinStreamOf(all, streams, event(0xC0, 1)), nullptr);
}

TEST(ThinValues, AsTheThinningComparesThem) {
    // A bend's 14 bits are divided by 64 and lowered by 128: 16383 gives 127, 8192 gives 0.
    // Channel pressure has its value in the first data byte, so 33 counts and 99 is ignored; key
    // pressure has its key there and its value in the second.
    const std::uint8_t bendTop[6] = {0, 0, 0xE0, 127, 127, 0};
    const std::uint8_t bendCenter[6] = {0, 0, 0xE0, 0, 64, 0};
    const std::uint8_t bendBottom[6] = {0, 0, 0xE0, 0, 0, 0};
    const std::uint8_t channel[6] = {0, 0, 0xD0, 33, 99, 0};
    const std::uint8_t key[6] = {0, 0, 0xA0, 60, 44, 0};
    EXPECT_EQ(ThinValue(bendTop), 127);
    EXPECT_EQ(ThinValue(bendCenter), 0);
    EXPECT_EQ(ThinValue(bendBottom), -128);
    EXPECT_EQ(ThinValue(channel), 33);
    EXPECT_EQ(ThinValue(key), 44);
}

TEST(ThinInput, AllThreeFieldsAreCheckedTickedOrNot) {
    struct Case {
        ThinTexts texts;
        int failed;
    };
    // The ranges are 0 to 127, 1 to 9999 and 1 to 255; 255 is also the distance between the lowest
    // and highest bend value, -128 and 127.
    const Case cases[] = {
        {{"0", "1", "1"}, 0},
        {{"127", "9999", "255"}, 0},
        {{"128", "1", "1"}, kThinControllerNumberId},
        {{"0", "0", "1"}, kThinClocksId},
        {{"0", "10000", "1"}, kThinClocksId},
        {{"0", "1", "256"}, kThinValuesId},
        {{"0", "1", ""}, kThinValuesId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.ControllerNumber + " " + c.texts.Clocks + " " + c.texts.Values);
        ThinSettings boxes;
        // With both tests off a bad clock or value text is still refused, and a good one is stored
        // beside the unticked box.
        boxes.ThinTimesOn = boxes.ThinValuesOn = false;
        ThinSettings result;
        const FieldCheck check = CheckThinInput(boxes, c.texts, result);
        EXPECT_EQ(check.FailedId, c.failed);
        if (c.failed == 0) {
            EXPECT_EQ(result.ThinClocks, std::stoi(c.texts.Clocks));
            EXPECT_FALSE(result.ThinTimesOn);
        }
    }
}

}  // namespace
}  // namespace velmora::testing
