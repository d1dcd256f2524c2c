// Change Velocity: its arithmetic and limits, the dialog's checks, and the command over songs
// with its undo, tied notes and the filter.
#include <gtest/gtest.h>

#include "ChangeFixture.h"
#include "NoteHeads.h"
#include "transform/ChangeVelocity.h"

namespace velmora::testing {
namespace {

// A limit that is switched off still carries a number, which the arithmetic must ignore.
VelocitySettings Limits(bool lowOn, int low, bool highOn, int high) {
    VelocitySettings s;
    s.LimitLowOn = lowOn;
    s.LimitLow = low;
    s.LimitHighOn = highOn;
    s.LimitHigh = high;
    return s;
}

TEST(ChangeVelocityArithmeticTest, ActionsThenLimitsThenTheVelocityRange) {
    struct Case {
        const char* what;
        VelocitySettings s;
        VelocityAction action;
        // What the argument means depends on the action: the new velocity for Set, a percentage
        // for Scale, a signed amount for Add.
        int old, argument, expected;
    };
    const VelocitySettings none;
    // By hand: 70 x 200 / 100 is 140, held at 100 by the limit or at 127 without one; 99 x 50 /
    // 100 drops its half to give 49; 60 x 50 / 100 is 30 and the low limit raises it to 40. A
    // result of 0 becomes 1, since a note-on with velocity 0 means note off in MIDI. With the
    // limits crossed, a value cut to the high limit is not raised to the low one afterwards.
    const Case cases[] = {
        {"set 0 stores 1", none, VelocityAction::Set, 64, 0, 1},
        {"set 127", none, VelocityAction::Set, 1, 127, 127},
        {"200% of 70 under a high limit of 100", Limits(false, 1, true, 100), VelocityAction::Scale,
         70, 200, 100},
        {"200% of 70 without limits", none, VelocityAction::Scale, 70, 200, 127},
        {"50% of 99 truncates", none, VelocityAction::Scale, 99, 50, 49},
        {"0% stores 1", none, VelocityAction::Scale, 99, 0, 1},
        {"add -127", none, VelocityAction::Add, 127, -127, 1},
        {"add 127 at the top", none, VelocityAction::Add, 127, 127, 127},
        {"a low limit raises", Limits(true, 40, false, 127), VelocityAction::Scale, 60, 50, 40},
        {"within both limits", Limits(true, 40, true, 100), VelocityAction::Add, 60, 10, 70},
        // A low limit above the high one: the high limit is tested first and wins.
        {"high wins over a higher low", Limits(true, 100, true, 50), VelocityAction::Set, 0, 70,
         50},
        {"low takes what high leaves", Limits(true, 100, true, 50), VelocityAction::Set, 0, 30,
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChangedVelocity(c.s, c.action, c.old, c.argument), c.expected);
    }
}

TEST(ChangeVelocityArithmeticTest, OnAndOffVelocitiesAsTicked) {
    struct Case {
        bool on, off;
        int onVelocity, offVelocity;
    };
    // A velocity that is not ticked keeps its old value, 80 for on and 0 for off.
    for (const Case& c : {Case{true, false, 100, 0}, Case{false, true, 80, 100},
                          Case{true, true, 100, 100}, Case{false, false, 80, 0}}) {
        VelocitySettings s;
        s.ChangeOn = c.on;
        s.ChangeOff = c.off;
        // Laid out as in a song: two bytes of time, status, pitch, on velocity, off velocity,
        // attribute, flag and two bytes of length, low byte first.
        std::uint8_t note[kNoteEventSize] = {0, 0, 0x93, 60, 80, 0, 0, 0, 10, 0};
        SetVelocity(s, note, 100);
        EXPECT_EQ(note[4], c.onVelocity);
        EXPECT_EQ(note[5], c.offVelocity);
    }
    // A short event has no velocities: its Data2 and mark byte stay.
    std::uint8_t pressure[kShortEventSize] = {0, 0, 0xA0, 60, 5, 0};
    VelocitySettings both;
    // Both velocities are ticked so that either write would show. Bytes 4 and 5 are the velocities
    // in a note but other data here, so SetVelocity has to look at the status byte before it
    // writes.
    both.ChangeOff = true;
    SetVelocity(both, pressure, 100);
    EXPECT_EQ(pressure[4], 5);
    EXPECT_EQ(pressure[5], 0);
}

TEST(ChangeVelocityArithmeticTest, DialogChecksTheModesFieldsAndTheTickedLimits) {
    struct Case {
        const char* what;
        int mode;
        bool lowOn, highOn;
        VelocityTexts texts;
        int failed;
        std::string message;
    };
    const VelocityTexts good{"64", "100", "64", "64", "100", "100", "0", "1", "127"};
    // Gives a copy of the good texts with one field replaced, so a row differs from valid input in
    // that field alone and rows do not affect each other.
    auto with = [&](std::string VelocityTexts::*field, const char* text) {
        VelocityTexts t = good;
        t.*field = text;
        return t;
    };
    const std::string between = "The highlighted value must be between ";
    // A mode reads its own fields and no others: "x" as the set value does no harm while adding.
    // Limits are read when ticked, whatever the mode, and have messages of their own.
    const Case cases[] = {
        {"set 128", kVelocitySet, false, false, with(&VelocityTexts::SetValue, "128"),
         kVelocitySetValueId, between + "0 - 127."},
        {"set of another mode is not read", kVelocityAdd, false, false,
         with(&VelocityTexts::SetValue, "x"), 0, ""},
        {"percent 1000", kVelocityScale, false, false, with(&VelocityTexts::Percent, "1000"),
         kVelocityPercentId, between + "0 - 999."},
        {"smooth from 0", kVelocityRamp, false, false, with(&VelocityTexts::RampFrom, "0"),
         kVelocityRampFromId, between + "1 - 127."},
        {"smooth to 128", kVelocityRamp, false, false, with(&VelocityTexts::RampTo, "128"),
         kVelocityRampToId, between + "1 - 127."},
        {"smooth percent to -1", kVelocityRampPercent, false, false,
         with(&VelocityTexts::RampPercentTo, "-1"), kVelocityRampPercentToId, between + "0 - 999."},
        {"add -128", kVelocityAdd, false, false, with(&VelocityTexts::AddValue, "-128"),
         kVelocityAddValueId, between + "-127 - 127."},
        {"low limit 0", kVelocityScale, true, false, with(&VelocityTexts::LimitLow, "0"),
         kLimitLowId, "The low limit value must be between 1 - 127."},
        {"high limit 128", kVelocityScale, false, true, with(&VelocityTexts::LimitHigh, "128"),
         kLimitHighId, "The hi limit value must be between 1 - 127."},
        {"an unticked limit is not read", kVelocityScale, false, false,
         with(&VelocityTexts::LimitHigh, "500"), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VelocitySettings boxes;
        boxes.VelocityMode = c.mode;
        boxes.LimitLowOn = c.lowOn;
        boxes.LimitHighOn = c.highOn;
        VelocitySettings result;
        const FieldCheck check = CheckVelocityInput(boxes, c.texts, result);
        EXPECT_EQ(check.FailedId, c.failed);
        EXPECT_EQ(check.Message, c.message);
    }
    // What OK keeps: the mode's fields and the ticked limits; an unticked limit at its end.
    VelocitySettings boxes;
    boxes.VelocityMode = kVelocityRamp;
    boxes.LimitLowOn = true;
    boxes.LimitLow = 50;
    boxes.LimitHigh = 90;
    VelocitySettings result;
    // The third and fourth texts are the ends of the ramp and the last two are the limits. The 9s
    // belong to modes not chosen, so the result must keep the values from the boxes there.
    const VelocityTexts typed{"9", "9", "10", "110", "9", "9", "9", "20", "90"};
    ASSERT_TRUE(CheckVelocityInput(boxes, typed, result).Ok());
    VelocitySettings expected = boxes;
    expected.RampFrom = 10;
    expected.RampTo = 110;
    expected.LimitLow = 20;
    // The high limit is not ticked, so neither the 90 in the boxes nor the 90 typed is kept; it
    // goes back to the end of the range.
    expected.LimitHigh = 127;
    EXPECT_EQ(result, expected);
}

class ChangeVelocityTest : public ChangeTest {
protected:
    // The on and off velocities of every live note piece of a track, in song order.
    static std::vector<std::pair<int, int>> Velocities(int track) {
        std::vector<std::pair<int, int>> found;
        // The walk begins at the block after the list head and goes on measure by measure until
        // the links end.
        for (MeasureBlock* b = NextMeasure(ListHead(track)); b != nullptr; b = NextMeasure(b)) {
            const std::uint8_t* d = b->Data();
            // Notes and short events differ in size, so each step asks the event at hand for its
            // length. Removed events are stepped over but not reported. Every piece of a tied note
            // gives an entry of its own.
            for (std::uint32_t o = 0; o < EventBytes(b); o += EventSize(d + o))
                if (IsLive(d + o) && IsNoteStatus(d[o + 2])) found.push_back({d[o + 4], d[o + 5]});
        }
        return found;
    }
};

TEST_F(ChangeVelocityTest, ASmoothChangeRunsAlongTheSelection) {
    MakeSong(4);
    AddNote(0, 0, 0, 10, 60);
    AddNote(0, 2, 0, 10, 62);       // the middle of four measures
    // The ramp reaches its end value on the last clock of the selection, 3 x 960 + 959 = 3839, not
    // on the clock after it.
    AddNote(0, 3, 959, 1, 64);      // the selection's last clock
    AddNoteOn(1, 2, 0, 10, 60, 1);  // another track, not selected
    CommitPendingChange();
    const std::vector<std::uint8_t> before = LiveSongImage();
    SelectTracks(0, 0, 0, 0, 3, 959);
    VelocitySettings s;
    s.VelocityMode = kVelocityRamp;
    s.RampFrom = 10;
    s.RampTo = 110;
    ASSERT_EQ(RunChangeVelocity(s, Region()), 3u);
    // 10 + 1920 x 100 / 3839 = 60.
    EXPECT_EQ(Velocities(0), (std::vector<std::pair<int, int>>{{10, 64}, {60, 64}, {110, 64}}));
    EXPECT_EQ(Velocities(1), (std::vector<std::pair<int, int>>{{64, 64}}));
    ExpectUndoAndRedo(before, "&Undo Change Velocity \tCtrl+Z/Alt+Bksp");

    // By percentages, on the off velocities only: 100% to 50%.
    UndoRedo();
    // ExpectUndoAndRedo ends with the change redone, so the undo just before this line puts the
    // velocities back to 64 for the second run.
    s.VelocityMode = kVelocityRampPercent;
    s.RampPercentFrom = 100;
    s.RampPercentTo = 50;
    s.ChangeOn = false;
    s.ChangeOff = true;
    RunChangeVelocity(s, Region());
    // The middle note stands at 75%, and 64 x 75 / 100 = 48; the last at 50%, which gives 32. The
    // on velocities are not ticked and stay at 64.
    EXPECT_EQ(Velocities(0), (std::vector<std::pair<int, int>>{{64, 64}, {64, 48}, {64, 32}}));
}

TEST_F(ChangeVelocityTest, TheRampHonoursTheFilter) {
    MakeSong(2);
    AddNote(0, 0, 0, 10, 60);
    AddNote(0, 1, 0, 10, 72);
    SelectTracks(0, 0, 0, 0, 1, 959);
    AppliedChangeFilter().PitchOn = true;
    AppliedChangeFilter().PitchLow = 70;
    AppliedChangeFilter().PitchHigh = 80;
    UseChangeFilter() = true;
    VelocitySettings s;
    s.VelocityMode = kVelocityRamp;
    s.RampFrom = 10;
    s.RampTo = 110;
    // One note passes the filter. Its value comes from its clock in the selection; a ramp laid
    // over the passing notes alone would give it the start value of 10.
    EXPECT_EQ(RunChangeVelocity(s, Region()), 1u);
    // The ramp still runs over the whole selection: 10 + 960 x 100 / 1919 = 60.
    EXPECT_EQ(Velocities(0), (std::vector<std::pair<int, int>>{{64, 64}, {60, 64}}));
}

TEST_F(ChangeVelocityTest, ATiedNoteKeepsItsTieAndUndoGivesBackItsPieces) {
    MakeSong(8);
    // The note starts at clock 480 and is split into 480, three times 960, and 480 clocks.
    AddNote(0, 1, 480, 4 * 960, 60);  // pieces in measures 1 to 5
    AddNote(0, 6, 0, 10, 62);
    CommitPendingChange();
    const std::vector<std::uint8_t> before = LiveSongImage();
    const std::vector<Head> heads = Heads();
    // Selected in measures 0-2 only: the pieces beyond follow the head.
    SelectTracks(0, 0, 0, 0, 2, 959);
    VelocitySettings s;
    s.VelocityMode = kVelocityAdd;
    s.AddValue = -34;
    s.ChangeOff = true;
    // The five pieces count as one note. Its head lies in the selection, so the pieces in measures
    // 3 to 5 are changed too, although they lie outside.
    ASSERT_EQ(RunChangeVelocity(s, Region()), 1u);
    // One pair for each piece: 64 - 34 = 30 for on and off alike. The note in measure 6 is not
    // selected and keeps 64.
    const std::vector<std::pair<int, int>> changed(5, {30, 30});
    std::vector<std::pair<int, int>> expected = changed;
    expected.push_back({64, 64});
    EXPECT_EQ(Velocities(0), expected);
    std::vector<Head> after = Heads();
    ASSERT_EQ(after.size(), heads.size());
    // Heads() reports the length of a tied note over all its pieces, so a broken tie would show
    // here as a shorter note.
    EXPECT_EQ(after[0].length, 4 * 960) << "the tie still joins the pieces";
    ExpectSongConsistent();
    ExpectUndoAndRedo(before, "&Undo Change Velocity \tCtrl+Z/Alt+Bksp");

    // A selection beginning inside the note leaves it: the note belongs to its head.
    UndoRedo();
    // Three pieces of the long note lie in measures 3 to 5, but its head is in measure 1. The one
    // note counted is therefore the short one in measure 6.
    SelectTracks(0, 0, 3, 0, 7, 959);
    EXPECT_EQ(RunChangeVelocity(s, Region()), 1u);
    expected = std::vector<std::pair<int, int>>(5, {64, 64});
    expected.push_back({30, 30});
    EXPECT_EQ(Velocities(0), expected);
}

TEST_F(ChangeVelocityTest, EveryModeChangesOnlyTheSelectedNotes) {
    struct Case {
        int mode;
        int expected;  // the new on velocity of a note of 64
    };
    // From a velocity of 64: set to 0 is stored as 1, 150% gives 96, and adding 100 gives 164,
    // which is held at 127.
    const Case cases[] = {{kVelocitySet, 1}, {kVelocityScale, 96}, {kVelocityAdd, 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The fixture's SetUp runs once for the whole test, so each mode has to clear the song and
        // the editing state left by the one before.
        ClearSong(true);
        ResetEditStateForTests();
        MakeSong(2);
        AddNote(0, 0, 100, 10, 60);
        AddNote(0, 0, 50, 10, 60);   // before the selection
        AddNote(0, 1, 100, 10, 20);  // below its pitches
        AddShort(0, 0, 200, 0xB0, 7, 64);
        // From clock 100 of measure 0 to the end of measure 1, pitches 40 to 127. The first clock
        // belongs to the selection, so the note at 100 is taken.
        SelectRegion(MakeSelection(0, 0, 100, 0, 1, 959, 40, 127), kOwnerTrackEditor);
        VelocitySettings s;
        // The values for all three modes are filled in below; the mode decides which of them is
        // used.
        s.VelocityMode = c.mode;
        s.SetValue = 0;
        s.Percent = 150;
        s.AddValue = 100;
        // The controller at clock 200 is inside the selection but is not a note, so it does not
        // count.
        EXPECT_EQ(RunChangeVelocity(s, Region()), 1u);
        // The pairs come in song order, not in the order the notes were added: the note at clock
        // 50 stands before the changed one at 100.
        EXPECT_EQ(Velocities(0),
                  (std::vector<std::pair<int, int>>{{64, 64}, {c.expected, 64}, {64, 64}}));
        EXPECT_EQ(Events(0, 0).back(), (EventValue{200, 0xB0, 7, 0, 0, 0}));
        EXPECT_TRUE(SongModified());
        EXPECT_FALSE(KeyPressure().Mode);
    }
}

}  // namespace
}  // namespace velmora::testing
