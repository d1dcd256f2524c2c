// Change Continuous Data: the value actions worked out by hand, the maps between types, runs
// over a song with its undo, the filter and the field checks.
#include <gtest/gtest.h>

#include "ChangeFixture.h"
#include "ShortEvents.h"
#include "transform/ChangeContinuous.h"

namespace velmora::testing {
namespace {

// Wraps the six bytes of an event so that it can be copied and put in lists, which a bare array
// can't. Byte 2 is the status, bytes 3 and 4 are the data; the tests leave the rest at 0.
struct Bytes {
    std::uint8_t e[6];
};
Bytes Event(int status, int data1, int data2) {
    return {{0, 0, static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1),
             static_cast<std::uint8_t>(data2), 0}};
}
TEST(ContinuousValues, EachModeOnEachTypeWithItsLimits) {
    struct Case {
        const char* what;
        // The argument is already in the units of the type. For a bend, these are the 14-bit
        // steps, so a shown value v is passed as (v + 128) x 64 and an amount to add as v x 64.
        // The limits below stay in shown units.
        int type, mode, argument;
        Bytes event;
        bool lowOn;
        int low;
        bool highOn;
        int high;
        int data1, data2;  // expected
    };
    // A bend is Data2 x 128 + Data1 with its center at 8192, and percentages act on the distance
    // from that center. 50 % of 16383 is 8192 + 8191 / 2 = 12287, or 127 and 95. Data2 of 10 is
    // 1280, 6912 below the center; doubled, that falls under 0 and is held there. A low limit of
    // -64 is (-64 + 128) x 64 = 4096, so Data2 is 32. Controllers and pressure work on the plain
    // value: 50 % of 101 is 50.
    const Case cases[] = {
        {"bend set 0 is the center", kBendType, kSetValues, (0 + 128) * 64, Event(0xE0, 5, 5),
         false, 0, false, 0, 0, 64},
        {"bend set 128 is held at 16383", kBendType, kSetValues, (128 + 128) * 64,
         Event(0xE0, 0, 0), false, 0, false, 0, 127, 127},
        {"bend set -128 is 0", kBendType, kSetValues, 0, Event(0xE0, 0, 64), false, 0, false, 0, 0,
         0},
        {"bend 50% of the highest is 8192 + 4095", kBendType, kPercentValues, 50,
         Event(0xE1, 127, 127), false, 0, false, 0, (8192 + 4095) & 127, (8192 + 4095) / 128},
        {"bend 200% below the center is held at 0", kBendType, kPercentValues, 200,
         Event(0xE0, 0, 10), false, 0, false, 0, 0, 0},
        {"bend add 10 moves 640", kBendType, kAddValues, 640, Event(0xE0, 0, 64), false, 0, false,
         0, 0, 69},
        {"bend low limit -64 raises to 4096", kBendType, kSetValues, 0, Event(0xE0, 0, 0), true,
         -64, false, 0, 0, 32},
        {"bend high limit 0 lowers to the center", kBendType, kAddValues, 6400, Event(0xE0, 0, 64),
         false, 0, true, 0, 0, 64},
        {"controller 50%", kControllerType, kPercentValues, 50, Event(0xB0, 7, 101), false, 0,
         false, 0, 7, 50},
        {"controller 999% is held at 127", kControllerType, kPercentValues, 999, Event(0xB0, 7, 20),
         false, 0, false, 0, 7, 127},
        {"controller add -127 is held at 0", kControllerType, kAddValues, -127, Event(0xB0, 7, 10),
         false, 0, false, 0, 7, 0},
        {"low limit raises a set value", kControllerType, kSetValues, 5, Event(0xB0, 7, 60), true,
         20, false, 0, 7, 20},
        {"high limit lowers a set value", kControllerType, kSetValues, 120, Event(0xB0, 7, 60),
         false, 0, true, 100, 7, 100},
        {"channel pressure keeps its value in Data1", kPressureType, kAddValues, 5,
         Event(0xD3, 40, 0), false, 0, false, 0, 45, 0},
        {"key pressure keeps its value in Data2", kPressureType, kSetValues, 99,
         Event(0xA3, 60, 40), false, 0, false, 0, 60, 99},
        {"modulation is controller 1", kModulationType, kSetValues, 3, Event(0xB0, 1, 40), false, 0,
         false, 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContinuousSettings s;
        s.ContinuousLowOn = c.lowOn;
        s.ContinuousLow = c.low;
        s.ContinuousHighOn = c.highOn;
        s.ContinuousHigh = c.high;
        Bytes b = c.event;
        // The 7 is the controller number and matters only for the controller type; the modulation
        // case passes it too and still matches controller 1. True means that the event is of the
        // type, not that its value differs: the bend lowered to the center was already there.
        EXPECT_TRUE(ChangeContinuousValue(s, c.type, 7, c.mode, c.argument, b.e));
        EXPECT_EQ(b.e[3], c.data1);
        EXPECT_EQ(b.e[4], c.data2);
        EXPECT_EQ(b.e[2], c.event.e[2]) << "the status stays";
    }
}

TEST(ContinuousValues, OtherEventsAreLeftAlone) {
    ContinuousSettings s;
    // A different controller, a bend and a program change. None is controller 7 or controller 1,
    // so both calls below must refuse all three.
    for (Bytes b : {Event(0xB0, 8, 10), Event(0xE0, 0, 64), Event(0xC0, 5, 0)}) {
        const Bytes before = b;
        EXPECT_FALSE(ChangeContinuousValue(s, kControllerType, 7, kSetValues, 1, b.e));
        EXPECT_FALSE(ChangeContinuousValue(s, kModulationType, 1, kSetValues, 1, b.e));
        // All six bytes are compared, so a refusal may not touch the event in any way.
        EXPECT_EQ(std::memcmp(b.e, before.e, 6), 0);
    }
}

TEST(ContinuousMaps, EachSourceIntoATargetKeepingTheChannel) {
    struct Case {
        const char* what;
        int source, sourceController, target, targetController;
        Bytes event;
        bool mapped;
        int status, data1, data2;
    };
    // The upper half of the status changes and the lower half, the channel, stays: 0xE2 becomes
    // 0xB2. A bend gives its Data2 as the value and receives one there with Data1 at 0, so its
    // fine part isn't carried over. Key pressure loses its key: 33 moves from Data2 to Data1 and
    // the 60 is gone.
    const Case cases[] = {
        {"bend to modulation", kBendType, 0, kModulationType, 0, Event(0xE2, 0, 64), true, 0xB2, 1,
         64},
        {"modulation to bend", kModulationType, 0, kBendType, 0, Event(0xB5, 1, 90), true, 0xE5, 0,
         90},
        {"key pressure to channel pressure", kPressureType, 0, kPressureType, 0,
         Event(0xA1, 60, 33), true, 0xD1, 33, 0},
        {"channel pressure to controller 7", kPressureType, 0, kControllerType, 7,
         Event(0xD0, 70, 0), true, 0xB0, 7, 70},
        {"controller 11 to 7", kControllerType, 11, kControllerType, 7, Event(0xBF, 11, 5), true,
         0xBF, 7, 5},
        {"controller 12 is not 11", kControllerType, 11, kControllerType, 7, Event(0xB0, 12, 5),
         false, 0xB0, 12, 5},
        {"modulation needs controller 1", kModulationType, 0, kBendType, 0, Event(0xB0, 2, 5),
         false, 0xB0, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContinuousSettings s;
        s.SourceType = c.source;
        // Read for the controller type only. The modulation cases leave it at 0 and still look for
        // controller 1.
        s.SourceController = c.sourceController;
        s.TargetType = c.target;
        s.TargetController = c.targetController;
        Bytes b = c.event;
        // When the event isn't of the source type, the result is false and the expected bytes are
        // the original ones.
        EXPECT_EQ(MapContinuousEvent(s, b.e), c.mapped);
        EXPECT_EQ(b.e[2], c.status);
        EXPECT_EQ(b.e[3], c.data1);
        EXPECT_EQ(b.e[4], c.data2);
    }
}

class ChangeContinuousTest : public ChangeTest {
protected:
    // The settings are shared between tests, so each one starts from the defaults.
    void SetUp() override {
        ChangeTest::SetUp();
        CurrentContinuousSettings() = ContinuousSettings{};
    }
};

TEST_F(ChangeContinuousTest, MapThenSetTheTargetsValuesWithUndo) {
    MakeSong(2);
    AddShort(0, 0, 0, 0xE0, 0, 64);
    AddShort(0, 0, 480, 0xE0, 0, 100);
    AddShort(0, 1, 0, 0xB0, 1, 20);  // already modulation: its value changes too
    // Neither the source nor the target of the map, so it has to come through with its value of
    // 20.
    AddShort(0, 1, 10, 0xB0, 7, 20);
    AddNote(0, 0, 100, 50, 60);
    CommitPendingChange();
    // Taken after the commit, so that undo is measured against the finished song and not against a
    // state in the middle of the setup.
    const std::vector<std::uint8_t> before = LiveSongImage();
    // Track 0 from measure 0, clock 0 to measure 1, clock 959, which is the whole of both
    // measures.
    SelectTracks(0, 0, 0, 0, 1, 959);
    ContinuousSettings s;
    s.SourceType = kBendType;
    // The map comes first and the value change then works on the target type. That is why the
    // bends are counted as modulation by the time 10 is added.
    s.MapOn = true;
    s.TargetType = kModulationType;
    s.ValuesOn = true;
    s.ValueMode = kAddValues;
    s.ContinuousAdd = 10;
    s.ContinuousHighOn = true;
    s.ContinuousHigh = 105;
    const CollectOutcome outcome = RunChangeContinuous(s, Region());
    EXPECT_EQ(outcome.Result, CollectResult::Done);
    // Two mapped bends and the modulation that was there before. 64 becomes 74, 100 becomes 110
    // and is cut to the limit of 105, and 20 becomes 30.
    EXPECT_EQ(outcome.Events, 3u);
    EXPECT_EQ(Shorts(), (std::vector<Short>{{0, 0, 0, 0xB0, 1, 74},
                                            {0, 0, 480, 0xB0, 1, 105},
                                            {0, 1, 0, 0xB0, 1, 30},
                                            {0, 1, 10, 0xB0, 7, 20}}));
    EXPECT_FALSE(KeyPressure().Mode);
    ExpectUndoAndRedo(before, "&Undo Change Continuous \tCtrl+Z/Alt+Bksp");
    ExpectSongConsistent();
}

TEST_F(ChangeContinuousTest, ARampOfValuesAlongTheSelectionHonoursTheFilter) {
    MakeSong(2);
    // Controller 7 on channels 1 and 2 every 480 clocks of two measures.
    for (int at = 0; at < 1920; at += 480) {
        AddShort(0, at / 960, at % 960, 0xB0, 7, 5);
        AddShort(0, at / 960, at % 960, 0xB1, 7, 5);
    }
    CommitPendingChange();
    SelectTracks(0, 0, 0, 0, 1, 959);
    AppliedChangeFilter().ChannelOn = true;
    // Channels count from 0 here, so 1 is the channel of status 0xB1, called channel 2 in this
    // test.
    AppliedChangeFilter().Channel = 1;
    // The filter's contents alone do nothing; it also has to be switched on.
    UseChangeFilter() = true;
    ContinuousSettings s;
    s.SourceType = kControllerType;
    s.SourceController = 7;
    s.ValuesOn = true;
    s.ValueMode = kSmoothValues;
    s.SmoothFrom = 0;
    s.SmoothTo = 127;
    RunChangeContinuous(s, Region());
    std::vector<int> channel2, channel1;
    // Both channels have events at the same clocks, so splitting them by status shows that the
    // filter, and not the position, decided which ones changed.
    for (const Short& e : Shorts()) (e.status == 0xB1 ? channel2 : channel1).push_back(e.data2);
    // The selection runs 1919 clocks: 0, 480, 960 and 1440 of them along the ramp.
    EXPECT_EQ(channel2,
              (std::vector<int>{0, 480 * 127 / 1919, 960 * 127 / 1919, 1440 * 127 / 1919}));
    EXPECT_EQ(channel1, (std::vector<int>{5, 5, 5, 5}));
}

TEST_F(ChangeContinuousTest, PressureTakesKeyPressureAndClearsTheWideningAfterwards) {
    MakeSong(1);
    AddShort(0, 0, 0, 0xA0, 60, 100);
    AddShort(0, 0, 10, 0xD0, 100, 0);
    AddShort(0, 0, 20, 0xE0, 0, 64);
    CommitPendingChange();
    SelectTracks(0, 0, 0, 0, 0, 959);
    ContinuousSettings s;
    // One source type covers both kinds of pressure. Key pressure has its value in Data2 and
    // channel pressure in Data1, and the run has to halve the right byte in each; the bend is left
    // as it is.
    s.SourceType = kPressureType;
    s.ValuesOn = true;
    s.ValueMode = kPercentValues;
    s.ContinuousPercent = 50;
    EXPECT_EQ(RunChangeContinuous(s, Region()).Events, 2u);
    EXPECT_EQ(Shorts(),
              (std::vector<Short>{
                  {0, 0, 0, 0xA0, 60, 50}, {0, 0, 10, 0xD0, 50, 0}, {0, 0, 20, 0xE0, 0, 64}}));
    // The run must leave this mode off when it ends, or later work on the song would start with it
    // set.
    EXPECT_FALSE(KeyPressure().Mode);
    EXPECT_TRUE(SongModified());
}

TEST(ContinuousInput, FieldsInTheRangeOfTheTypeTheValuesChange) {
    struct Case {
        const char* what;
        int source, target;
        bool map;
        int mode;
        ContinuousTexts texts;
        bool lowOn;
        int failed;
        const char* message;  // null: the highlighted-value message is not checked
    };
    // Texts that pass for a controller and for a bend alike, so each case can spoil a single field
    // and know that the failure comes from there.
    const ContinuousTexts ok{"0", "0", "0", "100", "0", "127", "100", "100", "0", "0", "127"};
    // The field is passed as a pointer to member, which lets a table row name the text it
    // replaces.
    auto with = [&](std::string ContinuousTexts::*field, const char* text) {
        ContinuousTexts t = ok;
        t.*field = text;
        return t;
    };
    // The value range follows the type whose values end up being changed: the source without a
    // map, the target with one. So -100 fails for a controller but passes once the map leads to a
    // bend, which takes -128 to 128. Both controller numbers are checked even without a map, while
    // value fields are checked only for the chosen mode and limits only when ticked.
    const Case cases[] = {
        {"all in range", kControllerType, kControllerType, false, kSetValues, ok, false, 0,
         nullptr},
        {"source controller 128", kControllerType, kControllerType, false, kSetValues,
         with(&ContinuousTexts::SourceController, "128"), false, kSourceControllerId,
         "The highlighted value must be between 0 - 127."},
        {"target controller checked without a map", kControllerType, kControllerType, false,
         kSetValues, with(&ContinuousTexts::TargetController, "-1"), false, kTargetControllerId,
         nullptr},
        {"bend set 128 passes", kBendType, kBendType, false, kSetValues,
         with(&ContinuousTexts::Set, "128"), false, 0, nullptr},
        {"bend set -129 fails", kBendType, kBendType, false, kSetValues,
         with(&ContinuousTexts::Set, "-129"), false, kContinuousSetId,
         "The highlighted value must be between -128 - 128."},
        {"controller set 128 fails", kControllerType, kControllerType, false, kSetValues,
         with(&ContinuousTexts::Set, "128"), false, kContinuousSetId, nullptr},
        {"mapped to bend, -100 passes", kControllerType, kBendType, true, kSetValues,
         with(&ContinuousTexts::Set, "-100"), false, 0, nullptr},
        {"add -128 on a controller fails", kControllerType, kControllerType, false, kAddValues,
         with(&ContinuousTexts::Add, "-128"), false, kContinuousAddId,
         "The highlighted value must be between -127 - 127."},
        {"percent 1000 fails", kControllerType, kControllerType, false, kPercentValues,
         with(&ContinuousTexts::Percent, "1000"), false, kContinuousPercentId, nullptr},
        {"smooth percent 0 names its field", kControllerType, kControllerType, false,
         kSmoothPercent, with(&ContinuousTexts::SmoothPercentTo, "0"), false, kSmoothPercentToId,
         "The change smoothly by percent to value must be between 1 - 999."},
        {"smooth to 200 fails", kControllerType, kControllerType, false, kSmoothValues,
         with(&ContinuousTexts::SmoothTo, "200"), false, kSmoothToId, nullptr},
        {"a ticked low limit names itself", kControllerType, kControllerType, false, kSetValues,
         with(&ContinuousTexts::Low, "200"), true, kContinuousLowId,
         "The low limit value must be between 0 - 127."},
        {"a limit not ticked is not checked", kControllerType, kControllerType, false, kSetValues,
         with(&ContinuousTexts::Low, "200"), false, 0, nullptr},
        {"the fields of other modes are not checked", kControllerType, kControllerType, false,
         kSetValues, with(&ContinuousTexts::Percent, "x"), false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Choices and typed texts come in separately, and the checked settings go out through a
        // third object.
        ContinuousSettings boxes;
        boxes.SourceType = c.source;
        boxes.TargetType = c.target;
        boxes.MapOn = c.map;
        boxes.ValuesOn = true;
        boxes.ValueMode = c.mode;
        boxes.ContinuousLowOn = c.lowOn;
        ContinuousSettings result;
        // A value that no case types, so it can still be recognised if the check leaves the result
        // alone.
        result.ContinuousSet = 77;
        const FieldCheck check = CheckContinuousInput(boxes, c.texts, result);
        EXPECT_EQ(check.FailedId, c.failed);
        if (c.message) {
            EXPECT_EQ(check.Message, c.message);
        }
        // A refusal must not store half of the input. After a pass the stored values aren't
        // compared here.
        if (c.failed != 0) {
            EXPECT_EQ(result.ContinuousSet, 77) << "a failed check keeps the settings";
        }
    }
}

}  // namespace
}  // namespace velmora::testing
